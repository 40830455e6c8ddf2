/*
 * Tests a query class against a fixture database that seeds money records and subjects, builds
 * queries with NewQuery, MoneyQuery or SubjectQuery, collects every message shown to the user in
 * messages_, and reads the stored rows back with Value, Column and Exec. Most tests follow one
 * order: seed rows, build a query, set its properties, OpenQuery, act, then compare the messages,
 * the list and the stored rows. The cases cover status locks on a record and on detail rows under
 * a master, one-shot flags, the verification stamp, deletes that take detail rows along and roll
 * back on failure, child queries, field rules and saved grid layouts, handler order, a reading
 * stopped by the user, footer totals, and a refusal thrown while a query is destroyed.
 */
#include "frame/data/kxquery.h"

#include "core/exceptionhandler.h"
#include "core/sqlfunctions.h"
#include "platform/db/database/longread.h"
#include "platform/db/datasets/datasource.h"
#include "platform/db/datasets/field.h"
#include "platform/db/datasets/fieldtypes.h"
#include "platform/sys/exception.h"
#include "platform/ui/application.h"
#include "tests/frame/kxqueryfixture.h"
#include "tests/support/longreadcheck.h"

#include <QCoreApplication>
#include <QScopeGuard>

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

namespace kx {
namespace {

using test::KXQueryTest;
using test::TestListGrid;

// Locking status shared by the lists and the stored STATUS, so both hold exactly the same text.
const QString kVerified = QStringLiteral("已审核");

// Two lists reach the same lock: the end list names the locking status, while the edit list names
// the only editable one, which the stored status is not. The expected texts differ only in blanks,
// and the comparison checks them character by character.
TEST_F(KXQueryTest, OwnStatusLocksEditAndDelete) {
    const struct {
        bool endList;
        const char* editText;
        const char* deleteText;
    } cases[] = {
        {false, "状态为： “ 已审核 ”  的记录不能编辑", "状态为： “ 已审核 ”   的记录不能删除"},
        {true, "状态为： “ 已审核 ”  的记录不能编辑", "状态为：  “ 已审核 ”   的记录不能删除"},
    };
    AddMoneyRecord("1", "200703000001", "001", 10, kVerified);
    for (const auto& c : cases) {
        // Cleared on every case, so each case's expected list holds only its own two refusals.
        messages_.Clear();
        TKXQuery* query = NewQuery("KX_INTO_OUT_MONEY_TABLE", {"STATUS"}, {"MONEY_RECORD_ID"});
        // Turns the status check on; the next test shows that with it off a listed status does not
        // lock.
        query->ActiveStatus = true;
        if (c.endList)
            query->SetStatusEditEndValue(kVerified);
        else
            query->SetStatusEditValue("未审核");
        query->OpenQuery();
        EXPECT_THROW(query->EditRecord(), EAbort);
        // The refused edit leaves the query browsing rather than half in edit.
        EXPECT_EQ(query->State(), db::dsBrowse);
        EXPECT_THROW(query->DeleteRecord(), EAbort);
        EXPECT_EQ(messages_.Texts(), QStringList({c.editText, c.deleteText}));
        // Neither the list nor the table loses the row: the refused delete removes nothing.
        EXPECT_EQ(query->RecordCount(), 1);
    }
    EXPECT_EQ(Value("SELECT COUNT(*) FROM KX_INTO_OUT_MONEY_TABLE"), "1");
}

// The first query only sees record 1, whose status is empty, so it edits and deletes freely. The
// second query has a list but ActiveStatus off, so the verified record 2 edits without a message.
TEST_F(KXQueryTest, NoLockForAnEmptyStatusOrWithoutLists) {
    AddMoneyRecord("1", "200703000001", "001", 10, "");
    AddMoneyRecord("2", "200703000002", "001", 10, kVerified);
    TKXQuery* locked = MoneyQuery();
    locked->SQL().SetText("SELECT * FROM KX_INTO_OUT_MONEY_TABLE WHERE MONEY_RECORD_ID = '1'");
    locked->OpenQuery();
    locked->EditRecord();
    locked->CancelRecord();
    locked->DeleteRecord();
    TKXQuery* open = MoneyQuery();
    open->SetStatusEditValue("未审核");
    open->ActiveStatus = false;
    open->OpenQuery();
    open->EditRecord();
    open->CancelRecord();
    // The only message is the delete confirmation, answered yes by default, and the count shows
    // record 1 gone.
    EXPECT_EQ(messages_.Texts(), QStringList{"请确认是否删除 ?"});
    EXPECT_EQ(Value("SELECT COUNT(*) FROM KX_INTO_OUT_MONEY_TABLE"), "1");
}

// The master's status locks appending, editing and deleting in a detail bound to it. A non-empty
// StatusMsg names the record in the message, and an empty one gives the master-record wording
// instead.
TEST_F(KXQueryTest, MasterStatusLocksTheDetailRows) {
    // Stored with a blank on each side, while the lists get kVerified without them; every case
    // still locks.
    const QString verified = " 已审核 ";
    const struct {
        char operation; // Insert, Edit, Delete
        bool endList;
        const char* statusMsg;
        const char* text;
    } cases[] = {
        {'I', true, "凭证", "凭证的状态是 “已审核 ” , 不能增加新的记录"},
        {'I', true, "", "主档纪录状态为：  “已审核 ”  的从档不能增加新记录"},
        {'I', false, "凭证", "凭证的状态是 “ 已审核 ” , 不能增加新的记录"},
        {'I', false, "", "主档纪录状态为： “ 已审核 ”的从档不能增加新记录"},
        {'E', true, "凭证", "凭证的状态是 “已审核 ” , 不能修改记录"},
        {'E', true, "", "主档纪录状态为：  “已审核 ”  的记录不能编辑"},
        {'E', false, "凭证", "凭证的状态是 “ 已审核 ” , 不能修改记录"},
        {'E', false, "", "主档纪录状态为： “ 已审核 ”的记录不能编辑"},
        {'D', true, "凭证", "凭证的状态是 “ 已审核 ” , 该记录不能删除"},
        {'D', false, "", "主档纪录状态为： “ 已审核 ”   的记录不能删除"},
    };
    AddMoneyRecord("1", "200703000001", "001", 10, verified);
    AddSubject("001001", "001", "销售", 1);
    for (const auto& c : cases) {
        messages_.Clear();
        TKXQuery* master = NewQuery("KX_INTO_OUT_MONEY_TABLE", {"STATUS"}, {"MONEY_RECORD_ID"});
        master->ActiveStatus = true;
        if (c.endList)
            master->SetStatusEditEndValue(kVerified);
        else
            master->SetStatusEditValue("未审核");
        master->OpenQuery();
        // The detail's group "001" holds exactly the one subject added below, so RecordCount stays
        // 1 when nothing is taken.
        TKXQuery* detail = SubjectQuery("001");
        // Binds the detail to the master, so each detail action checks the master's current status
        // first.
        detail->SetQyMaster(master);
        detail->StatusMsg = c.statusMsg;
        detail->OpenQuery();
        if (c.operation == 'I')
            EXPECT_THROW(detail->AppendRecord(), EAbort);
        else if (c.operation == 'E')
            EXPECT_THROW(detail->EditRecord(), EAbort);
        else
            EXPECT_THROW(detail->DeleteRecord(), EAbort);
        // The operation letter and StatusMsg tag a failing case in the output.
        EXPECT_EQ(messages_.Texts(), QStringList{c.text}) << c.operation << c.statusMsg;
        EXPECT_EQ(detail->State(), db::dsBrowse);
        EXPECT_EQ(detail->RecordCount(), 1);
    }
}

// With no master row there is nothing for a new detail row to belong to, so the append is aborted
// with its own message.
TEST_F(KXQueryTest, DetailOfAnEmptyMasterTakesNoRows) {
    TKXQuery* master = MoneyQuery();
    master->OpenQuery();
    TKXQuery* detail = SubjectQuery("001");
    detail->SetQyMaster(master);
    detail->OpenQuery();
    EXPECT_THROW(detail->AppendRecord(), EAbort);
    EXPECT_EQ(messages_.Texts(), QStringList{"主数据库页面没有数据纪录，从数据页面不能有新的纪录"});
}

// NotEdit skips the edit values for one EditRecord and then resets itself; NoDeleteConfirm skips
// the question for one delete.
TEST_F(KXQueryTest, OneShotsSkipTheEditValuesAndTheQuestionOnce) {
    AddMoneyRecord("1", "200703000001", "001", 10, "未审核");
    AddMoneyRecord("2", "200703000002", "001", 20, "未审核");
    TKXQuery* query = MoneyQuery();
    query->OpenQuery();
    query->NotEdit = true;
    query->EditRecord();
    // Still the empty edit name the record was stored with, because the edit values were skipped.
    EXPECT_EQ(query->FieldByName("EDIT_NAME")->AsString(), "");
    EXPECT_FALSE(query->NotEdit);
    query->CancelRecord();
    query->EditRecord();
    // The second edit fills the edit name with the fixture's user.
    EXPECT_EQ(query->FieldByName("EDIT_NAME")->AsString(), "张三");
    // Starting an edit keeps one old value per field.
    EXPECT_EQ(query->OldValues.size(), query->FieldCount());
    query->CancelRecord();

    query->NoDeleteConfirm = true;
    // Deletes record 1 without asking: no message, and Saved is set.
    query->DeleteRecord();
    EXPECT_TRUE(messages_.Texts().isEmpty());
    EXPECT_TRUE(query->Saved);
    // The user now answers no, so the confirmed delete is aborted, record 2 stays and Saved is
    // cleared.
    messages_.answer = false;
    EXPECT_THROW(query->DeleteRecord(), EAbort);
    EXPECT_EQ(messages_.Texts(), QStringList{"请确认是否删除 ?"});
    EXPECT_FALSE(query->Saved);
    EXPECT_EQ(query->RecordCount(), 1);
    EXPECT_EQ(Column("SELECT MONEY_RECORD_ID FROM KX_INTO_OUT_MONEY_TABLE"), QStringList{"2"});
}

// SetVerifyStatus writes a status through an edit that passes the locks, and stamps the verifier
// and date.
TEST_F(KXQueryTest, VerifyStampPassesTheLocksAndWritesTheVerifier) {
    AddMoneyRecord("1", "200703000001", "001", 10, "未审核");
    TKXQuery* query = MoneyQuery();
    // On a closed query the call does nothing; the later comparisons would fail otherwise.
    query->SetVerifyStatus(kVerified); // closed: nothing
    query->OpenQuery();
    query->SetVerifyStatus(kVerified);
    // The edit name is filled as well, as an ordinary edit fills it.
    EXPECT_EQ(Column("SELECT STATUS || '/' || VERIFY_NAME || '/' || VERIFY_DATE || '/' || "
                     "EDIT_NAME FROM KX_INTO_OUT_MONEY_TABLE"),
              QStringList{"已审核/李四/2007-03-06/张三"});
    // The flag that let the stamp pass the locks is cleared again, so the following EditRecord
    // meets the lock.
    EXPECT_FALSE(query->InternalEdit);
    EXPECT_THROW(query->EditRecord(), EAbort);
    // A stamp still gets through although the record is now locked for editing.
    query->SetVerifyStatus("未审核");
    EXPECT_EQ(Value("SELECT STATUS FROM KX_INTO_OUT_MONEY_TABLE"), "未审核");
    EXPECT_EQ(query->State(), db::dsBrowse);

    Exec("DELETE FROM KX_INTO_OUT_MONEY_TABLE");
    query->CloseQuery();
    query->OpenQuery();
    query->SetVerifyStatus(kVerified); // empty: nothing
    // The only message is the one from the refused EditRecord above; the stamp on the empty list
    // adds none.
    EXPECT_EQ(messages_.Texts(), QStringList{"状态为： “ 已审核 ”  的记录不能编辑"});
}

// A subject with its records as detail rows.
class DetailDeleteTest : public KXQueryTest {
protected:
    // Subject 001 owns records 1 and 2, subject 002 owns record 3. DetailTable and KeyValue make a
    // subject's delete also remove the records whose MONEY_TYPE_ID matches, and DetailDError names
    // those records in failure messages.
    void SetUp() override {
        AddSubject("001", "G001", "收入", 1);
        AddSubject("002", "G001", "支出", 2);
        AddMoneyRecord("1", "200703000001", "001", 10, "");
        AddMoneyRecord("2", "200703000002", "001", 20, "");
        AddMoneyRecord("3", "200703000003", "002", 30, "");
        subjects_ = SubjectQuery("G001");
        subjects_->DetailTable = "KX_INTO_OUT_MONEY_TABLE";
        subjects_->KeyValue = "MONEY_TYPE_ID";
        subjects_->DetailDError = "借贷记录";
        subjects_->OpenQuery();
    }

    // Subject ids then record ids, each sorted, so one comparison covers both tables.
    QStringList Stored() {
        return Column("SELECT MONEY_TYPE_ID FROM KX_MONEY_INTO_OUT_TYPE_TABLE ORDER BY 1") +
               Column("SELECT MONEY_RECORD_ID FROM KX_INTO_OUT_MONEY_TABLE ORDER BY 1");
    }

    TKXQuery* subjects_ = nullptr;
};

// Deleting subject 001 takes records 1 and 2 with it and leaves subject 002 with record 3.
TEST_F(DetailDeleteTest, DetailRowsGoWithTheirRow) {
    subjects_->DeleteRecord();
    EXPECT_EQ(Stored(), QStringList({"002", "3"}));
    EXPECT_EQ(subjects_->RecordCount(), 1);
    EXPECT_TRUE(subjects_->Saved);
}

// BeforeDelete runs while the subject and its detail rows are all still stored: "1 2" for subject
// 001 with two records, "1 1" for 002 with one. Afterwards both counts are zero.
TEST_F(DetailDeleteTest, WindowSeesTheRowAndItsDetailRowsUntilTheRowLeavesTheList) {
    // By the key of the update statements, and without a table name through
    // the cached delete.
    const struct {
        bool byKey;
        const char* id;
        const char* seen; // stored rows, detail rows
    } cases[] = {{true, "001", "1 2"}, {false, "002", "1 1"}};
    // Returns the subject's count and its records' count joined by a blank, for example "1 2".
    const auto storedAndDetails = [this](const QString& id) {
        return Value("SELECT COUNT(*) FROM KX_MONEY_INTO_OUT_TYPE_TABLE WHERE MONEY_TYPE_ID = " +
                     QuotedStr(id)) +
               ' ' +
               Value("SELECT COUNT(*) FROM KX_INTO_OUT_MONEY_TABLE WHERE MONEY_TYPE_ID = " +
                     QuotedStr(id));
    };
    QString seen;
    subjects_->BeforeDelete = [&](db::TDataSet* dataSet) {
        seen = storedAndDetails(dataSet->FieldByName("MONEY_TYPE_ID")->AsString());
    };
    for (const auto& c : cases) {
        if (!c.byKey) {
            subjects_->CloseQuery();
            subjects_->SetTableName(QString());
            subjects_->SQL().SetText("SELECT * FROM KX_MONEY_INTO_OUT_TYPE_TABLE");
            subjects_->OpenQuery();
        }
        // After the first case deleted 001, First lands on 002; the assert stops a case that would
        // delete the wrong row.
        subjects_->First();
        ASSERT_EQ(subjects_->FieldByName("MONEY_TYPE_ID")->AsString(), c.id);
        subjects_->DeleteRecord();
        EXPECT_EQ(seen, QString(c.seen)) << c.id;
        EXPECT_EQ(storedAndDetails(c.id), "0 0") << c.id;
        EXPECT_TRUE(subjects_->Saved);
    }
    EXPECT_TRUE(subjects_->IsEmpty());
}

// Quotes, backslashes, wildcards, a second statement, Chinese and a trailing
// blank are a key's own characters: the delete by key and the delete of the
// detail rows take that row and its records, and nothing else.
TEST_F(DetailDeleteTest, AwkwardKeysDeleteTheirOwnRowsOnly) {
    // Pairs like the doubled quote, the wildcard key next to a key it would match as a pattern,
    // and the trailing blank next to the bare word catch a delete that reaches a neighbour.
    const QStringList keys = {"O'Neil",           "O''Neil", "a\\b",  "5%_x", "5abx",
                              "1';DELETE FROM T", "科目'甲", "tail ", "tail"};
    for (int i = 0; i < keys.size(); ++i) {
        AddSubject(keys[i], "G001", QString::number(i), i + 3);
        // Each key gets one record, with id i + 10 and sort order i + 3.
        AddMoneyRecord(QString::number(i + 10), QString::number(i + 10), keys[i], 1, "");
    }
    subjects_->CloseQuery();
    subjects_->OpenQuery();
    // Start from everything stored; after each delete only that key and its record leave the
    // expected list, so any extra row removed breaks the comparison.
    QStringList left = Stored();
    for (int i = 0; i < keys.size(); ++i) {
        ASSERT_TRUE(subjects_->Locate("MONEY_TYPE_ID", keys[i])) << keys[i].toStdString();
        subjects_->DeleteRecord();
        left.removeOne(keys[i]);
        left.removeOne(QString::number(i + 10));
        EXPECT_EQ(Stored(), left) << keys[i].toStdString();
    }
    EXPECT_EQ(Stored(), QStringList({"001", "002", "1", "2", "3"}));
    EXPECT_EQ(subjects_->RecordCount(), 2);
}

// Three failures: a trigger refusing the subject delete, a missing detail table, and an empty
// KeyValue. Each time the question is asked, the failure is reported, both tables keep all rows
// and the list is as it was before the delete.
TEST_F(DetailDeleteTest, NothingIsDeletedWhenAnyPartFails) {
    const struct {
        const char* detailTable;
        const char* keyValue;
        bool lockStoredRow;
        const char* message;
    } cases[] = {
        {"KX_INTO_OUT_MONEY_TABLE", "MONEY_TYPE_ID", true, "数据删除过程发生错误"},
        {"KX_NO_SUCH_TABLE", "MONEY_TYPE_ID", false, "借贷记录删除过程发生错误"},
        {"KX_INTO_OUT_MONEY_TABLE", "", false, "没有KeyValue 属性"},
    };
    // A saved edit of another row stays in the list the failure leaves.
    subjects_->Last();
    // Posted before the failures, so the test also checks that the rollback keeps this saved
    // change.
    subjects_->EditRecord();
    subjects_->FieldByName("MONEY_TYPE_NAME")->SetAsString("支出费用");
    subjects_->PostRecord();
    for (const auto& c : cases) {
        messages_.Clear();
        // The trigger makes the database abort the subject's delete, so the detail delete has to
        // be undone with it, as Stored shows.
        if (c.lockStoredRow)
            Exec("CREATE TRIGGER KEEP_SUBJECTS BEFORE DELETE ON KX_MONEY_INTO_OUT_TYPE_TABLE "
                 "BEGIN SELECT RAISE(ABORT, 'kept'); END");
        subjects_->DetailTable = c.detailTable;
        subjects_->KeyValue = c.keyValue;
        subjects_->First();
        EXPECT_THROW(subjects_->DeleteRecord(), EAbort);
        EXPECT_EQ(messages_.Texts(), QStringList({"请确认是否删除 ?", c.message}));
        EXPECT_EQ(Stored(), QStringList({"001", "002", "1", "2", "3"}));
        EXPECT_EQ(subjects_->RecordCount(), 2);
        EXPECT_EQ(subjects_->FieldByName("MONEY_TYPE_ID")->AsString(), "001");
        EXPECT_EQ(subjects_->Lookup("MONEY_TYPE_ID", "002", "MONEY_TYPE_NAME").toString(),
                  "支出费用");
        EXPECT_FALSE(subjects_->Saved);
        // Dropped here so later cases fail only by their own cause.
        if (c.lockStoredRow)
            Exec("DROP TRIGGER KEEP_SUBJECTS");
    }
}

// A child query over the money records, re-opened on every row.
class KXQueryChildTest : public KXQueryTest {
protected:
    // The child's first value at each record, "-" where it finds no row.
    QStringList ChildValuePerRecord(const QString& baseSelect,
                                    const std::vector<TQueryChildOpen::TFieldName>& links) {
        // A plain query parented on the window and pointed at the test database becomes the child.
        auto* child = new db::TQuery(&window_);
        child->SetDatabaseName(kDatabaseName);
        TKXQuery* query = MoneyQuery();
        // Copied over the start of Links, which must already hold at least as many entries as
        // given.
        std::copy(links.begin(), links.end(), query->ChildOpen.Links.begin());
        query->ChildOpen.BaseSelect = baseSelect;
        query->ChildOpen.Child = child;
        query->ChildOpen.Active = true;
        query->OpenQuery();
        QStringList values;
        // Steps through every record and reads the child's first value there, giving "-" when the
        // child is empty.
        for (; !query->Eof(); query->Next())
            values.append(child->IsEmpty() ? "-" : child->Fields()[0]->AsString());
        return values;
    }
};

// The quoted key "00'1" still finds its subject, and record 3's type "009" has no subject, so it
// gives "-".
TEST_F(KXQueryChildTest, FollowsTheCurrentRow) {
    AddSubject("00'1", "G001", "收入", 1);
    AddSubject("002", "G001", "支出", 2);
    AddMoneyRecord("1", "200703000001", "00'1", 10, "");
    AddMoneyRecord("2", "200703000002", "002", 10, "");
    AddMoneyRecord("3", "200703000003", "009", 10, "");
    EXPECT_EQ(ChildValuePerRecord("SELECT MONEY_TYPE_NAME FROM KX_MONEY_INTO_OUT_TYPE_TABLE WHERE ",
                                  {{"MONEY_TYPE_ID", "MONEY_TYPE_ID", "C"}}),
              QStringList({"收入", "支出", "-"}));
}

// Numbers and dates are bound, so that an empty amount finds nothing
// instead of making the child's SQL fail.
TEST_F(KXQueryChildTest, BindsNumbersAndDates) {
    AddMoneyRecord("1", "200703000001", "001", 10, "");
    AddMoneyRecord("2", "200703000002", "001", 10.5, "");
    AddMoneyRecord("3", "200703000003", "001", 10, "");
    AddMoneyRecord("4", "200703000004", "001", 10, "");
    AddMoneyRecord("5", "200703000005", "001", 0, "");
    Exec(
        "UPDATE KX_INTO_OUT_MONEY_TABLE SET MONEY_DATE = '2007-03-02' WHERE MONEY_RECORD_ID = '3'");
    Exec("UPDATE KX_INTO_OUT_MONEY_TABLE SET MONEY_INTO_NUMBER = NULL WHERE MONEY_RECORD_ID = '5'");
    EXPECT_EQ(ChildValuePerRecord("SELECT COUNT(*) FROM KX_INTO_OUT_MONEY_TABLE WHERE ",
                                  {{"MONEY_INTO_NUMBER", "MONEY_INTO_NUMBER", "N"},
                                   {"MONEY_DATE", "MONEY_DATE", "D"}}),
              QStringList({"2", "1", "1", "2", "0"}));
    EXPECT_EQ(messages_.Texts(), QStringList());
}

// Rules set before opening reach the fields: width 30 on the note, and a hidden rule hides
// MONEY_RECORD_ID. The amount and date get their widths, format and label from the rules.
TEST_F(KXQueryTest, OpeningAppliesTheFieldRules) {
    AddMoneyRecord("1", "200703000001", "001", 10, "");
    TKXQuery* query = MoneyQuery();
    query->FieldsData()[4].DisplayWidth = 30;
    query->FieldsData()[5].DisplayWidth = -1;
    query->FieldsData()[5].Visible = false;
    query->OpenQuery();
    const db::TField* in = query->FieldByName("MONEY_INTO_NUMBER");
    EXPECT_EQ(in->DisplayWidth(), 13);
    EXPECT_EQ(in->DisplayFormat(), "0.########");
    EXPECT_EQ(in->DisplayLabel(), "借入金额");
    EXPECT_EQ(query->FieldByName("MONEY_DATE")->DisplayWidth(), 10);
    EXPECT_EQ(query->FieldByName("MONEY_TEXT_NOTE")->DisplayWidth(), 30);
    EXPECT_TRUE(query->FieldByName("STATUS")->Visible());
    EXPECT_FALSE(query->FieldByName("MONEY_RECORD_ID")->Visible());
    EXPECT_TRUE(query->FieldByName("MONEY_ID")->Visible());
}

// The saved rows give each field a saved width and place. The amount keeps its column despite its
// narrow width because its rule has a footer. The note is hidden and deleted from the saved rows,
// and a field absent from the layout is hidden.
TEST_F(KXQueryTest, OpeningAppliesTheUsersSavedLayout) {
    auto* grid = new TestListGrid(&window_);
    grid->Table = "SYS_MONEY_INTO_OUT_TABLE";
    grid->Rows = {{"MONEY_ID", "75", "2"},
                  {"MONEY_DATE", "10", "1"},
                  {"MONEY_INTO_NUMBER", "5", "3"},
                  {"MONEY_TEXT_NOTE", "6", "4"}};
    TKXQuery* query = MoneyQuery();
    query->FieldsData()[2].FooterValue = "@Sum";
    query->SetDBNGride(grid);
    query->OpenQuery();
    const TFieldsDataArray& rules = query->FieldsData();
    EXPECT_EQ(rules[0].DisplayWidth, 12);
    EXPECT_EQ(rules[1].DisplayWidth, 2);
    EXPECT_TRUE(rules[1].Visible);
    EXPECT_EQ(rules[2].DisplayWidth, 0); // too narrow, but a footer needs it
    EXPECT_TRUE(rules[2].Visible);
    EXPECT_FALSE(rules[4].Visible); // too narrow: hidden and forgotten
    EXPECT_FALSE(rules[3].Visible); // not in the layout
    EXPECT_EQ(grid->Deleted, QStringList{"MONEY_TEXT_NOTE"});
    EXPECT_TRUE(grid->LaidOut);
    // Recording is off while the grid is laid out, so the opened columns are not stored as the
    // user's choice; it is on afterwards.
    EXPECT_FALSE(grid->RecordingWhileLayingOut) << "the opened columns are not the user's";
    EXPECT_TRUE(grid->RecordingWidths);
    query->CloseQuery();
    // Closing the query undoes the layout flag.
    EXPECT_FALSE(grid->LaidOut);
}

// With KeepOrder the saved places 2 and 1 move AUTO_ID in front of NAME_ID. Here the fields exist
// before the opening.
TEST_F(KXQueryTest, SavedOrderMovesTheFields) {
    auto* grid = new TestListGrid(&window_);
    grid->Table = "SYS_MONEY_INTO_OUT_TABLE";
    grid->KeepOrder = true;
    grid->Rows = {{"NAME_ID", "80", "2"}, {"AUTO_ID", "80", "1"}};
    TKXQuery* query = NewQuery("SYS_ID_TABLE", {"NAME_ID", "AUTO_ID"}, {"NAME_ID"});
    for (const char* name : {"NAME_ID", "AUTO_ID"}) {
        db::TField* field = db::CreateField(db::ftString, query);
        field->SetFieldName(name);
        field->SetDataSet(query);
        TFieldsData rule;
        rule.FieldName = name;
        rule.Visible = true;
        query->FieldsData().Append(rule);
    }
    query->SetDBNGride(grid);
    query->OpenQuery();
    EXPECT_EQ(query->Fields()[0]->FieldName(), "AUTO_ID");
    EXPECT_EQ(query->Fields()[1]->FieldName(), "NAME_ID");
}

// The same reordering applied to fields that only come into being from the SQL when the query
// opens.
TEST_F(KXQueryTest, SavedOrderMovesFieldsMadeWhenTheQueryOpens) {
    auto* grid = new TestListGrid(&window_);
    grid->Table = "SYS_MONEY_INTO_OUT_TABLE";
    grid->KeepOrder = true;
    grid->Rows = {{"NAME_ID", "80", "2"}, {"AUTO_ID", "80", "1"}};
    TKXQuery* query = NewQuery("SYS_ID_TABLE", {"NAME_ID", "AUTO_ID"}, {"NAME_ID"});
    query->SQL().SetText("SELECT NAME_ID, AUTO_ID FROM SYS_ID_TABLE");
    for (const char* name : {"NAME_ID", "AUTO_ID"}) {
        TFieldsData rule;
        rule.FieldName = name;
        rule.Visible = true;
        query->FieldsData().Append(rule);
    }
    query->SetDBNGride(grid);
    query->OpenQuery();
    ASSERT_EQ(query->FieldCount(), 2);
    EXPECT_EQ(query->Fields()[0]->FieldName(), "AUTO_ID");
    EXPECT_EQ(query->Fields()[1]->FieldName(), "NAME_ID");
}

// Opening runs AfterOpen then AfterScroll. The locked record 1 aborts before BeforeEdit runs, so
// "edit" appears only for record 2.
TEST_F(KXQueryTest, WindowHandlersRunAfterTheQuerysOwnWork) {
    AddMoneyRecord("1", "200703000001", "001", 10, kVerified);
    AddMoneyRecord("2", "200703000002", "001", 10, "未审核");
    TKXQuery* query = MoneyQuery();
    QStringList calls;
    query->BeforeEdit = [&](db::TDataSet*) { calls.append("edit"); };
    query->AfterOpen = [&](db::TDataSet*) { calls.append("open"); };
    query->AfterScroll = [&](db::TDataSet*) { calls.append("scroll"); };
    query->BeforePost = [&](db::TDataSet*) { calls.append("post"); };
    query->OpenQuery();
    EXPECT_EQ(calls, QStringList({"open", "scroll"}));
    calls.clear();
    EXPECT_THROW(query->EditRecord(), EAbort); // the lock comes first
    query->Next();
    query->EditRecord();
    query->PostRecord();
    EXPECT_EQ(calls, QStringList({"scroll", "edit", "post"}));
}

// The user's "停止" is no failure: the opening ends without a message. The
// reading waits at its first look for a stop until the stop is asked for,
// so it is stopped while reading however fast it reads.
TEST_F(KXQueryTest, AReadingStoppedByTheUserEndsTheOpeningSilently) {
    // Five hundred rows, so the opening counts as a long reading.
    Exec("INSERT INTO KX_INTO_OUT_MONEY_TABLE (MONEY_RECORD_ID, MONEY_ID, MONEY_TYPE_ID) WITH "
         "RECURSIVE N(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM N WHERE I < 500) SELECT I, "
         "I, '001' FROM N");
    // A zero delay makes every reading count as long at once.
    test::SetLongReadAfter(std::chrono::milliseconds(0));
    // When the long read is waited on, the wait cancels it and spins until the reading has ended.
    db::SetLongReadWait([](db::TLongRead& read) {
        read.Cancel();
        while (!read.Finished())
            std::this_thread::yield();
    });
    // The reading's first stop check holds until the stop flag is set, so the cancel always lands
    // mid-read.
    test::SetLongReadCheck([](const std::atomic<bool>& stop, int) {
        while (!stop)
            std::this_thread::yield();
    });
    // Restores the hooks even when an expectation fails, with the delay set back to one hour.
    const auto restore = qScopeGuard([] {
        test::SetLongReadCheck({});
        db::SetLongReadWait({});
        test::SetLongReadAfter(std::chrono::hours(1));
    });
    TKXQuery* query = MoneyQuery();
    EXPECT_THROW(query->OpenQuery(), EAbort);
    EXPECT_FALSE(query->Active());
    EXPECT_EQ(messages_.Texts(), QStringList());
}

// Sum of MONEY_INTO_NUMBER and a record count. 10 + 20.5 = 30.5; appending 4.25 gives 34.75 over
// 3; a cancelled edit changes nothing; record 1 from 10 to 11 gives 35.75; deleting record 2
// (20.5) gives 15.25 over 2.
TEST_F(KXQueryTest, FootersFollowEveryStep) {
    AddMoneyRecord("1", "200703000001", "001", 10, "未审核");
    AddMoneyRecord("2", "200703000002", "001", 20.5, "未审核");
    auto* grid = new TestListGrid(&window_);
    TDBSum* sum = grid->Sums.SumCollection().Add();
    sum->SetFieldName("MONEY_INTO_NUMBER");
    TDBSum* count = grid->Sums.SumCollection().Add();
    count->SetGroupOperation(goCount);
    TKXQuery* query = MoneyQuery();
    grid->Sums.SetDataSet(query);
    grid->Sums.SetActive(true);
    query->SetDBNGride(grid);
    query->OpenQuery();
    EXPECT_EQ(sum->Value(), 30.5);
    int scans = 0;
    // Counts full recalculations only after the opening, which fills the sums itself.
    grid->Sums.OnRecalcAll = [&](TDBSumListProducer*) { ++scans; };

    query->AppendRecord();
    query->FieldByName("MONEY_DATE")->SetAsString("2007-03-05");
    query->FieldByName("MONEY_INTO_NUMBER")->SetAsFloat(4.25);
    query->PostRecord();
    EXPECT_EQ(sum->Value(), 34.75);
    EXPECT_EQ(count->Value(), 3);
    EXPECT_EQ(query->RecNo(), 3) << "the saved row stays current";

    query->First();
    query->EditRecord();
    query->FieldByName("MONEY_INTO_NUMBER")->SetAsFloat(100);
    query->CancelRecord();
    EXPECT_EQ(sum->Value(), 34.75);
    query->EditRecord();
    query->FieldByName("MONEY_INTO_NUMBER")->SetAsFloat(11);
    query->PostRecord();
    EXPECT_EQ(sum->Value(), 35.75);

    query->SetVerifyStatus(kVerified);
    // The stamp changes only the status, not the amount, so the sum stays.
    EXPECT_EQ(sum->Value(), 35.75);
    query->Next();
    query->DeleteRecord();
    EXPECT_EQ(sum->Value(), 15.25);
    EXPECT_EQ(count->Value(), 2);
    EXPECT_EQ(Value("SELECT SUM(MONEY_INTO_NUMBER) FROM KX_INTO_OUT_MONEY_TABLE"), "15.25");
    EXPECT_EQ(scans, 0) << "every step followed by its change, no row read again";

    // An amount past 15 digits is no decimal the footers can follow
    // exactly: they are read again, still on the saved row.
    query->EditRecord();
    query->FieldByName("MONEY_INTO_NUMBER")->SetAsFloat(1e20);
    query->PostRecord();
    EXPECT_EQ(scans, 1);
    EXPECT_DOUBLE_EQ(sum->Value(), 1e20);
    EXPECT_EQ(query->FieldByName("MONEY_INTO_NUMBER")->AsFloat(), 1e20);
}

// Closing a query tells its data sources and, through them, the grids and
// their totals; one of them refusing while the query is being destroyed
// must reach the user once, and not end the program.
TEST_F(KXQueryTest, ARefusalHeardAsTheQueryGoesIsToldOnceAfterwards) {
    AddMoneyRecord("1", "200703000001", "001", 10, "未审核");
    // Routes the exception to the application handler, which shows it through messages_; the guard
    // clears it again.
    ui::SetExceptionHandler(HandleApplicationException);
    const auto noHandler = qScopeGuard([] { ui::SetExceptionHandler({}); });
    TKXQuery* query = MoneyQuery();
    query->OpenQuery();
    int refusals = 0;
    db::TDataSource source;
    source.SetDataSet(query);
    source.OnStateChange = [&](db::TDataSource* sender) {
        if (sender->State() != db::dsInactive)
            return;
        ++refusals;
        throw EConvertError(QStringLiteral("所处理数据超出范围!"));
    };
    messages_.Clear();
    delete query;
    EXPECT_EQ(refusals, 1);
    EXPECT_EQ(source.DataSet(), nullptr);
    EXPECT_TRUE(messages_.Texts().isEmpty()) << "no message inside the destructor";
    QCoreApplication::processEvents();
    EXPECT_EQ(messages_.Texts(), QStringList{QStringLiteral("所处理数据超出范围!")});
}

// Removes the separators and the day, keeping the four year digits and the two month digits.
TEST(YearMonthPrefixOf, TakesYearAndMonthOfTheWorkingDate) {
    EXPECT_EQ(YearMonthPrefixOf("2015-03-07"), "201503");
    EXPECT_EQ(YearMonthPrefixOf("2007-12-31"), "200712");
}

} // namespace
} // namespace kx
