// The slot dialog's OK on a seeded definition table: removals, moves,
// renames and every refusal, which must leave the table as it was.

#include "core/datamodule.h"
#include "core/sqlfunctions.h"
#include "platform/db/database/query.h"
#include "staff/slots/employeefields.h"
#include "tests/core/programfixture.h"

#include <gtest/gtest.h>

namespace kx::staff {
namespace {

using namespace fieldslots;

// Each test gets a fresh data folder seeded with the fourteen default definition rows, plus one
// query on the same database that every save goes through.
class EmployeeSlotSaveTest : public ::testing::Test {
protected:
    // data_ is declared before query_, and both are built before this body runs, so the seed
    // writes into the folder just opened.
    EmployeeSlotSaveTest() {
        SeedDefaultEmployeeFields();
        query_.SetDatabaseName(kDatabaseName);
        // The same query is handed to SaveFieldSlot on each call; AFailedWriteKeepsTheFormerRow
        // reads its state after a throw.
        query_.SetRequestLive(true);
    }

    // The whole definition table as one string sorted by FIELD_NAME, so that an equal
    // before-and-after pair shows that no row was added, removed or changed; '-' stands for a null
    // find or order type.
    static QString Table() {
        return GetSqlFirstValue(kDatabaseName,
                                "SELECT group_concat(FIELD_NAME||':'||FIELD_DISPLAY_NAME||':'||"
                                "ifnull(FIELD_FIND_TYPE,'-')||':'||FIELD_ORDER||':'||"
                                "ifnull(FIELD_ORDER_TYPE,'-'), ' ') FROM (SELECT * FROM "
                                "SYS_EMPLOYEE_FIELD_TABLE ORDER BY FIELD_NAME)");
    }
    // One column's row as caption:type:find:width:display width:order:order type; the tests read
    // an empty result as no row for that column.
    static QString Row(const QString& column) {
        return GetSqlFirstValue(
            kDatabaseName, "SELECT FIELD_DISPLAY_NAME||':'||FIELD_TYPE||':'||FIELD_FIND_TYPE||"
                           "':'||FIELD_WIDTH||':'||FIELD_DISPLAY_WIDTH||':'||FIELD_ORDER||':'||"
                           "FIELD_ORDER_TYPE FROM SYS_EMPLOYEE_FIELD_TABLE WHERE FIELD_NAME = " +
                               QuotedStr(column));
    }
    // Fields follow TSlotEntry's order: slot number as text, the column the slot held before, the
    // caption, the category, the input mode and the sort flag.
    static TSlotEntry Request(int slot, const char* former, const char* caption,
                              const char* category, const char* mode, bool sortable = false) {
        return {QString::number(slot),      QString::fromLatin1(former),
                QString::fromUtf8(caption), QString::fromUtf8(category),
                QString::fromUtf8(mode),    sortable};
    }
    // Binds the employee slot table and the fixture's query, so each test passes only the dialog's
    // entry.
    TSlotOutcome SaveEmployeeFieldSlot(const TSlotEntry& entry) {
        return SaveFieldSlot(EmployeeFieldSlots(), query_, entry);
    }

    test::OpenDataFolder data_;
    db::TQuery query_;
};

TEST_F(EmployeeSlotSaveTest, ClearingTheCaptionRemovesTheSlotsRowOnly) {
    // An employee holding a value in the column shows that removing the definition leaves the data
    // itself untouched.
    ASSERT_TRUE(ExecSqlText(kDatabaseName,
                            "INSERT INTO KX_EMPLOYEE_TABLE (COMPANY_ID, EMPLOYEE_RECORD_ID, "
                            "EMPLOYEE_ID, EMPLOYEE_TEXT_FIELD4) VALUES ('001','1','1','工程师')"));
    // A caption of only spaces counts as empty, so slot 7's definition row is deleted. The outcome
    // reports the undefined placeholder caption and no column.
    const TSlotOutcome outcome =
        SaveEmployeeFieldSlot(Request(7, "EMPLOYEE_TEXT_FIELD4", "  ", "4字符字段", "选择输入"));
    ASSERT_TRUE(outcome.Done);
    EXPECT_EQ(outcome.Stored.DisplayName, "未定义");
    EXPECT_TRUE(outcome.Stored.FieldName.isEmpty());
    EXPECT_TRUE(Row("EMPLOYEE_TEXT_FIELD4").isEmpty());
    EXPECT_EQ(GetSqlFirstValue(kDatabaseName, "SELECT EMPLOYEE_TEXT_FIELD4 FROM KX_EMPLOYEE_TABLE"),
              "工程师");
    // An undefined slot cleared again removes nothing.
    const QString before = Table();
    // Slot 15 has no former column and no caption, so the save succeeds with nothing to delete or
    // write.
    EXPECT_TRUE(SaveEmployeeFieldSlot(Request(15, "", "", "", "")).Done);
    EXPECT_EQ(Table(), before);
}

TEST_F(EmployeeSlotSaveTest, MovingASlotToAnotherColumnKeepsItsCaption) {
    // Slot 5 moves from EMPLOYEE_TEXT_FIELD2 to EMPLOYEE_TEXT_FIELD9. The old row goes, and the
    // new one takes the caption, the text defaults 50 and 20, order 5 and the sort flag, which is
    // off by default in Request.
    const TSlotOutcome outcome = SaveEmployeeFieldSlot(
        Request(5, "EMPLOYEE_TEXT_FIELD2", "身份证号", "9字符字段", "直接输入"));
    ASSERT_TRUE(outcome.Done) << outcome.Refusal.toStdString();
    EXPECT_TRUE(Row("EMPLOYEE_TEXT_FIELD2").isEmpty());
    EXPECT_EQ(Row("EMPLOYEE_TEXT_FIELD9"), "身份证号:String:T:50:20:5:否");
    EXPECT_EQ(outcome.Stored.FieldName, "EMPLOYEE_TEXT_FIELD9");
}

// What the input mode and the category store, and the sort flag written
// on every save.
TEST_F(EmployeeSlotSaveTest, StoredFindTypeAndSortFlag) {
    // The cases run in turn on one table. The second rewrites the row the first created, naming it
    // as the former column, so the find type goes from DT to T and the sort flag is cleared. A
    // chosen date stores D, while a chosen number still stores T.
    const struct {
        int slot;
        const char* former;
        const char* category;
        const char* mode;
        bool sortable;
        const char* column;
        const char* row;
    } cases[] = {
        {13, "", "7字符字段", "选择输入", true, "EMPLOYEE_TEXT_FIELD7",
         "籍贯:String:DT:50:20:13:是"},
        {13, "EMPLOYEE_TEXT_FIELD7", "7字符字段", "直接输入", false, "EMPLOYEE_TEXT_FIELD7",
         "籍贯:String:T:50:20:13:否"},
        {14, "", "3日期字段", "选择输入", false, "EMPLOYEE_DATE_FIELD3", "籍贯2:Date:D:0:10:14:否"},
        {15, "", "4数据字段", "选择输入", true, "EMPLOYEE_NUMBER_FIELD4",
         "籍贯3:Float:T:0:10:15:是"},
    };
    // The first two captions are equal on purpose: the second case renames the same column, which
    // is no duplicate.
    const char* captions[] = {"籍贯", "籍贯", "籍贯2", "籍贯3"};
    int i = 0;
    for (const auto& c : cases) {
        const TSlotOutcome outcome = SaveEmployeeFieldSlot(
            Request(c.slot, c.former, captions[i++], c.category, c.mode, c.sortable));
        ASSERT_TRUE(outcome.Done) << c.column << outcome.Refusal.toStdString();
        EXPECT_EQ(Row(QString::fromLatin1(c.column)), QString::fromUtf8(c.row)) << c.column;
    }
}

// Every refusal keeps the dialog open and the table as it was.
TEST_F(EmployeeSlotSaveTest, RefusalsChangeNothing) {
    // Each refusal names the control that gets focus. None is given where no single control holds
    // the fault: a category past its group's count, or a column already defined in another slot.
    const struct {
        TSlotEntry request;
        const char* message;
        TSlotControl focus;
    } cases[] = {
        {Request(1, "EMPLOYEE_ID", " ", "编号字段", "直接输入"),
         "该字段是关键字段,必须输入字段名称", TSlotControl::Caption},
        {Request(21, "EMPLOYEE_TEXT_NOTE", "", "备注字段", "直接输入"),
         "该字段是关键字段,必须输入字段名称", TSlotControl::Caption},
        {Request(9, "EMPLOYEE_DATE_FIELD2", "日期", "", "选择输入"), "必须选择一个字段",
         TSlotControl::Category},
        {Request(9, "EMPLOYEE_DATE_FIELD2", "日期", "2日期字段", ""), "必须选择输入方式",
         TSlotControl::InputMode},
        {Request(5, "EMPLOYEE_TEXT_FIELD2", "号码", "编号字段", "直接输入"),
         "第一个字段才能是\"编号字段\"", TSlotControl::Category},
        {Request(5, "EMPLOYEE_TEXT_FIELD2", "号码", "名称字段", "直接输入"),
         "第二个字段才能是\"名称字段\"", TSlotControl::Category},
        {Request(5, "EMPLOYEE_TEXT_FIELD2", "号码", "备注字段", "直接输入"),
         "最后一个字段才能是\"备注字段\"", TSlotControl::Category},
        {Request(5, "EMPLOYEE_TEXT_FIELD2", "性别", "2字符字段", "直接输入"), "字段名称重复",
         TSlotControl::Caption},
        {Request(5, "EMPLOYEE_TEXT_FIELD2", "号码", "13字符字段", "直接输入"), "字段类别错误",
         TSlotControl::None},
        // Slot 8 holds EMPLOYEE_TEXT_FIELD5 already.
        {Request(5, "EMPLOYEE_TEXT_FIELD2", "号码", "5字符字段", "直接输入"),
         "该字段已被定义为：工作职务\r\n不能重复定义", TSlotControl::None},
    };
    // Taken once, so every refusal is compared with the seeded table and a partial write by any
    // case would show.
    const QString before = Table();
    for (const auto& c : cases) {
        const TSlotOutcome outcome = SaveEmployeeFieldSlot(c.request);
        EXPECT_FALSE(outcome.Done) << c.message;
        EXPECT_EQ(outcome.Refusal, QString::fromUtf8(c.message));
        EXPECT_EQ(outcome.Focus, c.focus) << c.message;
        EXPECT_EQ(Table(), before) << c.message;
    }
}

// The key columns are stored with the list's orders 0, 1 and 22; a new
// caption keeps that order.
TEST_F(EmployeeSlotSaveTest, KeySlotsTakeNewCaptionsAndKeepTheirOrder) {
    // The ID keeps order 0, width 20 and display width 13, the name order 1, and the note order 22
    // with widths 160 and 80, whatever slot number the dialog sends.
    const struct {
        int slot;
        const char* column;
        const char* category;
        const char* row;
    } cases[] = {
        {1, "EMPLOYEE_ID", "编号字段", "工号:String:T:20:13:0:是"},
        {2, "EMPLOYEE_NAME", "名称字段", "姓名:String:T:20:20:1:否"},
        {21, "EMPLOYEE_TEXT_NOTE", "备注字段", "说明:String:T:160:80:22:否"},
    };
    const char* captions[] = {"工号", "姓名", "说明"};
    int i = 0;
    for (const auto& c : cases) {
        const TSlotOutcome outcome = SaveEmployeeFieldSlot(
            Request(c.slot, c.column, captions[i++], c.category, "直接输入", c.slot == 1));
        ASSERT_TRUE(outcome.Done) << c.column << outcome.Refusal.toStdString();
        EXPECT_EQ(Row(QString::fromLatin1(c.column)), QString::fromUtf8(c.row));
    }
}

TEST_F(EmployeeSlotSaveTest, ACaptionWithAQuoteIsStoredAsTyped) {
    // A single quote inside the caption reads back unchanged.
    const TSlotOutcome outcome =
        SaveEmployeeFieldSlot(Request(16, "", "O'Neil's", "8字符字段", "直接输入"));
    ASSERT_TRUE(outcome.Done) << outcome.Refusal.toStdString();
    EXPECT_EQ(Row("EMPLOYEE_TEXT_FIELD8"), "O'Neil's:String:T:50:20:16:否");
    // Renaming a column to its own caption is no duplicate.
    EXPECT_TRUE(SaveEmployeeFieldSlot(
                    Request(16, "EMPLOYEE_TEXT_FIELD8", "O'Neil's", "8字符字段", "直接输入"))
                    .Done);
    // A third slot asking for the same caption is refused, since another row already holds it.
    EXPECT_EQ(SaveEmployeeFieldSlot(Request(17, "", "O'Neil's", "9字符字段", "直接输入")).Refusal,
              "字段名称重复");
}

// A caption is only ever a value: each reads back as typed, the slot's own
// row does not refuse it, and another slot is refused it.
TEST_F(EmployeeSlotSaveTest, AwkwardCaptionsAreStoredAsTyped) {
    // The first pass creates the row with no former column. Each later pass renames that same row,
    // so its own earlier caption never counts as a duplicate.
    const char* former = "";
    // Each caption contains characters with a meaning in SQL text: wildcards, a quote, a comment
    // sequence, and parameter markers.
    for (const char* caption : {"50%_x", "a';--", "名'称;", ":CAPTION", "?"}) {
        SCOPED_TRACE(caption);
        const TSlotOutcome outcome =
            SaveEmployeeFieldSlot(Request(16, former, caption, "8字符字段", "直接输入"));
        ASSERT_TRUE(outcome.Done) << outcome.Refusal.toStdString();
        EXPECT_EQ(Row("EMPLOYEE_TEXT_FIELD8"),
                  QString::fromUtf8(caption) + ":String:T:50:20:16:否");
        EXPECT_EQ(SaveEmployeeFieldSlot(Request(17, "", caption, "9字符字段", "直接输入")).Refusal,
                  "字段名称重复");
        former = "EMPLOYEE_TEXT_FIELD8";
    }
}

// The former row goes only together with the new one being written; the
// error of the write reaches the application's handler.
TEST_F(EmployeeSlotSaveTest, AFailedWriteKeepsTheFormerRow) {
    // The trigger aborts every insert into the definition table, so writing the moved row fails
    // after the save has begun.
    ASSERT_TRUE(ExecSqlText(
        kDatabaseName, "CREATE TRIGGER refuse_insert BEFORE INSERT ON SYS_EMPLOYEE_FIELD_TABLE "
                       "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    const QString before = Table();
    // The save throws instead of returning a refusal.
    EXPECT_ANY_THROW(SaveEmployeeFieldSlot(
        Request(5, "EMPLOYEE_TEXT_FIELD2", "身份证号", "9字符字段", "直接输入")));
    // The unchanged table shows the delete of EMPLOYEE_TEXT_FIELD2 did not outlast the failed
    // insert.
    EXPECT_EQ(Table(), before);
    // The query is left in browse state, not in an insert or edit, so it can serve the next save.
    EXPECT_EQ(query_.State(), db::dsBrowse);
}

} // namespace
} // namespace kx::staff
