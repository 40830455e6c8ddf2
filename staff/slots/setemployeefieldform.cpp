/*
 * Lets the user edit the employee field slots. The constructor builds one preview editor per
 * employee editor and one flat button per slot, and draws the default layout at once. The first
 * showEvent reads the rows of FieldDataSet into slots_ and redraws. A button click reads that
 * slot's row, opens the slot dialog on it, and on OK updates the caption and preview placement in
 * slots_ before redrawing. All drawing goes through ApplySlots, which copies slots_ onto the
 * buttons and editors.
 */
#include "staff/slots/setemployeefieldform.h"

#include "core/appstate.h"
#include "core/datamodule.h"
#include "core/messages.h"
#include "core/sqlfunctions.h"
#include "frame/controls/dataaware/kxdbcomboedit.h"
#include "frame/controls/dataaware/kxdbedit.h"
#include "platform/db/database/query.h"
#include "platform/db/datasets/dataset.h"
#include "platform/db/datasets/field.h"
#include "platform/ui/application.h"
#include "staff/slots/employeefields.h"
#include "staff/slots/selectemployeefieldform.h"

#include <QCheckBox>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

namespace kx::staff {
namespace {

constexpr int kFieldFormWidth = 809;
constexpr int kFieldFormHeight = 230;
// The slot panel takes the top 160 pixels. The button panel starts at 230 - 70 = 160, so the two
// panels meet without a gap.
constexpr int kSlotPanelHeight = 160;
constexpr int kFieldButtonPanelHeight = 70;

struct TBuiltIn {
    const char* FieldName;
    const char* DisplayName;
    const char* FieldWidth;
    const char* DisplayWidth;
};

// What a key slot offers the dialog while its row is missing.
TBuiltIn BuiltInDefinition(int slot) {
    // The values below are only used when a key slot has no row yet. Any slot other than the id
    // and name slots gets the note definition.
    if (slot == kIdSlot)
        return {"EMPLOYEE_ID", "员工编号", "20", "10"};
    if (slot == kNameSlot)
        return {"EMPLOYEE_NAME", "员工姓名", "50", "20"};
    return {"EMPLOYEE_TEXT_NOTE", "备注", "160", "80"};
}

// Key slots are looked up by their fixed column name, so their row is found whatever FIELD_ORDER
// it holds. Every other slot is looked up by its number; for example, slot 7 gives "... WHERE
// FIELD_ORDER = 7".
QString SlotSelect(int slot) {
    const QString head = QStringLiteral("SELECT * FROM SYS_EMPLOYEE_FIELD_TABLE WHERE ");
    if (slot == kIdSlot)
        return head + "FIELD_NAME = 'EMPLOYEE_ID'";
    if (slot == kNameSlot)
        return head + "FIELD_NAME = 'EMPLOYEE_NAME'";
    if (slot == kNoteSlot)
        return head + "FIELD_NAME = 'EMPLOYEE_TEXT_NOTE'";
    return head + "FIELD_ORDER = " + QString::number(slot);
}

} // namespace

TSetEmployeeFieldForm::TSetEmployeeFieldForm(QWidget* parent)
    : QDialog(parent), Panel3(new QFrame(this)), Panel1(new QFrame(this)),
      Label10(new QLabel(QStringLiteral("备注字段和字符字段12可以输入160英文字符,"
                                        "其他字符字段可以输入50个英文字符"),
                         Panel3)),
      Button_Close(new QPushButton(QStringLiteral("关闭"), Panel1)) {
    setObjectName(QStringLiteral("SetEmployeeFieldForm"));
    setWindowTitle(QStringLiteral("员工资料字段设置窗口"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowTitleHint);
    setFont(QFont(QStringLiteral("宋体"), 9));
    setFixedSize(kFieldFormWidth, kFieldFormHeight);
    Panel3->setObjectName(QStringLiteral("Panel3"));
    Panel3->setGeometry(0, 0, kFieldFormWidth, kSlotPanelHeight);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setGeometry(0, kFieldFormHeight - kFieldButtonPanelHeight, kFieldFormWidth,
                        kFieldButtonPanelHeight);
    Label10->setObjectName(QStringLiteral("Label10"));
    Label10->setStyleSheet(QStringLiteral("color: red"));
    Label10->move(188, 138);
    Label10->adjustSize();
    Button_Close->setObjectName(QStringLiteral("Button_Close"));
    Button_Close->setGeometry(367, 22, 75, 25);
    Button_Close->setAutoDefault(false);
    connect(Button_Close, &QPushButton::clicked, this, &QDialog::reject);

    // Editors are keyed by their Name, which is the name the slot layout places them under.
    for (const TEmployeeEditor& editor : EmployeeEditors())
        editors_.insert(editor.Name, MakeEditor(editor));
    // Buttons for slots 1 to kNoteSlot go into SpeedButtons at index slot - 1. They take no focus
    // and are not auto-default, so Enter and Tab never fire a slot.
    for (int slot = 1; slot <= kNoteSlot; ++slot) {
        auto* button = new QPushButton(kFreeSlotCaption, Panel3);
        button->setObjectName(QStringLiteral("SpeedButton%1").arg(slot));
        button->setFlat(true);
        button->setCursor(Qt::PointingHandCursor);
        button->setAutoDefault(false);
        button->setFocusPolicy(Qt::NoFocus);
        button->setGeometry(slotgrid::SlotButtonRect(slot));
        connect(button, &QPushButton::clicked, this,
                ui::Guard([this, slot] { SlotButtonClick(slot); }));
        SpeedButtons.append(button);
    }
    // Draws the default-constructed slots_ so the window is complete before any rows are read.
    ApplySlots();
    // The window is centred only when a primary screen exists; otherwise it keeps its default
    // position.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

// The previews only show the kind of editor. Button edits are disabled along with their buttons,
// and plain edits are read-only.
QWidget* TSetEmployeeFieldForm::MakeEditor(const TEmployeeEditor& editor) {
    QWidget* widget = nullptr;
    if (editor.ButtonEdit) {
        auto* edit = new TKXDBComboEdit(Panel3);
        edit->SetButtonEnabled(false);
        edit->setEnabled(false);
        widget = edit;
    } else {
        auto* edit = new TKXDBEdit(Panel3);
        edit->SetReadOnly(true);
        edit->SetColor(ui::clWhite);
        edit->SetColorOnFocus(ui::clAqua);
        widget = edit;
    }
    widget->setObjectName(editor.Name);
    return widget;
}

// Shows the slot captions and moves each editor to its place; the editor
// placed last lies on top.
void TSetEmployeeFieldForm::ApplySlots() {
    for (int slot = 1; slot <= kNoteSlot; ++slot)
        SpeedButtons[slot - 1]->setText(slots_.Caption(slot));
    // Editors out of sight also get their geometry, which keeps them above the visible area, but
    // they are not raised.
    for (const TEditorPlace& place : slots_.Editors) {
        QWidget* editor = editors_.value(place.Name);
        editor->setGeometry(place.Rect);
        if (place.InSight())
            editor->raise();
    }
}

void TSetEmployeeFieldForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Rows are read only on the first show, so hiding and reshowing the window keeps the edits
    // made since.
    if (shown_)
        return;
    shown_ = true;
    ui::Guard([this] { ShowFieldSlots(); })();
}

void TSetEmployeeFieldForm::ShowFieldSlots() {
    // Without a data set the window keeps the default layout built in the constructor.
    if (!FieldDataSet)
        return;
    slots_ = LayoutSetupSlots(ReadEmployeeFieldRows(*FieldDataSet));
    ApplySlots();
}

void TSetEmployeeFieldForm::SlotButtonClick(int slot) {
    TSelectEmployeeFieldForm dialog(this);
    {
        // The query lives only inside this block, so it is closed before the dialog runs.
        const auto query = OpenSqlQuery(kDatabaseName, SlotSelect(slot));
        // A found row fills every field, including the sort check box. A missing key slot falls
        // back to its built-in String/"T" definition. A missing ordinary slot opens the dialog
        // empty.
        if (!query->IsEmpty()) {
            const auto text = [&](const char* column) {
                return query->FieldByName(QString::fromLatin1(column))->AsString();
            };
            dialog.FieldName = text("FIELD_NAME");
            dialog.FieldDisplayName = text("FIELD_DISPLAY_NAME");
            dialog.FieldType = text("FIELD_TYPE");
            dialog.FieldFindType = text("FIELD_FIND_TYPE");
            dialog.FieldWidth = text("FIELD_WIDTH");
            dialog.FieldDisplayWidth = text("FIELD_DISPLAY_WIDTH");
            dialog.CheckBox1->setChecked(text("FIELD_ORDER_TYPE") == kSortFlagYes);
        } else if (IsKeySlot(slot)) {
            const TBuiltIn builtIn = BuiltInDefinition(slot);
            dialog.FieldName = QString::fromLatin1(builtIn.FieldName);
            dialog.FieldDisplayName = QString::fromUtf8(builtIn.DisplayName);
            dialog.FieldType = QStringLiteral("String");
            dialog.FieldFindType = QStringLiteral("T");
            dialog.FieldWidth = QString::fromLatin1(builtIn.FieldWidth);
            dialog.FieldDisplayWidth = QString::fromLatin1(builtIn.DisplayWidth);
        }
    }
    // The slot number is set whatever was found, so the dialog always knows which slot it stores.
    dialog.FieldOrder = QString::number(slot);
    ForceForegroundFocus(&dialog);
    const int result = dialog.exec();
    if (result == QDialog::Accepted) {
        // The caption follows the dialog's display name, even when the caption was cleared.
        slots_.SetCaption(slot, dialog.FieldDisplayName);
        // Key slots keep the editor they already have; only the other slots are re-placed.
        if (!IsKeySlot(slot)) {
            // A slot emptied or given another column shows no stale editor.
            slots_.ClearSlot(slot);
            slots_.PlaceField(dialog.FieldName, dialog.FieldFindType, slot,
                              dialog.FieldDisplayName);
        }
        ApplySlots();
    }
    // This is set after a rejected dialog as well, because closing without OK also counts as a
    // change.
    FieldsChanged = true;
}

} // namespace kx::staff

#include "moc_setemployeefieldform.cpp"
