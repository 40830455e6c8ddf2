/*
 * Builds the records list the way the entry window expects it, and drives that window. The
 * constructor seeds subjects, fund accounts and the field slot rows, then opens the slots. It
 * declares every column of the record table as a field of the list query and adds two name
 * lookups. It writes the insert, modify and delete statements from the same column table, so
 * fields and parameters stay in step. ShowEditor hands the window these objects and shows it. The
 * other helpers seed records, read the database back and type into the window's controls, and the
 * destructor drops the window before anything it points at.
 */
#include "tests/cashbook/entryformfixture.h"

#include "cashbook/base/cashbooktables.h"
#include "cashbook/records/recordcolumns.h"
#include "cashbook/subjects/selectmoneytypeform.h"
#include "core/sqlfunctions.h"
#include "frame/data/kxquery.h"
#include "frame/forms/kxformevents.h"
#include "platform/db/datasets/fieldtypes.h"
#include "platform/db/datasets/updatesql.h"

#include <QLineEdit>

namespace kx::test {
namespace {

// One column of the record table: its name, a type letter that NewField turns into a field class,
// and a text size, where 0 leaves the field's own size.
struct TColumn {
    const char* Name;
    char Type; // S text, D date, F number
    int Size;
};

// KX_INTO_OUT_MONEY_TABLE as the list's query holds it.
const TColumn kColumns[] = {
    {"MONEY_RECORD_ID", 'S', 16},
    {"MONEY_ID", 'S', 16},
    {"MONEY_TYPE_ID", 'S', 16},
    {"MONEY_ACCOUNT_ID", 'S', 16},
    {"MONEY_DATE", 'D', 0},
    {"MONEY_INTO_NUMBER", 'F', 0},
    {"MONEY_OUT_NUMBER", 'F', 0},
    {"MONEY_DEPT_NAME", 'S', 20},
    {"MONEY_EMPLOYEE_NAME", 'S', 20},
    {"MONEY_DATE_FIELD1", 'D', 0},
    {"MONEY_DATE_FIELD2", 'D', 0},
    {"MONEY_TEXT_FIELD1", 'S', 50},
    {"MONEY_TEXT_FIELD2", 'S', 50},
    {"MONEY_TEXT_FIELD3", 'S', 50},
    {"MONEY_TEXT_FIELD4", 'S', 50},
    {"MONEY_TEXT_FIELD5", 'S', 50},
    {"MONEY_TEXT_FIELD6", 'S', 160},
    {"MONEY_TEXT_FIELD7", 'S', 160},
    {"MONEY_TEXT_NOTE", 'S', 160},
    {"MONEY_NUMBER_FIELD1", 'F', 0},
    {"MONEY_NUMBER_FIELD2", 'F', 0},
    {"MONEY_NUMBER_FIELD3", 'F', 0},
    {"STATUS", 'S', 10},
    {"VERIFY_NAME", 'S', 20},
    {"VERIFY_DATE", 'D', 0},
    {"EDIT_NAME", 'S', 20},
    {"CREATE_NAME", 'S', 20},
    {"EDIT_DATE", 'D', 0},
    {"CREATE_DATE", 'D', 0},
};

// Any letter other than D or F, S included, gives a string field; each field is parented to owner,
// so it lives as long as the fixture's owner widget.
db::TField* NewField(QObject* owner, char type) {
    switch (type) {
    case 'D':
        return new db::TDateField(owner);
    case 'F':
        return new db::TFloatField(owner);
    default:
        return new db::TStringField(owner);
    }
}

// Adds a lookup field named after the name column that shows, for each list row, the name of the
// table row whose key equals the row's key. The names query is opened here, before the list itself
// is opened.
void AddLookup(QObject* owner, TKXQuery* list, const QString& name, const QString& key,
               const QString& table) {
    auto* names = new db::TQuery(owner);
    names->SetDatabaseName(kDatabaseName);
    names->SQL().SetText("SELECT " + key + "," + name + " FROM " + table);
    names->Open();
    auto* field = new db::TStringField(owner);
    field->SetFieldName(name);
    field->SetFieldKind(db::fkLookup);
    field->SetSize(50);
    field->SetLookupDataSet(names);
    field->SetKeyFields(key);
    field->SetLookupKeyFields(key);
    field->SetLookupResultField(name);
    field->SetDataSet(list);
}

// Writes one "column = :column" line per column, with a comma after each but the last: {"A", "B"}
// gives "  A = :A," and "  B = :B".
QStringList Assignments(const QStringList& columns) {
    QStringList lines;
    for (const QString& column : columns)
        lines.append("  " + column + " = :" + column + (column == columns.last() ? "" : ","));
    return lines;
}

// Modify and delete find the row by the OLD_ values of its three key columns, so a row whose
// number or subject changed during the edit is still found.
const QStringList kKeyWhere = {"where", "  MONEY_RECORD_ID = :OLD_MONEY_RECORD_ID and",
                               "  MONEY_ID = :OLD_MONEY_ID and",
                               "  MONEY_TYPE_ID = :OLD_MONEY_TYPE_ID"};

} // namespace

EntryFormTest::EntryFormTest() {
    AppNumberingMode = 1;
    AppUserId = "0001";
    // Two subjects under G001 with three children between them, and two fund accounts; ORDER_ID
    // sets the order among siblings.
    Exec({"INSERT INTO KX_MONEY_INTO_OUT_TYPE_TABLE (MONEY_TYPE_ID, PRIOR_ID, MONEY_TYPE_NAME, "
          "ORDER_ID) VALUES ('001', 'G001', '收入', 1), ('001001', '001', '销售', 1), "
          "('001002', '001', '利息', 2), ('002', 'G001', '支出', 2), ('002001', '002', '工资', 1)",
          "INSERT INTO KX_MONEY_ACCOUNT_TABLE (MONEY_ACCOUNT_ID, PRIOR_ID, MONEY_ACCOUNT_NAME, "
          "ORDER_ID) VALUES ('001', 'G001', '现金', 1), ('002', 'G001', '工商银行', 2)"});
    // The slot rows must exist before slots_ is opened over them below.
    cashbook::SeedDefaultFieldSlots();

    slots_ = new TKXQuery(&owner_);
    slots_->SetDatabaseName(kDatabaseName);
    slots_->SQL().SetText("SELECT  *  FROM  SYS_MONEY_FIELD_TABLE  ORDER BY FIELD_ORDER");
    slots_->OpenQuery();

    list_ = new TKXQuery(&owner_);
    list_->setObjectName("Query");
    list_->SetDatabaseName(kDatabaseName);
    list_->SetCachedUpdates(true);
    list_->SetTableName("KX_INTO_OUT_MONEY_TABLE");
    list_->SQL().SetText("SELECT * FROM KX_INTO_OUT_MONEY_TABLE  ORDER BY MONEY_DATE,MONEY_ID");
    QStringList columns;
    // Every column becomes a declared field before the list is opened, and its name is kept in
    // columns, in table order, for the statements below.
    for (const TColumn& column : kColumns) {
        db::TField* field = NewField(&owner_, column.Type);
        field->SetFieldName(column.Name);
        // Only text columns carry a size; date and number fields keep their own.
        if (column.Size > 0)
            field->SetSize(column.Size);
        field->SetDataSet(list_);
        columns.append(column.Name);
    }
    // The lookups come after the record columns and are not in columns, so no write statement
    // names them.
    AddLookup(&owner_, list_, "MONEY_ACCOUNT_NAME", "MONEY_ACCOUNT_ID", "KX_MONEY_ACCOUNT_TABLE");
    AddLookup(&owner_, list_, "MONEY_TYPE_NAME", "MONEY_TYPE_ID", "KX_MONEY_INTO_OUT_TYPE_TABLE");

    // The insert names every column and binds a parameter of the same name in the same position,
    // e.g. MONEY_ID with :MONEY_ID.
    update_ = new db::TUpdateSQL(&owner_);
    QStringList parameters;
    for (const QString& column : columns)
        parameters.append(':' + column);
    update_->InsertSQL().SetLines({"insert into KX_INTO_OUT_MONEY_TABLE",
                                   "  (" + columns.join(", ") + ")", "values",
                                   "  (" + parameters.join(", ") + ")"});
    // Modify sets every column, the keys included, then finds the row by its old keys.
    update_->ModifySQL().SetLines(QStringList{"update KX_INTO_OUT_MONEY_TABLE", "set"} +
                                  Assignments(columns) + kKeyWhere);
    update_->DeleteSQL().SetLines(QStringList{"delete from KX_INTO_OUT_MONEY_TABLE"} + kKeyWhere);
    // A second update object whose modify writes only the keys, the status and the verifier's name
    // and date; it has no insert or delete.
    statusUpdate_ = new db::TUpdateSQL(&owner_);
    statusUpdate_->ModifySQL().SetLines(QStringList{"update KX_INTO_OUT_MONEY_TABLE", "set"} +
                                        Assignments({"MONEY_RECORD_ID", "MONEY_ID", "MONEY_TYPE_ID",
                                                     "STATUS", "VERIFY_NAME", "VERIFY_DATE"}) +
                                        kKeyWhere);
    // Only update_ is attached to the list; statusUpdate_ reaches the window through ShowEditor.
    list_->SetUpdateObject(update_);

    TFieldsDataArray rules;
    TSortChoices sort;
    // The rules array is sized to 38 entries before BuildListColumns fills it from the slot rows;
    // the same call fills printFields_ and a sort choice that is then dropped.
    rules.SetLength(38);
    BuildListColumns(ReadFieldSlots(*slots_), false, rules, printFields_, sort);
    list_->SetFieldsData(rules);
    list_->ActiveStatus = true;
    list_->SetStatusEditValue("未审核");
    list_->YearMonthPrefix = "200703";
    list_->UserName = AppUserName;
    list_->Today = AppToday;
    list_->SetEditData({{"EDIT_NAME", "", AppUserName}, {"EDIT_DATE", "", AppToday}});
    // One subject picker serves every window the fixture shows.
    subjectPicker_ = std::make_unique<TSelectMoneyTypeForm>();
}

// The window is destroyed first and deferred deletions run at once, so objects queued with
// deleteLater go while the list, the update objects and the picker still exist.
EntryFormTest::~EntryFormTest() {
    form_.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Closing before opening makes the list read the table afresh, so rows written straight into the
// database show up.
void EntryFormTest::OpenList() {
    list_->CloseQuery();
    list_->OpenQuery();
}

// Opens the list if it is closed, replaces any window shown before, and sets the window's fields
// as the list would. autoRecordNumber_ is read here, so a test sets it before calling. If the
// window does not become active, the test fails but the window is still returned.
cashbook::TEditIntoOutMoneyForm* EntryFormTest::ShowEditor(bool adding, const QString& subjectId,
                                                           const QString& subjectName) {
    if (!list_->Active())
        OpenList();
    form_.reset(TKXFormEvents::Create<cashbook::TEditIntoOutMoneyForm>(nullptr));
    form_->ListQuery = list_;
    form_->Rights.Add = true;
    form_->Rights.Verify = true;
    form_->Rights.Print = true;
    form_->PrintFields = printFields_;
    form_->FieldQuery = slots_;
    form_->SubjectPicker = subjectPicker_.get();
    form_->SubjectId = subjectId;
    form_->SubjectName = subjectName;
    form_->AutoRecordNumber = autoRecordNumber_;
    form_->ListUpdateSQL = update_;
    form_->StatusUpdateSQL = statusUpdate_;
    form_->OpenAdding = adding;
    EXPECT_TRUE(ShowActive(*form_));
    return form_.get();
}

// The action runs on the dialog first; OK is pressed only if the dialog is still a visible
// QDialog, so an action that closed it is not accepted twice.
void EntryFormTest::ChooseInNextModal(std::function<void(QWidget*)> action) {
    OnNextModal([action](QWidget* dialog) {
        action(dialog);
        if (auto* modal = qobject_cast<QDialog*>(dialog); modal && modal->isVisible())
            modal->accept();
    });
}

// If the next modal is not the subject picker, the assertion ends only this inner handler, and
// ChooseInNextModal still accepts the dialog.
void EntryFormTest::PickSubjectNext(const QString& id, const QString& name) {
    ChooseInNextModal([id, name](QWidget* dialog) {
        auto* picker = qobject_cast<TSelectMoneyTypeForm*>(dialog);
        ASSERT_NE(picker, nullptr);
        picker->SelectedID = id;
        picker->SelectedName = name;
    });
}

// Every record is dated 2007-03-02 with 100 in and 40 out; each value passes through QuotedStr.
void EntryFormTest::AddRecord(const QString& recordId, const QString& moneyId,
                              const QString& subjectId, const QString& status,
                              const QString& accountId) {
    Exec({QString("INSERT INTO KX_INTO_OUT_MONEY_TABLE (MONEY_RECORD_ID, MONEY_ID, "
                  "MONEY_TYPE_ID, MONEY_ACCOUNT_ID, MONEY_DATE, MONEY_INTO_NUMBER, "
                  "MONEY_OUT_NUMBER, STATUS) VALUES (%1, %2, %3, %4, '2007-03-02', 100, 40, %5)")
              .arg(QuotedStr(recordId), QuotedStr(moneyId), QuotedStr(subjectId),
                   QuotedStr(accountId), QuotedStr(status))});
}

QString EntryFormTest::Value(const QString& sql) {
    return GetSqlFirstValue(kDatabaseName, sql);
}

// One string for all records, month ledger rows and day ledger rows, joined with ';'. The nullable
// record columns are wrapped in ifnull so an empty one still gives a line. A NULL in any other
// column makes that row's || result NULL, and group_concat leaves it out.
QString EntryFormTest::Everything() {
    return Value("SELECT group_concat(r, ';') FROM (SELECT MONEY_RECORD_ID||'/'||MONEY_ID||'/'||"
                 "MONEY_TYPE_ID||'/'||ifnull(MONEY_ACCOUNT_ID,'')||'/'||ifnull(MONEY_DATE,'')||"
                 "'/'||ifnull(MONEY_INTO_NUMBER,'')||'/'||STATUS||'/'||ifnull(VERIFY_NAME,'') "
                 "AS r FROM KX_INTO_OUT_MONEY_TABLE UNION ALL SELECT MONEY_MONTH||'/'||"
                 "MONEY_ACCOUNT_ID||'/'||TODAY_MONTH_MONEY FROM KX_MONEY_MONTH_TABLE UNION ALL "
                 "SELECT MONEY_DAY_DATE||'/'||MONEY_ACCOUNT_ID||'/'||TODAY_DAY_MONEY FROM "
                 "KX_MONEY_DAY_TABLE)");
}

// The control's text is selected and deleted before typing, so the typed text replaces it. The
// control must be a QLineEdit, and an unknown name fails the test.
void EntryFormTest::Type(const QString& controlName, const QString& text) {
    QWidget* control = form_->FieldControl(controlName);
    ASSERT_NE(control, nullptr) << controlName.toStdString();
    FocusOn(control);
    qobject_cast<QLineEdit*>(control)->selectAll();
    QTest::keyClick(control, Qt::Key_Delete);
    TypeText(control, text);
}

void EntryFormTest::Press(Qt::Key key) {
    PressKey(form_.get(), key);
}

} // namespace kx::test
