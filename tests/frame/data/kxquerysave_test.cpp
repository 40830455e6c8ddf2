/*
 * Exercises TKXQuery's save path against the fixture's money and subject tables. AppendRecord is
 * expected to fill a timestamp key, counters and constant fields, and counters continue from the
 * largest stored number or refuse to go on. Record checks and field rules must refuse, or ask,
 * before a post, and PostRecord writes an edit or an insert by the key the row had when editing
 * began. Each test drives the query through OpenQuery, AppendRecord or EditRecord, field setters,
 * and PostRecord or ValidateRecord. It then compares the message texts captured in messages_ and
 * the rows read back with Column or Value. A refusal shows either as an EAbort thrown from
 * PostRecord or as a message with the dataset left in insert or edit state.
 */
#include "core/sqlfunctions.h"
#include "platform/db/datasets/field.h"
#include "platform/sys/exception.h"
#include "tests/frame/kxqueryfixture.h"
#include "tests/support/writeprotect.h"

#include <QDateTime>
#include <QLineEdit>
#include <QRegularExpression>

namespace kx {
namespace {

using test::KXQueryTest;

// Reads a field by name as text; FieldByName is trusted to find the field, so a misspelt name
// fails inside the query rather than here.
QString FieldText(TKXQuery* query, const char* name) {
    return query->FieldByName(name)->AsString();
}

// The CREATE_DATE read back below is 2007-03-05, so the month counter looks only at IDs that begin
// 200703. The largest, 200703000007, gives 200703000008, and 200702000099 from the month before is
// passed over despite its larger tail.
TEST_F(KXQueryTest, AddFillsTimeStampMonthCounterAndConstants) {
    AddMoneyRecord("070301000001", "200703000007", "001", 10, "未审核");
    AddMoneyRecord("070301000002", "200702000099", "001", 10, "未审核");
    TKXQuery* query = MoneyQuery();
    query->OpenQuery();
    // The clock is read on both sides of AppendRecord, so the check still holds if the second
    // ticks over during the call.
    const QString before = QDateTime::currentDateTime().toString("yyMMddHHmmss");
    query->AppendRecord();
    const QString after = QDateTime::currentDateTime().toString("yyMMddHHmmss");
    const QString recordId = FieldText(query, "MONEY_RECORD_ID");
    // MONEY_RECORD_ID is the current time to the second, in yyMMddHHmmss form.
    EXPECT_TRUE(recordId == before || recordId == after) << recordId.toStdString();
    EXPECT_EQ(FieldText(query, "MONEY_ID"), "200703000008");
    EXPECT_EQ(FieldText(query, "STATUS"), "未审核");
    EXPECT_EQ(FieldText(query, "CREATE_NAME"), "张三");

    // These are the fields a user would fill; the rest were set by AppendRecord.
    query->FieldByName("MONEY_TYPE_ID")->SetAsString("001");
    query->FieldByName("MONEY_DATE")->SetAsString("2007-3-5");
    query->FieldByName("MONEY_INTO_NUMBER")->SetAsFloat(12.5);
    query->PostRecord();
    EXPECT_TRUE(query->Saved);
    EXPECT_EQ(query->State(), db::dsBrowse);
    // The date typed as 2007-3-5 is stored padded as 2007-03-05, and CREATE_DATE was filled with
    // the same working day.
    EXPECT_EQ(Column("SELECT MONEY_DATE || '/' || MONEY_INTO_NUMBER || '/' || CREATE_DATE FROM "
                     "KX_INTO_OUT_MONEY_TABLE WHERE MONEY_ID = '200703000008'"),
              QStringList{"2007-03-05/12.5/2007-03-05"});
    EXPECT_TRUE(messages_.Texts().isEmpty()) << messages_.Texts().join('|').toStdString();
}

// In each case the table is cleared, the stored IDs are added, and one counter on MONEY_ID is
// appended. Y uses a 4-digit year (20070012 becomes 20070013), D the 8-digit day (007 becomes
// 008), and M the 6-digit month. C counts within Prefix, so 002009 never counts for prefix 001 and
// gives 001001 alone. The a'b prefix shows an apostrophe in the prefix does not break the search,
// and BX IDs ignore unprefixed ones.
TEST_F(KXQueryTest, CountersCountOnFromTheLargestNumberInUse) {
    const struct {
        const char* kind;
        int width;
        const char* prefix;
        QStringList stored;
        const char* expected;
    } cases[] = {
        {"M", 12, "", {}, "200703000001"},
        {"M", 12, "", {"200703000041", "200702000099"}, "200703000042"},
        {"M", 12, "BX", {"BX200703000005", "200703000077"}, "BX200703000006"},
        {"Y", 8, "", {"20070012", "20060099"}, "20070013"},
        {"D", 11, "", {"20070305007", "20070304009"}, "20070305008"},
        {"C", 3, "001", {"001001", "001004", "002009"}, "001005"},
        {"C", 3, "001", {"002009"}, "001001"},
        {"C", 4, "a'b", {"a'b0007"}, "a'b0008"},
        {"C", 0, "", {"41", "7"}, "8"}, // the largest value of the field, as text
    };
    // Record IDs keep counting across cases so every added row has its own MONEY_RECORD_ID.
    int record = 0;
    for (const auto& c : cases) {
        Exec("DELETE FROM KX_INTO_OUT_MONEY_TABLE");
        for (const QString& id : c.stored)
            AddMoneyRecord(QString::number(++record), id, "001", 0, "");
        TKXQuery* query = MoneyQuery();
        TInsertData counter;
        counter.FieldName = "MONEY_ID";
        counter.Kind = c.kind;
        counter.Width = c.width;
        counter.Prefix = c.prefix;
        // SetInsertData replaces the query's counters with this one, so no other field is numbered
        // in this test.
        query->SetInsertData({counter});
        query->OpenQuery();
        query->AppendRecord();
        EXPECT_EQ(FieldText(query, "MONEY_ID"), c.expected) << c.kind << c.width << c.prefix;
        // Cancel drops the appended row; only the value AppendRecord proposed is under test.
        query->CancelRecord();
    }
    EXPECT_TRUE(messages_.Texts().isEmpty()) << messages_.Texts().join('|').toStdString();
}

// The last AddSubject argument is the order, as the ORDER_ID expectations show. Under G001 the IDs
// 001 and 002 (orders 1 and 5) give 003 and order 6. Under 001 the IDs 001001 and 001004 (orders 3
// and 7) give 001005 and order 8, with PRIOR_ID set to the parent.
TEST_F(KXQueryTest, CounterWithinAParentAndOrderWithinIt) {
    AddSubject("001", "G001", "收入", 1);
    AddSubject("002", "G001", "支出", 5);
    AddSubject("001001", "001", "销售", 3);
    AddSubject("001004", "001", "利息", 7);
    TKXQuery* top = SubjectQuery("G001");
    top->OpenQuery();
    top->AppendRecord();
    EXPECT_EQ(FieldText(top, "MONEY_TYPE_ID"), "003");
    EXPECT_EQ(FieldText(top, "ORDER_ID"), "6");
    top->CancelRecord();
    TKXQuery* below = SubjectQuery("001");
    below->OpenQuery();
    below->AppendRecord();
    EXPECT_EQ(FieldText(below, "MONEY_TYPE_ID"), "001005");
    EXPECT_EQ(FieldText(below, "PRIOR_ID"), "001");
    EXPECT_EQ(FieldText(below, "ORDER_ID"), "8");
}

// Every refusal shows its own text followed by the general insert-error text, under the error
// caption. A refused counter cancels the append back to browse, while a missing table name or day
// leaves the row in insert. In the M case a 6-character width leaves no room beyond the month
// part, so the value to insert comes out empty.
TEST_F(KXQueryTest, NumberingThatCannotGoOnRefusesTheAdd) {
    const struct {
        const char* kind;
        int width;
        QStringList stored;
        bool withTable;
        const char* dayPrefix;
        QStringList texts;
        bool cancelled;
    } cases[] = {
        // A counter past its width would start again at 000 and repeat.
        {"C",
         3,
         {"001999"},
         true,
         "20070305",
         {"编号字段的编号已用完,不能增加新的记录", "数据插入错误"},
         true},
        {"M", 6, {}, true, "20070305", {"编号字段需插入的值是空的", "数据插入错误"}, true},
        {"C", 3, {}, false, "20070305", {"Query必须有一个表名", "数据插入错误"}, false},
        {"D", 11, {}, true, "", {"没有Day值", "数据插入错误"}, false},
    };
    for (const auto& c : cases) {
        messages_.Clear();
        Exec("DELETE FROM KX_INTO_OUT_MONEY_TABLE");
        for (const QString& id : c.stored)
            AddMoneyRecord("1", id, "001", 0, "");
        TKXQuery* query = MoneyQuery();
        TInsertData counter;
        counter.FieldName = "MONEY_ID";
        counter.DisplayLabel = "编号";
        counter.Kind = c.kind;
        counter.Width = c.width;
        // Only the C kind counts within a prefix here; the date kinds get none.
        counter.Prefix = c.kind == QStringLiteral("C") ? "001" : "";
        query->SetInsertData({counter});
        // DayPrefix is the day the date counters build on; the empty value in the D case leads to
        // the missing-day refusal.
        query->DayPrefix = c.dayPrefix;
        if (!c.withTable) {
            // With no table name the query still needs SQL to open, so a plain select over the
            // same table is given.
            query->SetTableName(QString());
            query->SQL().SetText("SELECT * FROM KX_INTO_OUT_MONEY_TABLE");
        }
        query->OpenQuery();
        query->AppendRecord();
        EXPECT_EQ(messages_.Texts(), c.texts) << c.kind << c.width;
        EXPECT_EQ(messages_.Requests().last().caption, "错误信息");
        EXPECT_EQ(query->State(), c.cancelled ? db::dsBrowse : db::dsInsert) << c.kind << c.width;
        // Closing lets the next case open a fresh query with its own counter.
        query->Close();
    }
}

// Another row takes 001002 between AppendRecord and PostRecord. The post is expected to move on to
// 001003 on its own rather than fail or warn.
TEST_F(KXQueryTest, DuplicateNumberIsRenumberedWithoutAMessage) {
    AddSubject("001001", "001", "销售", 1);
    TKXQuery* query = SubjectQuery("001");
    query->OpenQuery();
    query->AppendRecord();
    ASSERT_EQ(FieldText(query, "MONEY_TYPE_ID"), "001002");
    AddSubject("001002", "001", "另一个窗口加的", 2); // meanwhile, elsewhere
    query->FieldByName("MONEY_TYPE_NAME")->SetAsString("利息");
    query->FieldByName("ORDER_ID")->SetAsString("3");
    query->PostRecord();
    EXPECT_TRUE(messages_.Texts().isEmpty()) << messages_.Texts().join('|').toStdString();
    EXPECT_EQ(Value("SELECT MONEY_TYPE_ID FROM KX_MONEY_INTO_OUT_TYPE_TABLE WHERE "
                    "MONEY_TYPE_NAME = '利息'"),
              "001003");
}

// Two children of 001 already share order 1, and a new row with order 1 is refused with EAbort and
// stays in insert.
TEST_F(KXQueryTest, DuplicateIsRefusedWithItsMessageAndCheckedOnlyWhenChanged) {
    AddSubject("001001", "001", "销售", 1);
    AddSubject("001002", "001", "利息", 1); // stored twice already
    TKXQuery* query = SubjectQuery("001");
    query->OpenQuery();
    query->AppendRecord();
    query->FieldByName("MONEY_TYPE_NAME")->SetAsString("租金");
    query->FieldByName("ORDER_ID")->SetAsString("1");
    EXPECT_THROW(query->PostRecord(), EAbort);
    EXPECT_EQ(messages_.Texts(), QStringList{"序号重复"});
    EXPECT_EQ(query->State(), db::dsInsert);
    query->CancelRecord();

    // An edit that leaves the order alone is not checked against it.
    messages_.Clear();
    // The first row is 001001, whose order 1 is a duplicate; renaming it passes because ORDER_ID
    // did not change.
    query->First();
    query->EditRecord();
    query->FieldByName("MONEY_TYPE_NAME")->SetAsString("销售收入");
    query->PostRecord();
    EXPECT_TRUE(messages_.Texts().isEmpty());
    EXPECT_EQ(Value("SELECT MONEY_TYPE_NAME FROM KX_MONEY_INTO_OUT_TYPE_TABLE WHERE "
                    "MONEY_TYPE_ID = '001001'"),
              "销售收入");
}

// MustNotExist with AskInstead turns the refusal into a question, with " ?" added to Message. The
// fixture's answer starts as yes, so ValidateRecord passes. The second ValidateRecord asks
// nothing, so one text is recorded. After CancelRecord and a fresh AppendRecord it asks again, and
// a no makes ValidateRecord fail.
TEST_F(KXQueryTest, AskedCheckIsAskedOncePerSelectUntilSavedOrCancelled) {
    AddMoneyRecord("1", "200703000001", "001", 0, "");
    TKXQuery* query = MoneyQuery();
    TCheckData sameNote;
    sameNote.BaseSelect = "SELECT MONEY_ID FROM KX_INTO_OUT_MONEY_TABLE WHERE ";
    // Links[0] matches the edited row's MONEY_TYPE_ID against the same column of BaseSelect's
    // table; a match means a stored record already uses this subject.
    sameNote.Links[0] = {"MONEY_TYPE_ID", "MONEY_TYPE_ID", "", "", "C"};
    sameNote.NumberField = "MONEY_TYPE_ID";
    sameNote.MustNotExist = true;
    sameNote.AskInstead = true;
    sameNote.Message = "该科目已有记录,是否继续";
    query->SetCheckData({sameNote});
    query->OpenQuery();
    query->AppendRecord();
    query->FieldByName("MONEY_TYPE_ID")->SetAsString("001");
    query->FieldByName("MONEY_DATE")->SetAsString("2007-03-05");
    EXPECT_TRUE(query->ValidateRecord());
    EXPECT_TRUE(query->ValidateRecord());
    EXPECT_EQ(messages_.Texts(), QStringList{"该科目已有记录,是否继续 ?"});
    query->CancelRecord();
    query->AppendRecord();
    query->FieldByName("MONEY_TYPE_ID")->SetAsString("001");
    query->FieldByName("MONEY_DATE")->SetAsString("2007-03-05");
    messages_.answer = false;
    EXPECT_FALSE(query->ValidateRecord());
    EXPECT_EQ(messages_.Texts().size(), 2);
}

// Unlike the check above, this one must find a row. For 009 none exists, so the post throws with
// Message. For 001 the found row's MONEY_TYPE_NAME and ORDER_ID are copied, in order, into
// MONEY_TEXT_NOTE and MONEY_ACCOUNT_ID, giving the row 收入/4.
TEST_F(KXQueryTest, LinkCheckCopiesTheFoundRowOrRefuses) {
    AddSubject("001", "G001", "收入", 4);
    TKXQuery* query = MoneyQuery();
    TCheckData subject;
    subject.BaseSelect =
        "SELECT MONEY_TYPE_NAME, ORDER_ID FROM KX_MONEY_INTO_OUT_TYPE_TABLE WHERE ";
    subject.Links[0] = {"MONEY_TYPE_ID", "MONEY_TYPE_ID", "", "", "C"};
    subject.NumberField = "MONEY_TYPE_ID";
    subject.CopyFields = "MONEY_TEXT_NOTE, MONEY_ACCOUNT_ID";
    subject.Message = "没有这个借贷科目";
    query->SetCheckData({subject});
    query->OpenQuery();
    query->AppendRecord();
    query->FieldByName("MONEY_DATE")->SetAsString("2007-03-05");
    query->FieldByName("MONEY_TYPE_ID")->SetAsString("009");
    // After the refusal the row is still in insert, which is why the same append can be corrected
    // and posted again.
    EXPECT_THROW(query->PostRecord(), EAbort);
    EXPECT_EQ(messages_.Texts(), QStringList{"没有这个借贷科目"});
    query->FieldByName("MONEY_TYPE_ID")->SetAsString("001");
    query->PostRecord();
    EXPECT_EQ(Column("SELECT MONEY_TEXT_NOTE || '/' || MONEY_ACCOUNT_ID FROM "
                     "KX_INTO_OUT_MONEY_TABLE"),
              QStringList{"收入/4"});
}

// Entry 4 of FieldsData holds the rules that judge MONEY_TEXT_NOTE in these cases. A null message
// means the post must succeed and store the stored text. A number keeps its surrounding spaces as
// typed, while a valid date is stored padded. A comma grouping and letters are refused, and
// 2007-13-45 is refused as no date.
TEST_F(KXQueryTest, FieldRulesRefuseEmptyAndMalformedValues) {
    const struct {
        const char* type;
        const char* note;
        bool required;
        const char* message;
        const char* stored;
    } cases[] = {
        {"C", "", true, "摘要必须有一个值", nullptr},
        {"N", "12a", false, "摘要是错误的数据", nullptr},
        {"N", "1,234", false, "摘要是错误的数据", nullptr},
        {"N", " -12.5 ", false, nullptr, " -12.5 "},
        {"D", "2007-13-45", false, "摘要是错误的数据", nullptr},
        {"D", "2007-3-5", false, nullptr, "2007-03-05"},
        {"C", "", false, nullptr, ""},
    };
    int record = 0;
    for (const auto& c : cases) {
        messages_.Clear();
        TKXQuery* query = MoneyQuery();
        query->FieldsData()[4].TypeCode = c.type;
        query->FieldsData()[4].Required = c.required;
        // Without counters or checks only the field rules can refuse, so MONEY_RECORD_ID is set by
        // hand below.
        query->SetInsertData({});
        query->SetCheckData({});
        query->OpenQuery();
        query->AppendRecord();
        // Accepted rows stay in the table, so each case needs its own record ID to read its row
        // back.
        query->FieldByName("MONEY_RECORD_ID")->SetAsString(QString::number(++record));
        query->FieldByName("MONEY_DATE")->SetAsString("2007-03-05");
        query->FieldByName("MONEY_TEXT_NOTE")->SetAsString(c.note);
        if (c.message) {
            EXPECT_THROW(query->PostRecord(), EAbort) << c.note;
            EXPECT_EQ(messages_.Texts(), QStringList{c.message}) << c.note;
            query->CancelRecord();
        } else {
            query->PostRecord();
            EXPECT_EQ(Value("SELECT MONEY_TEXT_NOTE FROM KX_INTO_OUT_MONEY_TABLE WHERE "
                            "MONEY_RECORD_ID = '" +
                            QString::number(record) + "'"),
                      c.stored);
        }
        query->CloseQuery();
    }
}

// Entry 1 of FieldsData is the required date field, per its label in the message. It counts as
// filled while its attached control shows text, even though MONEY_DATE itself was never set.
TEST_F(KXQueryTest, RequiredFieldPassesWhileItsControlShowsAText) {
    TKXQuery* query = MoneyQuery();
    // Parented to the fixture's window so it lives as long as the test.
    auto* control = new QLineEdit(&window_);
    query->FieldsData()[1].Control = control;
    query->OpenQuery();
    query->AppendRecord();
    control->setText("2007-03-05");
    EXPECT_TRUE(query->ValidateRecord());
    control->clear();
    EXPECT_FALSE(query->ValidateRecord());
    EXPECT_EQ(messages_.Texts(), QStringList{"日期必须有一个值"});
}

// The key condition has one :KEYn parameter per key field, each clause led by two spaces. MONEY_ID
// is changed after EditRecord, yet the update still finds the row, so the key values are those
// held when editing began. EDIT_NAME is filled on the way.
TEST_F(KXQueryTest, EditSavesByTheKeyTheRowHadWhenEditingBegan) {
    AddMoneyRecord("070301000001", "200703000007", "001", 10, "未审核");
    TKXQuery* query = MoneyQuery();
    query->OpenQuery();
    query->EditRecord();
    QString keyWhere;
    query->BuildKeyWhere(keyWhere);
    EXPECT_EQ(keyWhere,
              "  MONEY_RECORD_ID = :KEY0 AND   MONEY_ID = :KEY1 AND   MONEY_TYPE_ID = :KEY2");
    EXPECT_EQ(query->KeySelect(), "SELECT * FROM ");
    query->FieldByName("MONEY_ID")->SetAsString("200703000099");
    query->FieldByName("MONEY_INTO_NUMBER")->SetAsFloat(20.25);
    query->PostRecord();
    EXPECT_EQ(Column("SELECT MONEY_ID || '/' || MONEY_INTO_NUMBER || '/' || EDIT_NAME FROM "
                     "KX_INTO_OUT_MONEY_TABLE"),
              QStringList{"200703000099/20.25/张三"});
}

// One query saves row after row by key, with a delete between: each save
// reads and writes its own stored row.
TEST_F(KXQueryTest, SuccessiveSavesEachWriteTheirOwnRow) {
    for (const char* id : {"070301000001", "070301000002", "070301000003"})
        AddMoneyRecord(id, "200703000007", "001", 10, "未审核");
    TKXQuery* query = MoneyQuery();
    query->OpenQuery();
    // Each call moves to a record, edits and posts, and requires Saved after every post.
    const auto save = [query](int recNo, double amount) {
        query->SetRecNo(recNo);
        query->EditRecord();
        query->FieldByName("MONEY_INTO_NUMBER")->SetAsFloat(amount);
        query->PostRecord();
        EXPECT_TRUE(query->Saved) << recNo;
    };
    save(1, 11);
    save(2, 22);
    save(1, 111);
    query->SetRecNo(3);
    // The third row goes between saves; save(2, 222) must still write the second stored row, not a
    // neighbour.
    query->DeleteRecord();
    save(2, 222);
    EXPECT_EQ(Column("SELECT MONEY_RECORD_ID || '/' || MONEY_INTO_NUMBER FROM "
                     "KX_INTO_OUT_MONEY_TABLE ORDER BY MONEY_RECORD_ID"),
              QStringList({"070301000001/111.0", "070301000002/222.0"}));
}

// A stored date and a quoted name are a key's values as they are stored:
// the save and the delete by key find that row and no other.
TEST_F(KXQueryTest, KeyConditionBindsDatesAndQuotesAsStored) {
    // The three rows differ only in date or in the name's apostrophes, so a key condition that
    // dropped either part would touch the wrong row.
    Exec("INSERT INTO KX_MONEY_DAY_TABLE (MONEY_DAY_DATE, MONEY_ACCOUNT_ID, NOTE) VALUES "
         "('2007-03-05', 'O''Neil', 'a'), ('2007-03-06', 'O''Neil', 'a'), "
         "('2007-03-05', 'O''''Neil', 'a')");
    // The third list names the key fields, as the key condition built below shows.
    TKXQuery* query = NewQuery("KX_MONEY_DAY_TABLE", {"MONEY_DAY_DATE", "MONEY_ACCOUNT_ID", "NOTE"},
                               {"MONEY_DAY_DATE", "MONEY_ACCOUNT_ID"});
    query->OpenQuery();
    ASSERT_TRUE(
        query->Locate("MONEY_DAY_DATE;MONEY_ACCOUNT_ID", QVariantList{"2007-03-05", "O'Neil"}));
    query->EditRecord();
    QString keyWhere;
    query->BuildKeyWhere(keyWhere);
    EXPECT_EQ(keyWhere, "  MONEY_DAY_DATE = :KEY0 AND   MONEY_ACCOUNT_ID = :KEY1");
    query->FieldByName("NOTE")->SetAsString("b'c");
    query->PostRecord();
    const QString rows = "SELECT MONEY_DAY_DATE || '/' || MONEY_ACCOUNT_ID || '/' || NOTE FROM "
                         "KX_MONEY_DAY_TABLE ORDER BY MONEY_DAY_DATE, NOTE";
    EXPECT_EQ(Column(rows), QStringList({"2007-03-05/O''Neil/a", "2007-03-05/O'Neil/b'c",
                                         "2007-03-06/O'Neil/a"}));
    query->DeleteRecord();
    EXPECT_EQ(Column(rows), QStringList({"2007-03-05/O''Neil/a", "2007-03-06/O'Neil/a"}));
    // The delete leaves the two rows that did not match in the query as well as the table.
    EXPECT_EQ(query->RecordCount(), 2);
}

// The parent ID holds an apostrophe, and the counter prefix still yields 00'1001 and then 00'1002.
TEST_F(KXQueryTest, ValuesWithApostrophesSaveCheckAndFindTheirRow) {
    TKXQuery* query = SubjectQuery("00'1");
    TCheckData sameName;
    sameName.BaseSelect = "SELECT MONEY_TYPE_ID FROM KX_MONEY_INTO_OUT_TYPE_TABLE WHERE ";
    sameName.Links[0] = {"MONEY_TYPE_NAME", "MONEY_TYPE_NAME", "", "", "C"};
    sameName.NumberField = "MONEY_TYPE_NAME";
    sameName.MustNotExist = true;
    sameName.Message = "科目名称重复";
    // Append keeps the subject query's own checks and adds the name check to them.
    query->CheckData().Append(sameName);
    query->OpenQuery();
    query->AppendRecord();
    EXPECT_EQ(FieldText(query, "MONEY_TYPE_ID"), "00'1001");
    query->FieldByName("MONEY_TYPE_NAME")->SetAsString("O'Neil");
    query->PostRecord();
    query->AppendRecord();
    EXPECT_EQ(FieldText(query, "MONEY_TYPE_ID"), "00'1002");
    query->FieldByName("MONEY_TYPE_NAME")->SetAsString("O'Neil");
    EXPECT_THROW(query->PostRecord(), EAbort);
    EXPECT_EQ(messages_.Texts(), QStringList{"科目名称重复"});
    // A name written as SQL is only a name: it matches no other row.
    query->FieldByName("MONEY_TYPE_NAME")->SetAsString("x' OR '1'='1");
    // No stored name equals this text, so the must-not-exist check finds nothing and passes.
    EXPECT_TRUE(query->ValidateRecord());
    // Dropping the second append leaves only 00'1001, which the edit below changes.
    query->CancelRecord();
    query->First();
    query->EditRecord();
    query->FieldByName("NOTE")->SetAsString("it's");
    query->PostRecord();
    EXPECT_EQ(Column("SELECT MONEY_TYPE_ID || '/' || MONEY_TYPE_NAME || '/' || NOTE FROM "
                     "KX_MONEY_INTO_OUT_TYPE_TABLE"),
              QStringList{"00'1001/O'Neil/it's"});
}

// The row is deleted directly while the query edits it. PostRecord then reports it gone, keeps the
// edit open and leaves Saved false. With ReinsertMissing set, the next post writes the row again
// and clears the flag.
TEST_F(KXQueryTest, VanishedRowKeepsTheEditOpenOrIsWrittenAgain) {
    AddMoneyRecord("070301000001", "200703000007", "001", 10, "未审核");
    TKXQuery* query = MoneyQuery();
    query->OpenQuery();
    query->EditRecord();
    query->FieldByName("MONEY_INTO_NUMBER")->SetAsFloat(30);
    Exec("DELETE FROM KX_INTO_OUT_MONEY_TABLE");
    query->PostRecord();
    EXPECT_EQ(messages_.Texts(), QStringList{"该记录已被其它用户删除或在其它窗口被删除"});
    EXPECT_FALSE(query->Saved);
    EXPECT_EQ(query->State(), db::dsEdit);
    query->ReinsertMissing = true;
    query->PostRecord();
    EXPECT_TRUE(query->Saved);
    EXPECT_FALSE(query->ReinsertMissing);
    EXPECT_EQ(Value("SELECT MONEY_INTO_NUMBER FROM KX_INTO_OUT_MONEY_TABLE"), "30");
}

// The typed values equal every key field of the stored row. The post updates that row, so one row
// remains, holding 99. Checks are cleared so nothing refuses the row before the write.
TEST_F(KXQueryTest, InsertOverAStoredKeyUpdatesThatRow) {
    AddMoneyRecord("070301000001", "200703000007", "001", 10, "未审核");
    TKXQuery* query = MoneyQuery();
    query->SetCheckData({});
    query->OpenQuery();
    query->AppendRecord();
    query->FieldByName("MONEY_RECORD_ID")->SetAsString("070301000001");
    query->FieldByName("MONEY_ID")->SetAsString("200703000007");
    query->FieldByName("MONEY_TYPE_ID")->SetAsString("001");
    query->FieldByName("MONEY_DATE")->SetAsString("2007-03-05");
    query->FieldByName("MONEY_INTO_NUMBER")->SetAsFloat(99);
    query->PostRecord();
    EXPECT_EQ(Column("SELECT MONEY_INTO_NUMBER FROM KX_INTO_OUT_MONEY_TABLE"), QStringList{"99"});
}

// With UpDateTable and a table name the query writes SYS_ID_TABLE itself.
TEST_F(KXQueryTest, StatementsOfAnotherTableRunAgainstTheTableName) {
    TKXQuery* query = NewQuery("SYS_ID_TABLE", {"NAME_ID", "AUTO_ID"}, {"NAME_ID"});
    query->SetTableName("SYS_ID_TABLE");
    query->UpDateTable = true;
    query->OpenQuery();
    query->AppendRecord();
    query->FieldByName("NAME_ID")->SetAsString("分类编号");
    query->FieldByName("AUTO_ID")->SetAsString("2");
    query->PostRecord();
    EXPECT_EQ(Value("SELECT AUTO_ID FROM SYS_ID_TABLE WHERE NAME_ID = '分类编号'"), "2");

    // The update object's statements name KX_WRONG_TABLE, yet the edit below still lands in
    // SYS_ID_TABLE.
    auto* other = new db::TUpdateSQL(&window_);
    other->ModifySQL().SetLines({"update KX_WRONG_TABLE", "set", "  AUTO_ID = :AUTO_ID", "where",
                                 "  NAME_ID = :OLD_NAME_ID"});
    other->InsertSQL().SetLines(
        {"insert into KX_WRONG_TABLE", "  (NAME_ID, AUTO_ID)", "values", "  (:NAME_ID, :AUTO_ID)"});
    other->DeleteSQL().SetLines(
        {"delete from KX_WRONG_TABLE", "where", "  NAME_ID = :OLD_NAME_ID"});
    query->SetUpdateObject(other);
    query->EditRecord();
    query->FieldByName("AUTO_ID")->SetAsString("3");
    query->PostRecord();
    EXPECT_EQ(Value("SELECT AUTO_ID FROM SYS_ID_TABLE WHERE NAME_ID = '分类编号'"), "3");
}

// A stick whose write protection is on: the save says why, and nothing changes.
TEST_F(KXQueryTest, SaveIntoWriteProtectedBooksSaysWhy) {
    AddMoneyRecord("070301000001", "200703000001", "001", 10, "未审核");
    TKXQuery* query = MoneyQuery();
    query->SetCheckData({});
    query->OpenQuery();
    // Protection starts after OpenQuery so that the open works and only the save meets it; the
    // guard holds to the end of the test.
    const test::WriteProtectedFolder protect(data_.Folder.Path());
    query->EditRecord();
    query->FieldByName("MONEY_ID")->SetAsString("200703000002");
    query->PostRecord();
    EXPECT_EQ(messages_.Texts(),
              QStringList{"数据保存过程发生错误\n数据文件夹不能写入：" + data_.Folder.Path()});
    EXPECT_EQ(Value("SELECT MONEY_ID FROM KX_INTO_OUT_MONEY_TABLE"), "200703000001");
}

// The two rows share MONEY_RECORD_ID and MONEY_TYPE_ID. Changing the first row's MONEY_ID to the
// second's gives a full key already stored, which the table refuses. Only the general save message
// shows, the edit stays open and both rows remain.
TEST_F(KXQueryTest, StoredKeyViolationIsTheSavesOwnMessage) {
    AddMoneyRecord("070301000001", "200703000001", "001", 10, "未审核");
    AddMoneyRecord("070301000001", "200703000002", "001", 20, "未审核");
    TKXQuery* query = MoneyQuery();
    query->SetCheckData({});
    query->OpenQuery();
    query->EditRecord();
    query->FieldByName("MONEY_ID")->SetAsString("200703000002");
    query->PostRecord();
    EXPECT_EQ(messages_.Texts(), QStringList{"数据保存过程发生错误"});
    EXPECT_EQ(query->State(), db::dsEdit);
    EXPECT_FALSE(query->Saved);
    EXPECT_EQ(Column("SELECT MONEY_ID FROM KX_INTO_OUT_MONEY_TABLE ORDER BY 1"),
              QStringList({"200703000001", "200703000002"}));
}

// CacheOnly posts the appended row into the query alone: two rows in the query, one in the table.
// The flag is cleared by that post, so it is set again for the delete.
TEST_F(KXQueryTest, CacheOnlyRowsStayInTheQuery) {
    AddMoneyRecord("1", "200703000001", "001", 10, "已审核");
    TKXQuery* query = MoneyQuery();
    query->OpenQuery();
    query->CacheOnly = true;
    query->AppendRecord();
    query->FieldByName("MONEY_DATE")->SetAsString("2007-03-05");
    query->PostRecord();
    EXPECT_FALSE(query->CacheOnly);
    EXPECT_EQ(query->RecordCount(), 2);
    query->First();
    query->CacheOnly = true;
    query->NoDeleteConfirm = true;
    query->DeleteRecord(); // no status lock for a cached-only delete
    EXPECT_EQ(query->RecordCount(), 1);
    EXPECT_EQ(Value("SELECT COUNT(*) FROM KX_INTO_OUT_MONEY_TABLE"), "1");
    EXPECT_TRUE(messages_.Texts().isEmpty());
}

// With no table name the query's cached changes are applied, and row a reaches the table.
TEST_F(KXQueryTest, WithoutATableTheCachedChangesAreApplied) {
    TKXQuery* query = NewQuery("SYS_ID_TABLE", {"NAME_ID", "AUTO_ID"}, {"NAME_ID"});
    query->SetTableName(QString());
    query->SQL().SetText("SELECT * FROM SYS_ID_TABLE");
    int updateErrors = 0;
    // Counts each call and leaves the action as it was, so the error still reaches the caller.
    query->OnUpdateError = [&updateErrors](db::TDataSet*, db::EDatabaseError&, db::TUpdateKind,
                                           db::TUpdateAction&) { ++updateErrors; };
    query->OpenQuery();
    query->AppendRecord();
    query->FieldByName("NAME_ID")->SetAsString("a");
    query->FieldByName("AUTO_ID")->SetAsString("1");
    query->PostRecord();
    EXPECT_EQ(Value("SELECT AUTO_ID FROM SYS_ID_TABLE WHERE NAME_ID = 'a'"), "1");

    // A write that fails reaches the window's handler and leaves the row in editing.
    Exec("INSERT INTO SYS_ID_TABLE (NAME_ID, AUTO_ID) VALUES ('b', '2')");
    query->AppendRecord();
    query->FieldByName("NAME_ID")->SetAsString("b");
    // A row with NAME_ID b already exists, so the write fails. The handler sees it once, the
    // exception comes out of PostRecord and the row stays in edit.
    EXPECT_THROW(query->PostRecord(), db::EDBEngineError);
    EXPECT_EQ(updateErrors, 1);
    EXPECT_EQ(query->State(), db::dsEdit);
    query->CancelRecord();
}

} // namespace
} // namespace kx
