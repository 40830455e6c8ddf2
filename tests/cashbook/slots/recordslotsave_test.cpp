/*
 * Drives SaveFieldSlot against a data folder seeded with the default slot rows, then reads the
 * slot table back with SQL to check what was written. The tests cover assigning a free column to a
 * slot, editing a caption in place, moving a slot to another kind's column and clearing a slot.
 * They also cover each refusal with its focus control, a save that throws partway, quoted
 * captions, and a slot whose column another slot holds. Refusals and failures are compared byte
 * for byte with the database file, so nothing may be left half written.
 */
#include "cashbook/base/cashbooktables.h"
#include "cashbook/slots/fieldkinds.h"
#include "core/datamodule.h"
#include "core/sqlfunctions.h"
#include "platform/db/database/query.h"
#include "tests/core/programfixture.h"

#include <QFile>

#include <gtest/gtest.h>

namespace kx {
namespace {

using namespace fieldslots;

// A data folder whose slot table holds the records list's first rows.
class RecordSlotSaveTest : public ::testing::Test {
protected:
    // Seeding runs for each test, so every test starts from the same default rows; the shared
    // query that all saves go through points at the test database.
    RecordSlotSaveTest() {
        cashbook::SeedDefaultFieldSlots();
        query_.SetDatabaseName(kDatabaseName);
        query_.SetRequestLive(true);
    }

    // An empty field name means the slot has no column yet; the mode defaults to typed input.
    static TSlotEntry Entry(const QString& order, const QString& fieldName, const QString& caption,
                            const QString& kind, const QString& mode = kTypedInput) {
        TSlotEntry entry;
        entry.Order = order;
        entry.FieldName = fieldName;
        entry.Caption = caption;
        entry.Category = kind;
        entry.InputMode = mode;
        return entry;
    }
    // Every save goes through the shared kind table, so the defaults checked in the kind tests are
    // what lands in the row.
    TSlotOutcome ConfirmFieldSlot(db::TQuery& query, const TSlotEntry& entry) {
        return SaveFieldSlot(RecordFieldSlots(), query, entry);
    }

    // "order:column:caption:type:width:display width:find type:sort flag",
    // in slot order.
    static QString Rows() {
        // Returns one string for the whole table, ordered by slot and then by column, so a test
        // can compare all rows before and after a save; a null sort flag shows as empty, unlike
        // the flag a save writes.
        return GetSqlFirstValue(
            kDatabaseName,
            "SELECT group_concat(FIELD_ORDER||':'||FIELD_NAME||':'||FIELD_DISPLAY_NAME||':'||"
            "FIELD_TYPE||':'||FIELD_WIDTH||':'||FIELD_DISPLAY_WIDTH||':'||FIELD_FIND_TYPE||':'||"
            "ifnull(FIELD_ORDER_TYPE,''), ' ') FROM (SELECT * FROM SYS_MONEY_FIELD_TABLE ORDER "
            "BY FIELD_ORDER, FIELD_NAME)");
    }
    // An empty result means no row holds that column.
    static QString Row(const QString& column) {
        return GetSqlFirstValue(kDatabaseName,
                                "SELECT FIELD_ORDER||':'||FIELD_DISPLAY_NAME||':'||FIELD_TYPE||"
                                "':'||FIELD_WIDTH||':'||FIELD_DISPLAY_WIDTH||':'||"
                                "FIELD_FIND_TYPE||':'||ifnull(FIELD_ORDER_TYPE,'') FROM "
                                "SYS_MONEY_FIELD_TABLE WHERE FIELD_NAME = " +
                                    QuotedStr(column));
    }
    // Gives an empty array if the file can't be opened, which is why the refusal test first
    // asserts the snapshot is not empty.
    QByteArray FileBytes() const {
        QFile file(data_.Folder.DatabaseFile());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    test::OpenDataFolder data_;
    test::MessageRecorder messages_;
    db::TQuery query_;
};

// The caption is trimmed and the free text kind's column is given to the slot. Chosen input turns
// that kind's T into DT, the sortable flag is stored as the yes value, and the query is left
// browsing. The number kind then shows that chosen input still writes T for numbers, and that an
// unset flag is stored as the no value.
TEST_F(RecordSlotSaveTest, AssignsAFreeSlotWithItsKindsDefaults) {
    TSlotEntry entry = Entry("4", "", " 往来单位 ", "2字符字段", kChosenInput);
    entry.Sortable = true;
    const TSlotOutcome outcome = ConfirmFieldSlot(query_, entry);
    ASSERT_TRUE(outcome.Done) << outcome.Refusal.toStdString();
    EXPECT_EQ(outcome.Stored.FieldName, "MONEY_TEXT_FIELD2");
    EXPECT_EQ(outcome.Stored.DisplayName, "往来单位");
    EXPECT_EQ(outcome.Stored.FindType, "DT");
    EXPECT_EQ(Row("MONEY_TEXT_FIELD2"), "4:往来单位:String:50:20:DT:是");
    EXPECT_EQ(query_.State(), db::dsBrowse);

    const TSlotOutcome amount =
        ConfirmFieldSlot(query_, Entry("9", "", "利息", "2数据字段", kChosenInput));
    ASSERT_TRUE(amount.Done);
    EXPECT_EQ(Row("MONEY_NUMBER_FIELD2"), "9:利息:Float:0:10:T:否");
}

TEST_F(RecordSlotSaveTest, ANewCaptionOnTheSameKindEditsTheRowInPlace) {
    // Snapshot of every row, to show that only the edited row changes.
    const QString before = Rows();
    const TSlotOutcome outcome =
        ConfirmFieldSlot(query_, Entry("3", "MONEY_TEXT_FIELD1", "摘要说明", "1字符字段"));
    ASSERT_TRUE(outcome.Done);
    EXPECT_EQ(Row("MONEY_TEXT_FIELD1"), "3:摘要说明:String:50:20:T:否");
    // Swaps the new row text back to the seeded one; matching the snapshot proves no other row
    // changed. The seeded width and find type differ from the kind's defaults, so the edit
    // rewrites the whole row from the defaults, not just the caption.
    EXPECT_EQ(QString(Rows()).replace("摘要说明:String:50:20:T:否", "摘要:String:20:20:DT:"),
              before);
}

// The old column's row goes, and a new row is written under the new kind's column with that kind's
// defaults, carrying the order and caption over.
TEST_F(RecordSlotSaveTest, ChangingTheKindMovesTheSlotToTheNewColumnKeepingItsCaption) {
    const TSlotOutcome outcome =
        ConfirmFieldSlot(query_, Entry("3", "MONEY_TEXT_FIELD1", "摘要", "1数据字段"));
    ASSERT_TRUE(outcome.Done) << outcome.Refusal.toStdString();
    EXPECT_TRUE(Row("MONEY_TEXT_FIELD1").isEmpty());
    EXPECT_EQ(Row("MONEY_NUMBER_FIELD1"), "3:摘要:Float:0:10:T:否");
}

// A blank caption deletes the slot's row and reports the slot undefined, with no column or find
// type. Saving an empty entry for a slot without a column then succeeds and changes nothing.
TEST_F(RecordSlotSaveTest, ClearingTheCaptionUndefinesTheSlot) {
    const TSlotOutcome outcome =
        ConfirmFieldSlot(query_, Entry("8", "MONEY_EMPLOYEE_NAME", "   ", "人员字段"));
    ASSERT_TRUE(outcome.Done);
    EXPECT_EQ(outcome.Stored.DisplayName, "未定义");
    EXPECT_TRUE(outcome.Stored.FieldName.isEmpty());
    EXPECT_TRUE(outcome.Stored.FindType.isEmpty());
    EXPECT_TRUE(Row("MONEY_EMPLOYEE_NAME").isEmpty());

    const QString before = Rows();
    EXPECT_TRUE(ConfirmFieldSlot(query_, Entry("4", "", "", "")).Done);
    EXPECT_EQ(Rows(), before);
}

// Nothing of the table changes on a refusal, not even a row the slot is
// about to give up.
TEST_F(RecordSlotSaveTest, EveryRefusalLeavesTheDatabaseFileAsItWas) {
    // Each case gives the refusal text and the control the dialog should focus, None meaning no
    // control. The cases cover a blank key caption, a blank kind and a blank mode. They also cover
    // the key kinds at the wrong order, a caption another slot uses (the key slot's included), a
    // column another slot holds and an unknown kind.
    const struct {
        TSlotEntry entry;
        const char* message;
        TSlotControl focus;
    } cases[] = {
        {Entry("1", "MONEY_ID", "  ", "编号字段"), "该字段是关键字段,必须输入字段名称",
         TSlotControl::Caption},
        {Entry("21", "MONEY_TEXT_NOTE", "", "备注字段"), "该字段是关键字段,必须输入字段名称",
         TSlotControl::Caption},
        {Entry("3", "MONEY_TEXT_FIELD1", "摘要", " "), "必须选择一个字段", TSlotControl::Category},
        {Entry("3", "MONEY_TEXT_FIELD1", "摘要", "1字符字段", ""), "必须选择输入方式",
         TSlotControl::InputMode},
        {Entry("2", "MONEY_DATE", "编号", "编号字段"), "第一个字段才能是\"编号字段\"",
         TSlotControl::Category},
        {Entry("20", "", "说明", "备注字段"), "最后一个字段才能是\"备注字段\"",
         TSlotControl::Category},
        {Entry("3", "MONEY_TEXT_FIELD1", "资金账号", "1字符字段"), "字段名称重复",
         TSlotControl::Caption},
        {Entry("4", "", "记录编号", "3字符字段"), "字段名称重复", TSlotControl::Caption},
        {Entry("3", "MONEY_TEXT_FIELD1", "摘要", "资金账号字段"),
         "该字段已被定义为：资金账号\r\n不能重复定义", TSlotControl::None},
        {Entry("3", "MONEY_TEXT_FIELD1", "摘要", "9字符字段"), "字段类别错误", TSlotControl::None},
    };
    // The non-empty assert keeps the byte comparison meaningful, since FileBytes returns empty
    // when the file can't be read.
    const QByteArray before = FileBytes();
    ASSERT_FALSE(before.isEmpty());
    for (const auto& c : cases) {
        const TSlotOutcome outcome = ConfirmFieldSlot(query_, c.entry);
        EXPECT_FALSE(outcome.Done) << c.message;
        EXPECT_EQ(outcome.Refusal, c.message);
        EXPECT_EQ(outcome.Focus, c.focus) << c.message;
        EXPECT_EQ(FileBytes(), before) << c.message;
        // A refusal may leave the query closed or browsing, but never in an edit state.
        EXPECT_TRUE(query_.State() == db::dsBrowse || query_.State() == db::dsInactive);
    }
}

TEST_F(RecordSlotSaveTest, AFailedWriteRollsBackTheDeletedRow) {
    const QByteArray before = FileBytes();
    // Longer than the caption column holds: the insert fails after the
    // slot's old row was deleted.
    EXPECT_ANY_THROW(ConfirmFieldSlot(
        query_, Entry("3", "MONEY_TEXT_FIELD1", "一二三四五六七八九十一二", "2字符字段")));
    // After the throw the deleted row is back: the query browses, the file bytes match, and the
    // seeded row reads exactly as before.
    EXPECT_EQ(query_.State(), db::dsBrowse);
    EXPECT_EQ(FileBytes(), before);
    EXPECT_EQ(Row("MONEY_TEXT_FIELD1"), "3:摘要:String:20:20:DT:");
}

// Quotes must survive both the insert and the duplicate-caption check. A second slot with the same
// caption is refused, while resaving the same slot is allowed because its own row isn't counted. A
// caption shaped like an SQL condition is stored as plain text.
TEST_F(RecordSlotSaveTest, ACaptionWithAQuoteIsSavedAndCompared) {
    const TSlotOutcome outcome = ConfirmFieldSlot(query_, Entry("4", "", "O'Neil's", "3字符字段"));
    ASSERT_TRUE(outcome.Done) << outcome.Refusal.toStdString();
    EXPECT_EQ(Row("MONEY_TEXT_FIELD3"), "4:O'Neil's:String:50:20:T:否");
    EXPECT_EQ(ConfirmFieldSlot(query_, Entry("9", "", "O'Neil's", "4字符字段")).Refusal,
              "字段名称重复");
    EXPECT_TRUE(
        ConfirmFieldSlot(query_, Entry("4", "MONEY_TEXT_FIELD3", "O'Neil's", "3字符字段")).Done);
    EXPECT_TRUE(ConfirmFieldSlot(query_, Entry("9", "", "' OR ''='", "4字符字段")).Done);
    EXPECT_EQ(Row("MONEY_TEXT_FIELD4"), "9:' OR ''=':String:50:20:T:否");
}

// Slot 2 opens on the record date even when another slot holds it; what it
// does must never cost that slot its row.
TEST_F(RecordSlotSaveTest, ASlotOpenedOnAColumnHeldElsewhereLeavesThatRowAlone) {
    // Moves the record-date row to slot 4, so slot 2 opens on a column that another slot now
    // holds.
    ExecSqlText(kDatabaseName, "UPDATE SYS_MONEY_FIELD_TABLE SET FIELD_ORDER = 4 WHERE "
                               "FIELD_NAME = 'MONEY_DATE'");
    const QString dateRow = Row("MONEY_DATE");
    ASSERT_EQ(dateRow, "4:借贷日期:Date:17:17:D:");

    // Keeping the record-date kind is refused because slot 4 holds that column, and another kind
    // under slot 4's caption is refused as a duplicate caption.
    EXPECT_EQ(
        ConfirmFieldSlot(query_, Entry("2", "MONEY_DATE", "帐款日期", "借贷日期字段")).Refusal,
        "该字段已被定义为：借贷日期\r\n不能重复定义");
    EXPECT_EQ(ConfirmFieldSlot(query_, Entry("2", "MONEY_DATE", "借贷日期", "1日期字段")).Refusal,
              "字段名称重复");

    // Clearing slot 2 succeeds without touching slot 4's row, since slot 2 owns no row.
    const TSlotOutcome cleared =
        ConfirmFieldSlot(query_, Entry("2", "MONEY_DATE", "", "借贷日期字段"));
    EXPECT_TRUE(cleared.Done);
    EXPECT_EQ(Row("MONEY_DATE"), dateRow);

    // Another date kind gets its own column and row for slot 2, while slot 4's record-date row
    // stays as it was.
    const TSlotOutcome other =
        ConfirmFieldSlot(query_, Entry("2", "MONEY_DATE", "帐款日期", "1日期字段"));
    ASSERT_TRUE(other.Done) << other.Refusal.toStdString();
    EXPECT_EQ(Row("MONEY_DATE"), dateRow);
    EXPECT_EQ(Row("MONEY_DATE_FIELD1"), "2:帐款日期:Date:0:10:D:否");
}

} // namespace
} // namespace kx
