/*
 * A pop-up window that edits one employee row of ListQuery. The head shows the department path,
 * Panel1 holds one editor per EmployeeEditors entry plus 21 slot labels, and Panel2 holds the
 * order number and the buttons. Editors are created once in the constructor, then placed, bound to
 * DS and put in tab order on every show from the SYS_EMPLOYEE_FIELD_TABLE rows. Date and choice
 * editors open their pickers only while ListQuery is inserting or editing. Each move to another
 * row redraws the heading, and closing clears the employee-number check's editor pointer.
 */
#include "staff/employees/editemployeeform.h"

#include "core/appstate.h"
#include "core/datamodule.h"
#include "core/messages.h"
#include "core/options.h"
#include "frame/controls/dataaware/kxdbcomboedit.h"
#include "frame/controls/dataaware/kxdbedit.h"
#include "frame/data/kxdatasource.h"
#include "frame/data/kxquery.h"
#include "frame/dialogs/pickers/dateform.h"
#include "frame/dialogs/pickers/selecteditform.h"
#include "frame/forms/kxchild.h"
#include "platform/db/datasets/field.h"
#include "platform/ui/tag.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <map>

namespace kx::staff {
namespace {

// The fixed height is the sum of the three panels: 32 + 165 + 72 = 269.
constexpr int kClientWidth = 807;
constexpr int kClientHeight = 269;
constexpr int kHeadHeight = 32;
constexpr int kFieldPanelHeight = 165;
constexpr int kButtonPanelHeight = 72;
// Centred in the client: left (807 - 777) / 2 = 15.
constexpr int kEmployeeHeadWidth = 777;
constexpr int kFormTop = 50;
constexpr int kRestoreTop = 160;
constexpr int kButtonWidth = 75;
constexpr int kAmountLength = 12;
constexpr int kEmployeeOrderLength = 8;
constexpr ui::TColor kHeadColor = 0xFFC246;
// The lefts are 75 apart, the button width, so each row of buttons is one unbroken strip: 216 + 75
// = 291.
constexpr int kButtonLefts[] = {216, 291, 366, 441, 516};

// Column 7 gives "EMPLOYEE_TEXT_FIELD7".
QString TextColumn(int column) {
    return QStringLiteral("EMPLOYEE_TEXT_FIELD%1").arg(column);
}

} // namespace

TEditEmployeeForm::TEditEmployeeForm(QWidget* owner)
    : TKXBasePopEditShowForm(owner), HeadPanel(new QFrame(this)), HeadLabel(new QLabel(HeadPanel)),
      KXDBEdit_EMPLOYEE_ORDER_ID(new TKXDBEdit(Panel2)) {
    setObjectName(QStringLiteral("EditEmployeeForm"));
    setWindowTitle(QStringLiteral("员工资料录入编辑窗口"));
    setFixedSize(kClientWidth, kClientHeight);
    HeadPanel->setObjectName(QStringLiteral("HeadPanel"));
    HeadPanel->setFixedHeight(kHeadHeight);
    HeadPanel->setAutoFillBackground(true);
    QPalette palette = HeadPanel->palette();
    palette.setColor(QPalette::Window, ui::ToQColor(kHeadColor, palette));
    HeadPanel->setPalette(palette);
    HeadLabel->setObjectName(QStringLiteral("HeadLabel"));
    HeadLabel->setAlignment(Qt::AlignCenter);
    HeadLabel->setGeometry((kClientWidth - kEmployeeHeadWidth) / 2, 0, kEmployeeHeadWidth,
                           kHeadHeight);
    // Index 0 puts the head panel first in the window's layout.
    static_cast<QVBoxLayout*>(layout())->insertWidget(0, HeadPanel);
    Panel1->setFixedHeight(kFieldPanelHeight);
    Panel2->setFixedHeight(kButtonPanelHeight);
    BuildEditors();
    BuildButtonPanel();
}

void TEditEmployeeForm::BuildEditors() {
    // Every editor starts with no focus. ApplyLayout later grants tab stops only to the editors
    // that are placed and bound.
    for (const TEmployeeEditor& editor : EmployeeEditors()) {
        QWidget* widget = nullptr;
        if (editor.ButtonEdit) {
            auto* edit = new TKXDBComboEdit(Panel1);
            edit->SetColorOnFocus(ui::clAqua);
            edit->SetFocusColorChange(true);
            if (editor.Kind == TEditorKind::Date) {
                edit->SetEditType(etDate);
                HookDateEditor(edit, editor.FieldName);
            } else {
                // The column number is the field name's suffix: "EMPLOYEE_TEXT_FIELD7" gives 7,
                // and TextColumn builds the name back from it.
                HookChoiceEditor(
                    edit,
                    editor.FieldName.mid(QStringLiteral("EMPLOYEE_TEXT_FIELD").size()).toInt());
            }
            widget = edit;
        } else {
            auto* edit = new TKXDBEdit(Panel1);
            edit->SetColorOnFocus(ui::clAqua);
            edit->SetFocusColorChange(true);
            if (editor.Kind == TEditorKind::Number) {
                edit->SetEditType(etFloat);
                edit->SetMaxLength(kAmountLength);
            }
            widget = edit;
        }
        widget->setObjectName(editor.Name);
        widget->setFocusPolicy(Qt::NoFocus);
        // Keyed by widget name, which ApplyLayout looks up through place.Name.
        editors_.insert(editor.Name, widget);
    }
    for (int slot = 1; slot <= slotgrid::kNoteSlot; ++slot) {
        auto* label = new QLabel(Panel1);
        label->setObjectName(QStringLiteral("Label%1").arg(slot));
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // labels_[slot - 1] is the label of that slot.
        labels_.append(label);
    }
}

// Two rows of buttons beside the order number, at their fixed places.
void TEditEmployeeForm::BuildButtonPanel() {
    // Without a layout the widgets stay children of Panel2, and the fixed geometries below hold.
    delete Panel2->layout();
    auto* caption = new QLabel(QStringLiteral("排列序号"), Panel2);
    caption->setObjectName(QStringLiteral("LabelOrder"));
    caption->setGeometry(8, 26, 56, 20);
    KXDBEdit_EMPLOYEE_ORDER_ID->setObjectName(QStringLiteral("KXDBEdit_EMPLOYEE_ORDER_ID"));
    KXDBEdit_EMPLOYEE_ORDER_ID->setGeometry(66, 24, 130, 20);
    KXDBEdit_EMPLOYEE_ORDER_ID->SetEditType(etInteger);
    KXDBEdit_EMPLOYEE_ORDER_ID->SetMaxLength(kEmployeeOrderLength);
    KXDBEdit_EMPLOYEE_ORDER_ID->setFocusPolicy(Qt::NoFocus);
    // Read-only in every state: the order number is counted, not typed.
    ui::SetTag(KXDBEdit_EMPLOYEE_ORDER_ID, 2);
    QPushButton* const rows[2][5] = {
        {Button_add, button_edit, button_delete, button_save, button_cancel},
        {button1_first, button1_prior, button1_next, button1_last, button_close}};
    for (int row = 0; row < 2; ++row)
        for (int column = 0; column < 5; ++column)
            rows[row][column]->setGeometry(kButtonLefts[column], 10 + 28 * row, kButtonWidth, 25);
    Button_Print->setVisible(false);
    button_Ok->setVisible(false);
}

void TEditEmployeeForm::HookDateEditor(TKXDBComboEdit* edit, const QString& column) {
    // A click always opens the picker, and the keep-focus result is dropped.
    edit->OnButtonClick = [this, edit, column](QObject*) {
        bool keep = false;
        PickDate(edit, column, false, keep);
    };
    // Selecting opens the picker only on an empty editor; a cancelled picker keeps the focus
    // there.
    edit->OnSelect = [this, edit, column](QObject*, bool& keepFocus) {
        PickDate(edit, column, true, keepFocus);
    };
}

void TEditEmployeeForm::HookChoiceEditor(TKXDBComboEdit* edit, int column) {
    edit->OnButtonClick = [this, column](QObject*) { PickTextField(column); };
    edit->OnSelect = [this, column](QObject*, bool& keepFocus) {
        keepFocus = PickTextField(column);
    };
}

bool TEditEmployeeForm::ListEditing() const {
    // False when there is no ListQuery.
    return ListQuery && (ListQuery->State() == db::dsInsert || ListQuery->State() == db::dsEdit);
}

void TEditEmployeeForm::PickDate(TKXDBComboEdit* edit, const QString& column, bool onlyWhenEmpty,
                                 bool& keepFocus) {
    if (!ListEditing())
        return;
    if (onlyWhenEmpty && !edit->text().trimmed().isEmpty())
        return;
    // The picker starts from the editor's text and today's date; an empty result means it was
    // cancelled.
    const QString date = SelectDateText(edit->text(), AppToday);
    if (date.isEmpty()) {
        keepFocus = true;
        return;
    }
    // Written through the field, so every editor bound to it shows the date.
    ListQuery->FieldByName(column)->SetAsString(date);
}

bool TEditEmployeeForm::PickTextField(int column) {
    if (!ListEditing())
        return false;
    const QString field = TextColumn(column);
    // The codes come from the column's own table: column 7 lists KX_EMPLOYEE_TEXT_FIELD7_TABLE.
    TSelectEditForm picker;
    picker.SetupCodeList(field, AppFieldCaptions.value(field),
                         QStringLiteral("KX_EMPLOYEE_TEXT_FIELD%1_TABLE").arg(column));
    picker.Query->OpenQuery();
    ForceForegroundFocus(&picker);
    // Returns true on cancel so the focus stays, and false once the value is copied or when the
    // row is not being edited.
    if (picker.exec() != QDialog::Accepted)
        return true;
    ListQuery->FieldByName(field)->SetAsString(picker.Query->FieldByName(field)->AsString());
    return false;
}

void TEditEmployeeForm::FormCreate() {
    TKXBasePopEditShowForm::FormCreate();
    KXChild->RestoreTop = kRestoreTop;
}

void TEditEmployeeForm::FormShow() {
    TKXBasePopEditShowForm::FormShow();
    // Rebuilt on every show, so changed field definitions take effect the next time the window
    // opens.
    LayoutFields();
    // Centred on the main window, then at top 50.
    for (const QWidget* window : QApplication::topLevelWidgets()) {
        if (qobject_cast<const QMainWindow*>(window) && window->isVisible())
            move(window->geometry().center().x() - frameGeometry().width() / 2, y());
    }
    move(x(), kFormTop);
    ShowRowHeading();
    // ShowRowHeading leaves the label empty when there is no row or no company; the department
    // path is used then.
    if (HeadLabel->text().isEmpty())
        HeadLabel->setText(DeptPath);
    // Adding wins when both flags are set.
    if (AddOnShow)
        Button_add->click();
    else if (EditOnShow)
        button_edit->click();
    // Focus goes to the number only if the click actually started editing.
    if (ListEditing())
        Editor(QStringLiteral("KXDBEdit_EMPLOYEE_ID"))->setFocus();
}

void TEditEmployeeForm::LayoutFields() {
    // Without a field data set an empty list is laid out. Reading leaves FieldDataSet on its last
    // row.
    layout_ = LayoutEntryFields(FieldDataSet ? ReadEmployeeFieldRows(*FieldDataSet)
                                             : TEmployeeFieldRows());
    ApplyLayout();
}

void TEditEmployeeForm::ApplyLayout() {
    std::map<int, QWidget*> tabChain;
    for (const TEditorPlace& place : layout_.Editors) {
        QWidget* widget = editors_.value(place.Name);
        widget->setGeometry(place.Rect);
        // Only bound places get DS and a field. Plain edits also take the field's caption, which
        // combo editors do not.
        if (place.Bound) {
            if (auto* edit = qobject_cast<TKXDBEdit*>(widget)) {
                const QString& field = EmployeeEditor(place.Name)->FieldName;
                edit->SetDataSource(DS);
                edit->SetDataField(field);
                edit->SetCaption(AppFieldCaptions.value(field));
            } else if (auto* combo = qobject_cast<TKXDBComboEdit*>(widget)) {
                combo->SetDataSource(DS);
                combo->SetDataField(EmployeeEditor(place.Name)->FieldName);
            }
        }
        // Raising puts the tab stop above any editor it overlaps.
        const bool tabStop = place.Bound && place.InSight();
        widget->setFocusPolicy(tabStop ? Qt::StrongFocus : Qt::NoFocus);
        if (tabStop) {
            widget->raise();
            tabChain.emplace(place.TabOrder, widget);
        }
    }
    QWidget* previous = nullptr;
    // The map orders by TabOrder, so focus follows TabOrder whatever the layout's order. For equal
    // orders emplace keeps the first widget.
    for (const auto& [order, widget] : tabChain) {
        if (previous)
            setTabOrder(previous, widget);
        previous = widget;
    }
    for (int slot = 1; slot <= slotgrid::kNoteSlot; ++slot) {
        const TSlotLabel& entry = layout_.Label(slot);
        QLabel* label = labels_[slot - 1];
        label->setText(entry.Caption);
        label->setVisible(entry.Visible);
        // Right-aligned to the slot's right edge: the width is the text advance plus 2, and the
        // label starts that far to the left, 2 pixels above the slot's top.
        const int width = label->fontMetrics().horizontalAdvance(entry.Caption) + 2;
        label->setGeometry(entry.Right - width, entry.Top - 2, width, 16);
    }
    KXDBEdit_EMPLOYEE_ORDER_ID->SetDataSource(DS);
    KXDBEdit_EMPLOYEE_ORDER_ID->SetDataField(QStringLiteral("EMPLOYEE_ORDER_ID"));
}

void TEditEmployeeForm::ShowRowHeading() {
    // The path of the current row's company; empty when the query is closed or has no rows.
    const QString company = ListQuery && ListQuery->Active() && !ListQuery->IsEmpty()
                                ? ListQuery->FieldByName(QStringLiteral("COMPANY_ID"))->AsString()
                                : QString();
    HeadLabel->setText(company.isEmpty() ? QString() : GetCompanyPath(company));
}

void TEditEmployeeForm::Button_addClick(QObject* sender) {
    TKXBasePopEditShowForm::Button_addClick(sender);
    // Stops when the base did not start an insert.
    if (!ListEditing())
        return;
    HeadLabel->setText(DeptPath);
    // The new row belongs to the window's department. The department name is written only when
    // that column is a plain field, not a lookup.
    ListQuery->FieldByName(QStringLiteral("COMPANY_ID"))->SetAsString(DeptID);
    if (db::TField* deptName = ListQuery->FindField(kDeptNameColumn);
        deptName && !deptName->Lookup())
        deptName->SetAsString(DeptPath);
    // Points the employee-number check at this window's editor; ReleaseCheckFocus undoes this on
    // close.
    if (CheckData.Count() > 0)
        CheckData[0].Control = Editor(QStringLiteral("KXDBEdit_EMPLOYEE_ID"));
    Editor(QStringLiteral("KXDBEdit_EMPLOYEE_ID"))->setFocus();
}

void TEditEmployeeForm::button_editClick(QObject* sender) {
    TKXBasePopEditShowForm::button_editClick(sender);
    Editor(QStringLiteral("KXDBEdit_EMPLOYEE_ID"))->setFocus();
}

void TEditEmployeeForm::button_saveClick(QObject* sender) {
    // Number and name are required. The first empty one gets the focus and the base save does not
    // run.
    for (const QString& column : {kEmployeeId, kEmployeeName}) {
        auto* edit = static_cast<TKXDBEdit*>(Editor("KXDBEdit_" + column));
        if (edit->text().trimmed().isEmpty()) {
            ShowPromptMessage(QStringLiteral("必须输入") + AppFieldCaptions.value(column));
            edit->setFocus();
            return;
        }
    }
    TKXBasePopEditShowForm::button_saveClick(sender);
}

void TEditEmployeeForm::button_deleteClick(QObject* sender) {
    // A delete handler, when set, replaces the base deletion entirely.
    if (DeleteEmployee)
        DeleteEmployee();
    else
        TKXBasePopEditShowForm::button_deleteClick(sender);
}

// Each navigation button moves through the base first, then shows the new row's department path.
void TEditEmployeeForm::button1_firstClick(QObject* sender) {
    TKXBasePopEditShowForm::button1_firstClick(sender);
    ShowRowHeading();
}

void TEditEmployeeForm::button1_priorClick(QObject* sender) {
    TKXBasePopEditShowForm::button1_priorClick(sender);
    ShowRowHeading();
}

void TEditEmployeeForm::button1_nextClick(QObject* sender) {
    TKXBasePopEditShowForm::button1_nextClick(sender);
    ShowRowHeading();
}

void TEditEmployeeForm::button1_lastClick(QObject* sender) {
    TKXBasePopEditShowForm::button1_lastClick(sender);
    ShowRowHeading();
}

// The employee-number check outlives this window: it must not point at an
// editor that goes with it.
void TEditEmployeeForm::ReleaseCheckFocus() {
    if (CheckData.Count() > 0 &&
        CheckData[0].Control == Editor(QStringLiteral("KXDBEdit_EMPLOYEE_ID")))
        CheckData[0].Control = nullptr;
}

void TEditEmployeeForm::FormClose(TCloseAction& action) {
    TKXBasePopEditShowForm::FormClose(action);
    // Runs after the base close, while the editor still exists to compare against.
    ReleaseCheckFocus();
}

} // namespace kx::staff

#include "moc_editemployeeform.cpp"
