/*
 * Builds the sample records window on TKXDForm. The constructor lays two edit boxes and a list
 * grid in Panel1, binds them to the form's data source and links the query to the grid and that
 * source. FormCreate then supplies the field rules, the values filled in on insert, the table, the
 * update statements and the select and order text, and passes the same rules to the find dialog
 * and the grid. FormShow opens the list through OpenList, which also runs after each accepted find
 * with that find's condition. The add and check steps run the base step first and add their own
 * value only when the base step entered that state.
 */
#include "tests/frame/forms/samplemoneyform.h"

#include "core/appstate.h"
#include "core/datamodule.h"
#include "frame/controls/dataaware/kxdbedit.h"
#include "frame/controls/grids/kxndbgrid.h"
#include "frame/data/kxdatasource.h"
#include "frame/data/kxquery.h"
#include "frame/dialogs/finders/findformdialog.h"
#include "platform/db/datasets/updatesql.h"

#include <QFrame>
#include <QToolButton>
#include <QVBoxLayout>

namespace kx::sample {
namespace {

// The columns in the order used for the insert list, its parameters and the update assignments.
const QStringList kColumns = {"MONEY_RECORD_ID", "MONEY_ID",          "MONEY_TYPE_ID",
                              "MONEY_DATE",      "MONEY_INTO_NUMBER", "MONEY_TEXT_NOTE",
                              "STATUS",          "VERIFY_NAME",       "VERIFY_DATE",
                              "CREATE_NAME",     "CREATE_DATE"};

// A visible field rule with find kind "T", built from a field name, label and type code.
TFieldsData Rule(const char* name, const char* label, const char* type) {
    TFieldsData rule;
    rule.FieldName = name;
    rule.DisplayLabel = label;
    rule.TypeCode = type;
    rule.FindKind = QStringLiteral("T");
    rule.Visible = true;
    return rule;
}

// An entry filled in on insert, using the field name as its label.
TInsertData AutoValue(const char* name, const char* kind, const QString& value) {
    TInsertData entry;
    entry.FieldName = name;
    entry.DisplayLabel = name;
    entry.Kind = kind;
    entry.Value = value;
    return entry;
}

// Builds the three statements from kColumns. For columns A and B the insert gets "(A, B)" and
// "(:A, :B)", and the update gets "A = :A," then "B = :B" with no comma after the last. Update and
// delete match on the row's old record id, so they find the stored row even if the id field was
// changed.
void WriteUpdateStatements(db::TUpdateSQL* update) {
    QStringList parameters;
    QStringList assignments;
    for (const QString& column : kColumns) {
        parameters.append(':' + column);
        assignments.append(column + " = :" + column + (column == kColumns.last() ? "" : ","));
    }
    const QString where = QStringLiteral("where MONEY_RECORD_ID = :OLD_MONEY_RECORD_ID");
    update->InsertSQL().SetLines({"insert into KX_INTO_OUT_MONEY_TABLE",
                                  "(" + kColumns.join(", ") + ")", "values",
                                  "(" + parameters.join(", ") + ")"});
    update->ModifySQL().SetLines(QStringList{"update KX_INTO_OUT_MONEY_TABLE", "set"} +
                                 assignments + QStringList{where});
    update->DeleteSQL().SetLines({"delete from KX_INTO_OUT_MONEY_TABLE", where});
}

} // namespace

TMoneyIntoOutForm::TMoneyIntoOutForm(QWidget* owner)
    : TKXDForm(owner), MoneyIdEdit(new TKXDBEdit(Panel1)), NoteEdit(new TKXDBEdit(Panel1)),
      DBGrid(new TKXNDBGrid(Panel1)), FindDialog(new TFindFormDialog(this)) {
    setWindowTitle(QStringLiteral("资金借贷记录录入编辑"));
    auto* layout = new QVBoxLayout(Panel1);
    layout->addWidget(MoneyIdEdit);
    layout->addWidget(NoteEdit);
    layout->addWidget(DBGrid, 1);
    // The object name is set here because FormCreate hands it to the query as the control to
    // focus.
    MoneyIdEdit->setObjectName(QStringLiteral("MoneyIdEdit"));
    MoneyIdEdit->SetDataSource(DS);
    MoneyIdEdit->SetDataField(QStringLiteral("MONEY_ID"));
    NoteEdit->setObjectName(QStringLiteral("NoteEdit"));
    NoteEdit->SetDataSource(DS);
    NoteEdit->SetDataField(QStringLiteral("MONEY_TEXT_NOTE"));
    DBGrid->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid->SetDataSource(DS);
    DBGrid->FormName = kFormName;
    DBGrid->SetLayoutTable(QStringLiteral("SYS_MONEY_INTO_OUT_TABLE"));
    // The query is told which grid and data source to drive.
    Query->SetDBNGride(DBGrid);
    Query->SetKXDS(DS);
    // The check button is shown for this window.
    button_check->setVisible(true);
    SetOnClick(button_find, [this](QObject* sender) { button_findClick(sender); });
}

void TMoneyIntoOutForm::FormCreate() {
    TKXDForm::FormCreate();
    ProgramGroupName = QStringLiteral("出纳记账管理");
    ProgramName = QStringLiteral("资金借贷记录录入编辑");
    FieldsData = {Rule("MONEY_ID", "资金借贷编号", "C"), Rule("MONEY_DATE", "日期", "D"),
                  Rule("MONEY_INTO_NUMBER", "借入金额", "N"), Rule("MONEY_TEXT_NOTE", "摘要", "C"),
                  Rule("STATUS", "状态", "C")};
    // Only the first rule, for MONEY_ID, is marked required.
    FieldsData[0].Required = true;
    // The creator is taken from AppUserName when FormCreate runs.
    InsertData = {AutoValue("MONEY_RECORD_ID", "T", QString()),
                  AutoValue("STATUS", "A", QStringLiteral("未审核")),
                  AutoValue("CREATE_NAME", "A", AppUserName)};
    Query->SetFieldsData(FieldsData);
    Query->SetInsertData(InsertData);
    Query->SetTableName(QStringLiteral("KX_INTO_OUT_MONEY_TABLE"));
    Query->ActiveStatus = true;
    Query->ActiveControl = MoneyIdEdit->objectName();
    WriteUpdateStatements(UpdateSQL1);
    // The order text starts with a space because it is appended straight after the select text or
    // the where clause.
    SelectText = QStringLiteral("SELECT * FROM KX_INTO_OUT_MONEY_TABLE");
    OrderByText = QStringLiteral(" ORDER BY MONEY_ID");
    FindDialog->SetFieldsData(FieldsData);
    DBGrid->UserID = AppUserId;
    DBGrid->DataBaseName = kDatabaseName;
    DBGrid->SetFieldsData(FieldsData);
}

void TMoneyIntoOutForm::FormShow() {
    TKXDForm::FormShow();
    OpenList();
}

// The query is closed before its SQL is replaced. With an empty find condition the text is the
// select plus the order; with condition text X it becomes "SELECT * FROM KX_INTO_OUT_MONEY_TABLE
// WHERE X ORDER BY MONEY_ID", and the condition's values are bound rather than pasted in.
void TMoneyIntoOutForm::OpenList() {
    Query->CloseQuery();
    SetBoundSql(*Query,
                {SelectText + (FindWhere.Text.isEmpty() ? QString() : " WHERE " + FindWhere.Text) +
                     OrderByText,
                 FindWhere.Values});
    Query->OpenQuery();
}

// The date is set only if the base step actually entered adding.
void TMoneyIntoOutForm::button_addClick(QObject* sender) {
    TKXDForm::button_addClick(sender);
    if (Adding)
        Query->FieldByName(QStringLiteral("MONEY_DATE"))->SetAsString(AppToday);
}

// The verify status is written only if the base step actually entered checking.
void TMoneyIntoOutForm::button_checkClick(QObject* sender) {
    TKXDForm::button_checkClick(sender);
    if (Checking)
        Query->SetVerifyStatus(QStringLiteral("已审核"));
}

// A cancelled find dialog leaves the condition and the list as they were.
void TMoneyIntoOutForm::button_findClick(QObject* /*sender*/) {
    if (!FindDialog->Execute())
        return;
    FindWhere = FindDialog->GetCondition();
    OpenList();
}

} // namespace kx::sample
