#include "cashbook/base/cashbooktables.h"

#include "core/datamodule.h"
#include "core/sqlfunctions.h"
#include "tests/core/programfixture.h"
#include "tests/support/filesizelimit.h"

#include <gtest/gtest.h>

namespace kx::cashbook {
namespace {

class CashbookTablesTest : public ::testing::Test {
protected:
    QString Value(const QString& sql) { return GetSqlFirstValue(kDatabaseName, sql); }

    test::OpenDataFolder data_;
    test::MessageRecorder messages_;
};

TEST_F(CashbookTablesTest, SlotsAreSeededOnceInOrderWithTheRecordsCaptions) {
    ASSERT_TRUE(SeedDefaultFieldSlots());
    EXPECT_FALSE(SeedDefaultFieldSlots());
    EXPECT_EQ(
        Value("SELECT group_concat(FIELD_ORDER||':'||FIELD_NAME||':'||FIELD_DISPLAY_NAME||"
              "':'||FIELD_TYPE||':'||FIELD_FIND_TYPE||':'||FIELD_WIDTH||':'||"
              "FIELD_DISPLAY_WIDTH||':'||ifnull(FIELD_ORDER_TYPE,'-'), ' ') FROM "
              "(SELECT * FROM SYS_MONEY_FIELD_TABLE ORDER BY rowid)"),
        "1:MONEY_ID:记录编号:String:T:20:14:- 2:MONEY_DATE:借贷日期:Date:D:17:17:- "
        "3:MONEY_TEXT_FIELD1:摘要:String:DT:20:20:- "
        "5:MONEY_ACCOUNT_NAME:资金账号:String:DT:20:20:- "
        "6:MONEY_INTO_NUMBER:借入金额:Float:T:0:10:- 7:MONEY_OUT_NUMBER:贷出金额:Float:T:0:10:- "
        "8:MONEY_EMPLOYEE_NAME:经办人员:String:DT:20:20:- "
        "21:MONEY_TEXT_NOTE:备注:String:T:160:80:-");
}

// The ledger shows the amounts as loans only where they keep the records'
// own captions.
TEST(LedgerSlotCaptionTest, OnlyTheRecordsOwnAmountCaptionsBecomeLoans) {
    struct TCase {
        const char* field;
        const char* caption;
        const char* shown;
    };
    const TCase cases[] = {{"MONEY_INTO_NUMBER", "借入金额", "借款金额"},
                           {"MONEY_OUT_NUMBER", "贷出金额", "贷款金额"},
                           {"MONEY_INTO_NUMBER", "收入", "收入"},
                           {"MONEY_OUT_NUMBER", "借入金额", "借入金额"},
                           {"MONEY_TEXT_FIELD1", "摘要", "摘要"}};
    for (const TCase& c : cases)
        EXPECT_EQ(LedgerSlotCaption(c.field, QString::fromUtf8(c.caption)),
                  QString::fromUtf8(c.shown))
            << c.field << " " << c.caption;
}

// A disk that fills while the rows are written: none of them stays, the
// user is told why in one message, without the engine's text or SQL, and
// the next call, with room again, writes them all.
TEST_F(CashbookTablesTest, AFailedSeedingWritesNothingAndSaysWhy) {
    bool seeded = true;
    {
        const test::FileSizeLimit full(1000);
        seeded = SeedDefaultFieldSlots();
    }
    EXPECT_FALSE(seeded);
    EXPECT_EQ(Value("SELECT COUNT(*) FROM SYS_MONEY_FIELD_TABLE"), "0");
    EXPECT_EQ(messages_.Texts(),
              QStringList{"数据库操作错误\n数据文件夹不能写入：" + data_.Folder.Path()});

    EXPECT_TRUE(SeedDefaultFieldSlots());
    EXPECT_EQ(Value("SELECT COUNT(*) FROM SYS_MONEY_FIELD_TABLE"), "8");
}

TEST_F(CashbookTablesTest, LaterMonthTextSortsLater) {
    EXPECT_EQ(Value("SELECT '2008年10月' > '2008年09月'"), "1");
    EXPECT_EQ(Value("SELECT '2009年01月' > '2008年12月'"), "1");
}

} // namespace
} // namespace kx::cashbook
