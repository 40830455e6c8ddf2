/*
 * Lists one employee's rows of one attachment kind (documents or pictures), with the table,
 * columns, captions and messages all taken from the TAttachmentKind it is given. FormCreate sets
 * the field list, a duplicate check on the kind's id and the insert, update and delete statements
 * built from the kind's columns. FormShow then adds the creator and editor stamps and the
 * per-employee order counter, sets the heading and loads the rows. Add and edit open a
 * subclass-made editor modally on this list's own query, while delete, the view button and a grid
 * double-click go to the shared attachment actions. EmployeeRecordID, HeadText and EmployeeName
 * must be set before the window shows, since FormShow reads all three.
 */
#include "staff/attachments/selectattachmentform.h"

#include "core/appstate.h"
#include "core/datamodule.h"
#include "core/messages.h"
#include "core/sqlfunctions.h"
#include "frame/controls/grids/kxndbgrid.h"
#include "frame/data/kxquery.h"
#include "platform/db/datasets/updatesql.h"
#include "staff/attachments/attachmentactions.h"
#include "staff/attachments/attachmentkind.h"
#include "staff/attachments/editattachmentform.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPushButton>

#include <memory>

namespace kx::staff {
namespace {

// Keeps the heading label a little narrower than the window's fixed width of 790 set in the
// constructor.
constexpr int kSelectHeadWidth = 769;

// Widths in characters: the text columns hold 255, far more than a row shows.
TFieldsData Field(const QString& name, const QString& label, const char* type, bool required,
                  bool shown, int width = 0) {
    TFieldsData field;
    field.DisplayWidth = width;
    field.FieldName = name;
    field.DisplayLabel = label;
    field.TypeCode = QString::fromLatin1(type);
    field.Required = required;
    field.Visible = shown;
    return field;
}

// Every column the generated insert and update statements write, in the order the INSERT lists
// them; the kind supplies the names of its id, title and order columns.
QStringList Columns(const TAttachmentKind& kind) {
    return {QStringLiteral("EMPLOYEE_RECORD_ID"),
            kind.IdColumn,
            kind.TitleColumn,
            kind.OrderColumn,
            QStringLiteral("NOTE"),
            QStringLiteral("EDIT_NAME"),
            QStringLiteral("EDIT_DATE"),
            QStringLiteral("CREATE_NAME"),
            QStringLiteral("CREATE_DATE")};
}

} // namespace

TSelectAttachmentForm::TSelectAttachmentForm(QWidget* owner, const TAttachmentKind& kind)
    : TKXAppPopForm(owner), LabelHead(new QLabel(Panel3)), kind_(kind) {
    // The width limits are cleared first so that no earlier minimum or maximum conflicts with the
    // fixed 790 by 450 size.
    setWindowTitle(kind.ListCaption);
    setMinimumWidth(0);
    setMaximumWidth(QWIDGETSIZE_MAX);
    setFixedSize(790, 450);
    LabelHead->setObjectName(QStringLiteral("LabelHead"));
    LabelHead->setAlignment(Qt::AlignCenter);
    LabelHead->setFixedWidth(kSelectHeadWidth);
    auto* head = new QHBoxLayout(Panel3);
    head->setContentsMargins(4, 4, 4, 4);
    head->addWidget(LabelHead, 0, Qt::AlignHCenter);
    // Print and OK are hidden; the find button is renamed to the kind's view caption and, like a
    // grid double-click, views or exports the current row.
    button_find->setText(kind.ViewButton);
    Button_Print->setVisible(false);
    button_Ok->setVisible(false);
    ArrangeButtons();
    SetOnClick(button_find, [this](QObject* sender) { button_findClick(sender); });
    DBGrid->OnDblClick = [this](QObject*) { DBGridDblClick(); };
}

// One row, in the order the user works: edit buttons, view, close.
void TSelectAttachmentForm::ArrangeButtons() {
    // Assumes Panel2 already carries a box layout, since removeWidget and addStretch are called
    // through this cast.
    auto* bar = static_cast<QBoxLayout*>(Panel2->layout());
    const QList<QPushButton*> order = {button_add,    button_edit, button_delete, button_save,
                                       button_cancel, button_find, button_close};
    // Taking every button out and adding it back in this order between two stretches centres the
    // row and fixes its order.
    for (QPushButton* button : order)
        bar->removeWidget(button);
    bar->addStretch();
    for (QPushButton* button : order)
        bar->addWidget(button);
    bar->addStretch();
}

// Each column becomes a ":column" parameter and a "column = :column" assignment, with a comma
// after every assignment but the last. For columns A and B the update body reads "A = :A," then "B
// = :B". Update and delete find the row by its old employee id and old kind id, so an edit that
// changes either still reaches the original row.
void TSelectAttachmentForm::WriteUpdateStatements() {
    const QStringList columns = Columns(kind_);
    QStringList parameters;
    QStringList assignments;
    for (const QString& column : columns) {
        parameters.append(':' + column);
        assignments.append(column + " = :" + column + (column == columns.last() ? "" : ","));
    }
    const QString where = "where EMPLOYEE_RECORD_ID = :OLD_EMPLOYEE_RECORD_ID and " +
                          kind_.IdColumn + " = :OLD_" + kind_.IdColumn;
    UpdateSQL1->InsertSQL().SetLines({"insert into " + kind_.Table, "(" + columns.join(", ") + ")",
                                      "values", "(" + parameters.join(", ") + ")"});
    UpdateSQL1->ModifySQL().SetLines(QStringList{"update " + kind_.Table, "set"} + assignments +
                                     QStringList{where});
    UpdateSQL1->DeleteSQL().SetLines({"delete from " + kind_.Table, where});
}

void TSelectAttachmentForm::FormCreate() {
    TKXAppPopForm::FormCreate();
    FieldsData = {};
    // Only pictures get a leading order-number column of width 6; documents start at the title.
    if (kind_.Pictures)
        FieldsData.Append(Field(kind_.OrderColumn, QStringLiteral("序号"), "N", true, true, 6));
    // The employee id and the kind's id are required but hidden from the grid; the id field's
    // label is the duplicate-number message.
    const TFieldsData rest[] = {
        Field(kind_.TitleColumn, kind_.TitleCaption, "C", true, true, 30),
        Field(QStringLiteral("NOTE"), QStringLiteral("备注"), "C", false, true, 30),
        Field(QStringLiteral("CREATE_NAME"), QStringLiteral("建档人员"), "C", false, true, 10),
        Field(QStringLiteral("CREATE_DATE"), QStringLiteral("建档日期"), "D", false, true, 10),
        Field(QStringLiteral("EDIT_NAME"), QStringLiteral("修改人员"), "C", false, true, 10),
        Field(QStringLiteral("EDIT_DATE"), QStringLiteral("修改日期"), "D", false, true, 10),
        Field(QStringLiteral("EMPLOYEE_RECORD_ID"), QStringLiteral("EMPLOYEE_RECORD_ID"), "C", true,
              false),
        Field(kind_.IdColumn, QStringLiteral("纪录编号重复"), "C", true, false)};
    for (const TFieldsData& field : rest)
        FieldsData.Append(field);
    Query->SetFieldsData(FieldsData);
    DBGrid->SetFieldsData(FieldsData);
    // The grid shows the columns in the field list's order, not the table's.
    Query->AfterOpen = [this](db::TDataSet*) {
        // Fields named in FieldsData but absent from the opened query are skipped, so the indexes
        // given stay consecutive.
        int index = 0;
        for (const TFieldsData& rule : FieldsData)
            if (db::TField* field = Query->FindField(rule.FieldName))
                field->SetIndex(index++);
    };

    // Checks the kind's id column against the kind's table; MustNotExist makes an existing match a
    // refusal, shown with the duplicate-number message.
    TCheckData check;
    check.Links[0] = TCheckFieldsData{kind_.IdColumn, kind_.IdColumn, {}, {}, QStringLiteral("C")};
    check.NumberField = kind_.IdColumn;
    check.Message = QStringLiteral("纪录编号重复");
    check.BaseSelect = "SELECT " + kind_.IdColumn + " FROM " + kind_.Table + " WHERE ";
    check.MustNotExist = true;
    CheckData = {check};
    Query->SetCheckData(CheckData);

    Query->SetDatabaseName(kDatabaseName);
    Query->SetTableName(kind_.Table);
    WriteUpdateStatements();
    DBGrid->FormName = kind_.LayoutFormName;
    DBGrid->SetLayoutTable(kind_.LayoutTable);
    DBGrid->DataBaseName = kDatabaseName;
    DBGrid->UserID = AppUserId;
    // Order column first, then the title, so rows with equal order numbers sort by title.
    OrderByText = " ORDER BY " + kind_.OrderColumn + "," + kind_.TitleColumn;
}

void TSelectAttachmentForm::FormShow() {
    TKXAppPopForm::FormShow();
    // Built here rather than in FormCreate because the stamps read the current user and today's
    // date, and the order counter reads the employee id the caller sets before show. New ids carry
    // the kind's prefix, and the ExtraWhere makes order numbers count on only among this
    // employee's rows.
    TInsertData id = TInsertData::Of(kind_.IdColumn, QStringLiteral("T"));
    id.Prefix = kind_.IdPrefix;
    TInsertData order = TInsertData::Of(kind_.OrderColumn, QStringLiteral("C"));
    order.ExtraWhere = " EMPLOYEE_RECORD_ID = " + QuotedStr(EmployeeRecordID);
    InsertData = {TInsertData::Constant(QStringLiteral("CREATE_NAME"), AppUserName),
                  TInsertData::Constant(QStringLiteral("CREATE_DATE"), AppToday), id, order};
    Query->SetInsertData(InsertData);
    EditData = {TEditData{QStringLiteral("EDIT_NAME"), QStringLiteral("修改人员"), AppUserName},
                TEditData{QStringLiteral("EDIT_DATE"), QStringLiteral("修改日期"), AppToday}};
    Query->SetEditData(EditData);
    LabelHead->setText(HeadText + u' ' + EmployeeName);
    LoadRows();
}

// QuotedStr puts the employee id into the SQL text as a quoted literal; OrderByText from
// FormCreate fixes the order.
void TSelectAttachmentForm::LoadRows() {
    Query->CloseQuery();
    Query->SQL().SetText("SELECT * FROM " + kind_.Table + " WHERE EMPLOYEE_RECORD_ID = " +
                         QuotedStr(EmployeeRecordID) + u' ' + OrderByText);
    Query->OpenQuery();
}

void TSelectAttachmentForm::button_addClick(QObject* /*sender*/) {
    OpenEditForm(true);
}

void TSelectAttachmentForm::button_editClick(QObject* /*sender*/) {
    OpenEditForm(false);
}

// Editing needs an open, non-empty list, adding does not. The editor works on this list's query,
// so what it saves shows here at once. The unique_ptr frees the ownerless editor when ShowModal
// returns, as CreateEditForm requires of its caller.
void TSelectAttachmentForm::OpenEditForm(bool add) {
    if (!add && (!Query->Active() || Query->IsEmpty())) {
        ShowPromptMessage(kind_.EmptyList);
        return;
    }
    const std::unique_ptr<TEditAttachmentForm> editor(CreateEditForm());
    editor->ListQuery = Query;
    editor->Rights = Rights;
    editor->EmployeeRecordID = EmployeeRecordID;
    editor->HeadText = HeadText;
    editor->EmployeeName = EmployeeName;
    // Exactly one of the two flags is set, telling the editor which button to press as it shows.
    editor->AddOnShow = add;
    editor->EditOnShow = !add;
    ForceForegroundFocus(editor.get());
    editor->ShowModal();
}

void TSelectAttachmentForm::button_deleteClick(QObject* /*sender*/) {
    // Deletion is left to the shared attachment action, given this kind and this list's query.
    DeleteAttachmentRow(kind_, Query, true);
}

void TSelectAttachmentForm::button_findClick(QObject* /*sender*/) {
    ViewOrExport();
}

void TSelectAttachmentForm::DBGridDblClick() {
    ViewOrExport();
}

// The view button and a grid double-click both end here; the kind's copy-failed text is passed as
// the failure message.
void TSelectAttachmentForm::ViewOrExport() {
    ViewOrExportAttachment(this, kind_, Query, kind_.CopyFailed);
}

} // namespace kx::staff
