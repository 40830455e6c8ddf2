/*
 * Base of the two find dialogs: it owns its find window and, before each modal showing, copies the
 * hooks, dialect, colours and input method onto it and applies the presets. Subclasses call
 * ShowWindow from their Execute and read the window's result back through Window() afterwards.
 */
#include "frame/dialogs/finders/finddialog.h"

#include "core/messages.h"
#include "frame/controls/formimenames.h"
#include "frame/controls/input/kxcombobox.h"
#include "frame/controls/input/kxcomboedit.h"
#include "frame/controls/input/kxedit.h"
#include "platform/ui/application.h"

#include <QPushButton>

namespace kx {
namespace {

// Returns false when the widget is not of type Box, which lets ApplyColors try the next type.
template <class Box>
bool Colour(QWidget* widget, ui::TColor focus, ui::TColor resting, ui::TColor color) {
    auto* box = qobject_cast<Box*>(widget);
    if (!box)
        return false;
    box->SetColorOnFocus(focus);
    box->SetSavedColor(resting);
    box->SetColor(color);
    return true;
}

} // namespace

TFindDialog::TFindDialog(QObject* owner, std::unique_ptr<TFindWindow> window)
    : QObject(owner), window_(std::move(window)) {
    // The window starts with the five default relations until a caller sets others.
    SetConnectNames(DefaultFindRelations());
}

TFindDialog::~TFindDialog() = default;

void TFindDialog::SetConnectNames(const TFindConnectNamearray& names) {
    window_->SetConnectNames(names);
}

void TFindDialog::ApplyColors() {
    // The || chain stops at the first matching type, so each box is coloured once. Boxes of none
    // of the three types are left alone.
    for (QWidget* box : window_->EntryBoxes())
        Colour<TKXComboBox>(box, ColorOnFocus, ColorNotOnFocus, Color) ||
            Colour<TKXEdit>(box, ColorOnFocus, ColorNotOnFocus, Color) ||
            Colour<TKXComboEdit>(box, ColorOnFocus, ColorNotOnFocus, Color);
}

bool TFindDialog::ShowWindow(bool presetOnlyWithoutField) {
    window_->PopupWindow = PopupWindow;
    window_->SelectSQL = SelectSQL;
    window_->SetSqlType(SqlType);
    window_->PickerColor = Color;
    ApplyColors();
    SetFormImeName(window_.get(), ImeName);
    // With presetOnlyWithoutField, the presets are skipped once a field is chosen.
    if (!presetOnlyWithoutField || window_->ComboBox1->Text().isEmpty()) {
        if (FieldIndex != -1) {
            // Signals are blocked, so FieldChange does not run for the preset field and only the
            // value boxes are cleared.
            const QSignalBlocker blocker(window_->ComboBox1);
            window_->ComboBox1->setCurrentIndex(FieldIndex);
            window_->ClearValueBoxes();
        }
        if (ConnectionIndex != -1)
            window_->ComboBox2->setCurrentIndex(ConnectionIndex);
    }
    window_->setWindowTitle(Caption + QStringLiteral("查找窗口"));
    // "全部数据" is offered only when FieldSetTag is set.
    window_->AllDataButton->setVisible(!FieldSetTag.isEmpty());
    ForceForegroundFocus(window_.get());
    return ui::ExecModal(*window_) == QDialog::Accepted;
}

} // namespace kx

#include "moc_finddialog.cpp"
