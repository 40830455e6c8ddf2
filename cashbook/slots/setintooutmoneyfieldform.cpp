/*
 * Builds and runs the record field set-up window: a fixed 809 by 227 dialog with one flat button
 * per slot, a preview of each entry-window input beside the slot it would occupy, and a Close
 * button centred on a bottom panel. Each show reads the caller's slot rows and moves the matching
 * previews into place, keeping placed_ and the tab order in step. A slot click loads that slot's
 * row, or a default offer, into the slot dialog and on OK recaptions and re-places the slot.
 * SlotsChanged is set when the slot table's content differs afterwards, and every close passes
 * through done, which refuses while no slot holds the fund account.
 */
#include "cashbook/slots/setintooutmoneyfieldform.h"

#include "cashbook/records/entrylayout.h"
#include "cashbook/records/recordcolumns.h"
#include "cashbook/slots/selectintomoneyfieldform.h"
#include "cashbook/slots/slotsetup.h"
#include "core/datamodule.h"
#include "core/messages.h"
#include "core/sqlfunctions.h"
#include "frame/controls/dataaware/kxdbcomboedit.h"
#include "frame/controls/dataaware/kxdbedit.h"
#include "platform/db/database/query.h"
#include "platform/db/datasets/field.h"
#include "platform/ui/application.h"

#include <QCheckBox>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>

#include <algorithm>

namespace kx {
namespace {

constexpr int kClientWidth = 809;
constexpr int kClientHeight = 227;
// The bottom panel starts here and fills the remaining 45 pixels (227 - 182).
constexpr int kPanelTop = 182;
// The note's preview spans the four slot columns beside slot 21's button.
constexpr int kNotePreviewTop = 109;
constexpr int kNotePreviewWidth = 740;
// Object names of the three previews this window treats specially: the record number, the note and
// the fund account combo.
const QString kRecordNumberEdit = QStringLiteral("KXDBEdit_MONEY_ID");
const QString kNoteEdit = QStringLiteral("KXDBEdit_MONEY_TEXT_NOTE");
const QString kAccountEdit = QStringLiteral("KXDBComboEdit_MONEY_ACCOUNT_NAME");

} // namespace

TSetIntoOutMoneyFieldForm::TSetIntoOutMoneyFieldForm(QWidget* parent)
    : QDialog(parent),
      Label10(new QLabel(QStringLiteral("备注字段、字符字段6 和字符字段7 "
                                        "可以输入160英文字符,其他字符字段可以输入50个英文字符"),
                         this)) {
    setWindowTitle(QStringLiteral("资金借贷记录字段设置窗口"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setFixedSize(kClientWidth, kClientHeight);
    // One button per slot, numbered from 1; the lambda captures the slot by value, so each button
    // reports its own number, and at() throws for any slot past the array's 21 entries.
    for (int slot = 1; slot <= kNoteSlot; ++slot) {
        auto* button = new QToolButton(this);
        button->setObjectName(QStringLiteral("SpeedButton%1").arg(slot));
        button->setText(kFreeSlotCaption);
        button->setAutoRaise(true);
        button->setCursor(Qt::PointingHandCursor);
        button->setFocusPolicy(Qt::NoFocus);
        button->setGeometry(SlotButtonRect(slot));
        connect(button, &QToolButton::clicked, this,
                ui::Guard([this, slot] { SpeedButtonClick(slot); }));
        speedButtons_.at(static_cast<std::size_t>(slot - 1)) = button;
    }
    // The previews are created after the buttons, so where they overlap they sit above them in
    // stacking order.
    MakePreviewControls();
    Label10->setObjectName(QStringLiteral("Label10"));
    Label10->setGeometry(8, 146, kClientWidth - 16, 18);

    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setFrameShape(QFrame::StyledPanel);
    panel->setGeometry(0, kPanelTop, kClientWidth, kClientHeight - kPanelTop);
    Button_Close = new QPushButton(QStringLiteral("关闭"), panel);
    Button_Close->setObjectName(QStringLiteral("Button_Close"));
    Button_Close->setAutoDefault(false);
    // Centred horizontally: (809 - 81) / 2 = 364.
    Button_Close->setGeometry((kClientWidth - 81) / 2, 10, 81, 25);
    // QDialog turns close() into reject() and so into done, so the account check also guards this
    // button, and the close is ignored when the check fails.
    connect(Button_Close, &QPushButton::clicked, this, &QWidget::close);

    // Centres the window on the primary screen's available area; with no primary screen it stays
    // where Qt puts it.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

// Every input the entry window prepares, unbound so that it shows as an
// empty box, parked out of sight until a slot row places it; the record
// number and the note keep their places beside slots 1 and 21.
void TSetIntoOutMoneyFieldForm::MakePreviewControls() {
    // Button-edit rules become combo edits, disabled except for the fund account's; every other
    // rule becomes a read-only edit. Each control is parked at kOutOfSightTop in slot 1's column
    // until a slot row places it.
    for (const TEntryControlRule& rule : EntryControlRules()) {
        QWidget* control = nullptr;
        if (rule.ButtonEdit) {
            auto* edit = new TKXDBComboEdit(this);
            edit->setEnabled(rule.Name == kAccountEdit);
            control = edit;
        } else {
            auto* edit = new TKXDBEdit(this);
            edit->SetReadOnly(true);
            control = edit;
        }
        control->setObjectName(rule.Name);
        control->setGeometry(EntrySlotRect(1).left(), kOutOfSightTop, kEntrySlotWidth,
                             kEntrySlotHeight);
    }
    PreviewControl(kRecordNumberEdit)->move(EntrySlotRect(1).topLeft());
    PreviewControl(kNoteEdit)->setGeometry(EntrySlotRect(1).left(), kNotePreviewTop,
                                           kNotePreviewWidth, kEntrySlotHeight);
}

QWidget* TSetIntoOutMoneyFieldForm::PreviewControl(const QString& name) const {
    // Searches direct children only, so the Close button on the bottom panel is never found this
    // way; returns null when no child has the name.
    return findChild<QWidget*>(name, Qt::FindDirectChildrenOnly);
}

void TSetIntoOutMoneyFieldForm::showEvent(QShowEvent* event) {
    // The base show runs first; a failure while loading is reported, and the window still shows
    // with whatever slots were placed before it.
    QDialog::showEvent(event);
    try {
        LoadSlots();
    } catch (...) {
        ui::HandleCurrentException();
    }
}

void TSetIntoOutMoneyFieldForm::LoadSlots() {
    // Without a query from the caller, every button keeps its free-slot caption.
    if (!FieldQuery)
        return;
    for (const TMoneyFieldSlot& row : ReadFieldSlots(*FieldQuery)) {
        // The captions of the record number and the note are set here by column; EntrySlotNumber
        // maps the row's order to the slot whose preview PlaceFieldControl may place.
        if (row.FieldName == QLatin1String("MONEY_ID"))
            SpeedButton(1)->setText(row.DisplayName);
        if (row.FieldName == QLatin1String("MONEY_TEXT_NOTE"))
            SpeedButton(kNoteSlot)->setText(row.DisplayName);
        PlaceFieldControl(row.FieldName, row.FindType, row.DisplayName, EntrySlotNumber(row.Order));
    }
}

void TSetIntoOutMoneyFieldForm::PlaceFieldControl(const QString& column, const QString& findType,
                                                  const QString& caption, int slot) {
    // A column and find type with no entry-window control, or a slot outside the preview range,
    // leaves both the preview and the button's caption untouched.
    const std::optional<TPreviewPlacement> placement = PreviewPlacement(column, findType, slot);
    if (!placement)
        return;
    // For a text column, the control of its other input mode is parked out of sight and removed
    // from every placed_ entry, so it no longer takes the focus.
    if (!placement->Hidden.isEmpty()) {
        QWidget* hidden = PreviewControl(placement->Hidden);
        hidden->move(hidden->x(), kOutOfSightTop);
        std::replace(placed_.begin(), placed_.end(), hidden, static_cast<QWidget*>(nullptr));
    }
    QWidget* control = PreviewControl(placement->Control);
    control->setGeometry(placement->Rect);
    // Raised so that it shows above any sibling overlapping the slot's rect.
    control->raise();
    placed_.at(static_cast<std::size_t>(slot - 1)) = control;
    // The tab chain is rebuilt after each placement, so it always follows placed_.
    ApplyTabOrder();
    SpeedButton(slot)->setText(caption);
}

// The placed previews take the focus in slot order.
void TSetIntoOutMoneyFieldForm::ApplyTabOrder() {
    // The chain starts at the record number, follows placed_ in slot order skipping empty entries,
    // and ends at the note.
    QWidget* previous = PreviewControl(kRecordNumberEdit);
    for (QWidget* control : placed_) {
        if (!control)
            continue;
        setTabOrder(previous, control);
        previous = control;
    }
    setTabOrder(previous, PreviewControl(kNoteEdit));
}

void TSetIntoOutMoneyFieldForm::SpeedButtonClick(int slot) {
    TSelectIntoMoneyFieldForm dialog;
    {
        // The row's query lives only in this block, so it is released before the modal dialog
        // runs.
        const std::unique_ptr<db::TQuery> row = OpenSqlQuery(kDatabaseName, SlotRowSql(slot));
        // A slot with no row gets SlotWithoutRow's offer, which is empty except for slots 1, 2 and
        // 21, and its sort box is left as the dialog made it.
        if (row->IsEmpty()) {
            const TSlotOffer offer = SlotWithoutRow(slot);
            dialog.SlotFieldName = offer.FieldName;
            dialog.SlotDisplayName = offer.DisplayName;
            dialog.SlotFindType = offer.FindType;
        } else {
            dialog.SlotFieldName = row->FieldByName("FIELD_NAME")->AsString();
            dialog.SlotDisplayName = row->FieldByName("FIELD_DISPLAY_NAME")->AsString();
            dialog.SlotFindType = row->FieldByName("FIELD_FIND_TYPE")->AsString();
            // The sort box is checked only when FIELD_ORDER_TYPE equals "是" exactly.
            dialog.CheckBox1->setChecked(row->FieldByName("FIELD_ORDER_TYPE")->AsString() ==
                                         QStringLiteral("是"));
        }
    }
    // Set after the row is read, for every slot, whether or not it had a row.
    dialog.SlotOrder = QString::number(slot);
    // Only a real change of the slots makes the caller rebuild its columns,
    // which throws away every user's stored column layout.
    const QStringList before = FieldSlotTableRows();
    ForceForegroundFocus(&dialog);
    // On OK the caption and preview follow the dialog's stored values; on cancel the buttons and
    // previews stay as they were.
    if (ui::ExecModal(dialog) == QDialog::Accepted) {
        SpeedButton(slot)->setText(dialog.SlotDisplayName);
        PlaceFieldControl(dialog.SlotFieldName, dialog.SlotFindType, dialog.SlotDisplayName, slot);
    }
    // Compared by content, so an OK that saved the same values leaves the flag alone; once set,
    // the flag is never cleared here.
    if (FieldSlotTableRows() != before)
        SlotsChanged = true;
}

bool TSetIntoOutMoneyFieldForm::FormCloseQuery() {
    // The table is queried on every close attempt, so a slot that a dialog removed or added is
    // noticed.
    if (HasAccountSlot())
        return true;
    ShowPromptMessage(QStringLiteral("必须有个字段选择资金账号字段"));
    return false;
}

void TSetIntoOutMoneyFieldForm::done(int result) {
    // A failing check is reported and keeps the window open, because canClose stays false.
    bool canClose = false;
    try {
        canClose = FormCloseQuery();
    } catch (...) {
        ui::HandleCurrentException();
    }
    if (canClose)
        QDialog::done(result);
}

} // namespace kx

#include "moc_setintooutmoneyfieldform.cpp"
