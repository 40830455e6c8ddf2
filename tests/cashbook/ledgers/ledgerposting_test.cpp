/*
 * Tests PostMoneyToLedgers, which adds a record's in and out amounts to its account's month and
 * day ledger rows when the record is verified and subtracts them when it is taken back. The tests
 * cover creating rows and carrying earlier balances, shifting later rows, refusals and failures
 * that leave every row untouched, an optional stamp callback that runs in the same transaction,
 * disagreement reports, and amounts kept in whole cents. The fixture sets the user and today's
 * date; Posted only hands back the result, while Post also shows it through TellPostingResult so
 * that messages_ records what a window would show. A derived fixture verifies records and then
 * runs the outdated-data deletion, checking that the rows left still agree with the records.
 */
#include "cashbook/ledgers/ledgerposting.h"

#include "core/appstate.h"
#include "core/datamodule.h"
#include "core/ledgeragreement.h"
#include "core/options.h"
#include "core/sqlfunctions.h"
#include "frame/admin/deletion/outdateddeletion.h"
#include "platform/db/database/database.h"
#include "platform/db/database/session.h"
#include "platform/sys/exception.h"
#include "platform/sys/numberformat.h"
#include "tests/core/programfixture.h"
#include "tests/support/sqlitediskfull.h"

#include <QDate>
#include <QMap>

#include <gtest/gtest.h>

#include <cstring>
#include <random>

namespace kx::cashbook {
namespace {

// A message as the box shows it: each CR LF or LF CR pair is one line break.
QStringList Shown(const QString& text) {
    // The whole text stays one entry, with pairs normalised, so "a\n\rb" and "a\r\nb" both compare
    // as "a\nb".
    return {QString(text)
                .replace(QLatin1String("\r\n"), QLatin1String("\n"))
                .replace(QLatin1String("\n\r"), QLatin1String("\n"))};
}

// An amount as its column stores it.
sys::Money Stored(const char* text) {
    // Parses the text as a number and converts it as a stored column value would be, so "0.125"
    // goes through the same rounding as a value read from the database.
    return sys::Money::FromStored(sys::StrToFloat(QString::fromLatin1(text)));
}

class LedgerPostingTest : public ::testing::Test {
protected:
    // The month row's CREATE_NAME and CREATE_DATE are expected to carry these two values.
    LedgerPostingTest() {
        AppUserName = QStringLiteral("王会计");
        AppToday = QStringLiteral("2008-09-30");
    }

    void Exec(const QString& sql) { test::ExecOnFile(data_.Folder.DatabaseFile(), sql); }
    QString Value(const QString& sql) { return GetSqlFirstValue(kDatabaseName, sql); }

    // Always posts to account 001, named 现金; post false takes the amounts back, and stamp is
    // passed through unchanged.
    TPostingResult Posted(const char* date, const char* in, const char* out, bool post = true,
                          const TStampRecord& stamp = {}) {
        return PostMoneyToLedgers(date, "001", "现金", Stored(in), Stored(out), post, stamp);
    }
    // As the verifying windows post: what the posting hands back is shown.
    TPostingResult Post(const char* date, const char* in, const char* out, bool post = true,
                        const TStampRecord& stamp = {}) {
        TPostingResult result = Posted(date, in, out, post, stamp);
        TellPostingResult(result);
        return result;
    }

    // prior/in/out/balance of the account's row, status last.
    QString MonthRow(const char* month) {
        // The four amounts to two decimals, then a space and STATUS; the value is empty when the
        // row does not exist.
        return Value(QStringLiteral("SELECT printf('%.2f/%.2f/%.2f/%.2f ',PRIOR_MONTH_MONEY,"
                                    "INTO_MONTH_MONEY,OUT_MONTH_MONEY,TODAY_MONTH_MONEY)||STATUS "
                                    "FROM KX_MONEY_MONTH_TABLE WHERE MONEY_ACCOUNT_ID='001' AND "
                                    "MONEY_MONTH='%1'")
                         .arg(month));
    }
    QString DayRow(const char* date) {
        return Value(QStringLiteral("SELECT printf('%.2f/%.2f/%.2f/%.2f ',PRIOR_DAY_MONEY,"
                                    "INTO_DAY_MONEY,OUT_DAY_MONEY,TODAY_DAY_MONEY)||STATUS FROM "
                                    "KX_MONEY_DAY_TABLE WHERE MONEY_ACCOUNT_ID='001' AND "
                                    "MONEY_DAY_DATE='%1'")
                         .arg(date));
    }
    // Every ledger row, so a test sees any change at all.
    QString Ledgers() {
        // Concatenates every column of every month and day row into one text, so comparing it
        // before and after shows whether any ledger row changed.
        return Value("SELECT group_concat(r, ';') FROM (SELECT MONEY_MONTH||MONEY_ACCOUNT_ID||"
                     "STATUS||MONEY_START_DATE||MONEY_END_DATE||PRIOR_MONTH_MONEY||"
                     "INTO_MONTH_MONEY||OUT_MONTH_MONEY||TODAY_MONTH_MONEY AS r FROM "
                     "KX_MONEY_MONTH_TABLE UNION ALL SELECT MONEY_DAY_DATE||MONEY_ACCOUNT_ID||"
                     "STATUS||PRIOR_DAY_MONEY||INTO_DAY_MONEY||OUT_DAY_MONEY||TODAY_DAY_MONEY "
                     "FROM KX_MONEY_DAY_TABLE)");
    }

    test::OpenDataFolder data_;
    // Collects the texts that would have been shown in message boxes, letting a test tell whether
    // a posting showed anything.
    test::MessageRecorder messages_;
};

TEST_F(LedgerPostingTest, FirstPostCreatesUnverifiedRowsCarryingZero) {
    Exec("INSERT INTO KX_MONEY_ACCOUNT_TABLE(MONEY_ACCOUNT_ID,PRIOR_ID,MONEY_ACCOUNT_NAME,"
         "START_MONEY_ACCOUNT) VALUES('001','G001','现金',500)");
    // The account's start money of 500 is not carried into its first rows: the prior figure
    // expected below is 0.00.
    ASSERT_TRUE(Post("2008-09-10", "150.5", "20"));
    EXPECT_EQ(MonthRow("2008年09月"), "0.00/150.50/20.00/130.50 未审核");
    EXPECT_EQ(DayRow("2008-09-10"), "0.00/150.50/20.00/130.50 未审核");
    // With no closing day set, the new month row spans the calendar month, from the 1st to the
    // 30th.
    EXPECT_EQ(Value("SELECT MONEY_START_DATE||' '||MONEY_END_DATE||' '||CREATE_NAME||' '||"
                    "CREATE_DATE FROM KX_MONEY_MONTH_TABLE"),
              "2008-09-01 2008-09-30 王会计 2008-09-30");
    EXPECT_TRUE(messages_.Texts().isEmpty());
}

// Trace: October's row starts at 0/100/0/100; the August posting adds 5 to every later prior, and
// the September row then carries 5 from August and passes -25 on to October, giving -25 + 100 =
// 75.
TEST_F(LedgerPostingTest, EarlierPostCarriesEarlierBalanceAndShiftsLaterRows) {
    ASSERT_TRUE(Post("2008-10-05", "100", "0"));
    ASSERT_TRUE(Post("2008-08-20", "5", "0"));
    ASSERT_TRUE(Post("2008-09-10", "0", "30"));
    EXPECT_EQ(MonthRow("2008年08月"), "0.00/5.00/0.00/5.00 未审核");
    EXPECT_EQ(MonthRow("2008年09月"), "5.00/0.00/30.00/-25.00 未审核");
    EXPECT_EQ(MonthRow("2008年10月"), "-25.00/100.00/0.00/75.00 未审核");
    EXPECT_EQ(DayRow("2008-09-10"), "5.00/0.00/30.00/-25.00 未审核");
    EXPECT_EQ(DayRow("2008-10-05"), "-25.00/100.00/0.00/75.00 未审核");

    // An amount beyond the cent is posted as the cent it rounds to, so the
    // row still adds up: 5 + 0.13 - 40 = -34.87.
    ASSERT_TRUE(Post("2008-09-10", "0.125", "10"));
    EXPECT_EQ(DayRow("2008-09-10"), "5.00/0.13/40.00/-34.87 未审核");
    // October's prior moves by the same 9.87 the September row lost: -25 - 9.87 = -34.87, and its
    // balance becomes 65.13.
    EXPECT_EQ(MonthRow("2008年10月"), "-34.87/100.00/0.00/65.13 未审核");
}

// Another account's rows lie between this account's last row and the new
// one: the carried balance is still this account's own.
TEST_F(LedgerPostingTest, ANewRowCarriesOnlyItsOwnAccountsEarlierBalance) {
    ASSERT_TRUE(Post("2008-07-20", "40", "0"));
    // Account 002's row falls between July and September; September's prior of 40 comes from 001's
    // July row and not from 002's -70.
    ASSERT_TRUE(PostMoneyToLedgers("2008-08-05", "002", "银行", Stored("0"), Stored("70"), true));
    ASSERT_TRUE(Post("2008-09-10", "0", "5"));
    EXPECT_EQ(MonthRow("2008年09月"), "40.00/0.00/5.00/35.00 未审核");
    EXPECT_EQ(DayRow("2008-09-10"), "40.00/0.00/5.00/35.00 未审核");
    // The raw stored value comes back as "-70", with no decimals forced onto it.
    EXPECT_EQ(Value("SELECT TODAY_DAY_MONEY FROM KX_MONEY_DAY_TABLE WHERE "
                    "MONEY_ACCOUNT_ID='002'"),
              "-70");
}

// Taking back the September out restores October's prior to 0 but deletes no row: both day rows
// are still counted.
TEST_F(LedgerPostingTest, TakeBackSubtractsAndKeepsTheRows) {
    ASSERT_TRUE(Post("2008-09-10", "0", "30"));
    ASSERT_TRUE(Post("2008-10-05", "100", "0"));
    ASSERT_TRUE(Post("2008-09-10", "0", "30", false));
    EXPECT_EQ(MonthRow("2008年09月"), "0.00/0.00/0.00/0.00 未审核");
    EXPECT_EQ(MonthRow("2008年10月"), "0.00/100.00/0.00/100.00 未审核");
    EXPECT_EQ(DayRow("2008-09-10"), "0.00/0.00/0.00/0.00 未审核");
    EXPECT_EQ(DayRow("2008-10-05"), "0.00/100.00/0.00/100.00 未审核");
    EXPECT_EQ(Value("SELECT COUNT(*) FROM KX_MONEY_DAY_TABLE"), "2");
}

// One refusal: the GACCOUNT_DAY option, the month rows inserted beforehand, the record's date,
// whether it is posted or taken back, and the message expected to be shown.
struct RefusalCase {
    const char* name;
    const char* closingDay;
    const char* rows;
    const char* date;
    bool post;
    const char* message;
};

TEST_F(LedgerPostingTest, EveryRefusalChangesNothing) {
    const char* september = "INSERT INTO KX_MONEY_MONTH_TABLE(MONEY_MONTH,MONEY_ACCOUNT_ID,STATUS,"
                            "MONEY_START_DATE,MONEY_END_DATE,PRIOR_MONTH_MONEY,INTO_MONTH_MONEY,"
                            "OUT_MONTH_MONEY,TODAY_MONTH_MONEY) VALUES";
    // The cases: a date that falls in two month rows; a date that the closing day 28 places in
    // 2008年10月 while a 2008年09月 row covers it, refused even for a take-back; a verified month row;
    // and a month whose stored range differs from the range the option gives.
    const RefusalCase cases[] = {
        {"two month rows", "0",
         "('2008年09月','001','未审核','2008-09-01','2008-09-30',0,0,0,0),"
         "('2008年10月','001','未审核','2008-09-05','2008-10-31',0,0,0,0)",
         "2008-09-10", true,
         "帐款日期:2008-09-10\n\r资金账号:现金\r\n该日期包含在 2 个台帐记录里,"
         "请先修改这些台帐的起始和结束日期范围"},
        {"row of another month", "28",
         "('2008年09月','001','未审核','2008-09-01','2008-09-30',0,0,0,0)", "2008-09-29", false,
         "帐款日期:2008-09-29\n\r资金账号:现金\r\n台帐年月:2008年10月\r\n"
         "该帐款日期在台帐里记录包含在台帐年月 2008年09月 里\r\n请先修改台帐里的台帐年月"},
        {"verified month", "0", "('2008年09月','001','已审核','2008-09-01','2008-09-30',0,0,0,0)",
         "2008-09-10", true,
         "资金账号:现金\r\n台帐年月:2008年09月\r\n"
         "台帐数据库中该年月该资金账号的台帐记录是已审核的，不能审核该项收支记录"},
        {"same month, other range", "0",
         "('2008年09月','001','未审核','2008-09-05','2008-09-30',0,0,0,0)", "2008-09-02", true,
         "资金账号:现金\r\n台帐年月:2008年09月\r\n日期范围 09/01/2008 <----> 09/30/2008\r\n"
         "台帐年月:2008年09月\r\n日期范围 2008-09-05 <----> 2008-09-30\r\n"
         "同一台帐年月,不同的日期范围,不能审核记录,请修改台帐里面的该台帐年月的日期范围"},
    };
    for (const RefusalCase& c : cases) {
        // Each case starts from its own month rows and option, with messages cleared, so the
        // message and the unchanged ledgers belong to that case alone.
        Exec("DELETE FROM KX_MONEY_MONTH_TABLE");
        Exec(QString::fromUtf8(september) + QString::fromUtf8(c.rows));
        SetOption("GACCOUNT_DAY", c.closingDay);
        messages_.Clear();
        const QString before = Ledgers();
        bool stamped = false;
        // The stamp only sets a flag; a refusal must come before the stamp is ever called.
        EXPECT_FALSE(Post(c.date, "10", "0", c.post, [&] { return stamped = true; })) << c.name;
        EXPECT_EQ(messages_.Texts(), Shown(c.message)) << c.name;
        EXPECT_EQ(Ledgers(), before) << c.name;
        EXPECT_FALSE(stamped) << c.name;
    }
}

TEST_F(LedgerPostingTest, VerifiedDayRowRefusesAndMonthStaysUntouched) {
    ASSERT_TRUE(Post("2008-09-10", "10", "0"));
    Exec("UPDATE KX_MONEY_DAY_TABLE SET STATUS='已审核'");
    const QString before = Ledgers();
    // A verified day row refuses both posting and take-back with the same message, and leaves the
    // month row that was already written as it was.
    for (bool post : {true, false}) {
        messages_.Clear();
        EXPECT_FALSE(Post("2008-09-10", "10", "0", post));
        EXPECT_EQ(messages_.Texts(), Shown("资金账号:现金\r\n台帐日期:2008-09-10\r\n"
                                           "台帐数据库中该年月该资金账号的台帐记录是已审核的，"
                                           "不能审核该项收支记录"));
        EXPECT_EQ(Ledgers(), before);
    }
    // The posting itself shows nothing: it hands the refusal back.
    messages_.Clear();
    // Called without Post, the refusal is only handed back in Refusal, with nothing shown.
    const TPostingResult refused =
        PostMoneyToLedgers("2008-09-10", "001", "现金", Stored("10"), Stored("0"), true);
    EXPECT_FALSE(refused);
    EXPECT_EQ(messages_.Texts(), QStringList());
    EXPECT_EQ(Shown(refused.Refusal), Shown("资金账号:现金\r\n台帐日期:2008-09-10\r\n"
                                            "台帐数据库中该年月该资金账号的台帐记录是已审核的，"
                                            "不能审核该项收支记录"));
}

TEST_F(LedgerPostingTest, FailingDayStatementRollsBackTheMonthStage) {
    ASSERT_TRUE(Post("2008-10-05", "100", "0"));
    // The trigger aborts only the insert of the new day row, after the month row has been written,
    // to show that the month stage is rolled back too.
    Exec("CREATE TRIGGER fail_day BEFORE INSERT ON KX_MONEY_DAY_TABLE "
         "BEGIN SELECT RAISE(ABORT, 'disk full'); END");
    const QString before = Ledgers();
    bool stamped = false;
    const TPostingResult failed =
        PostMoneyToLedgers("2008-09-10", "001", "现金", Stored("10"), Stored("0"), true,
                           [&] { return stamped = true; });
    // The failure's text is handed back and nothing is shown; the stamp, which never ran, comes
    // after the day statement.
    EXPECT_FALSE(failed);
    EXPECT_EQ(failed.Failure, "修改资金进出日台帐数据库时发生错误");
    EXPECT_EQ(messages_.Texts(), QStringList());
    EXPECT_EQ(Ledgers(), before);
    EXPECT_FALSE(stamped);
}

// The disk fills while a record is verified: the ledgers are as they were,
// and one message tells the failure.
TEST_F(LedgerPostingTest, AFullDiskWhileVerifyingLeavesTheLedgersAsTheyWere) {
    ASSERT_TRUE(Post("2008-10-05", "100", "0"));
    const QString before = Ledgers();
    messages_.Clear();
    bool posted = true;
    {
        // Not even the journal's first page fits.
        const test::SqliteDiskFull full(0);
        posted = bool(Post("2008-09-10", "10", "0"));
    }
    EXPECT_FALSE(posted);
    EXPECT_EQ(Ledgers(), before);
    // Why, the data folder's probe tells: this disk is full only for SQLite.
    EXPECT_EQ(messages_.Texts(), QStringList{"修改资金进出台帐数据库时发生错误"});
    // Neither the failure nor the message leaves the main database inside a transaction.
    EXPECT_FALSE(DM->MainDatabase->InTransaction());
}

TEST_F(LedgerPostingTest, StampSharesThePostingsTransaction) {
    Exec("INSERT INTO KX_INTO_OUT_MONEY_TABLE(MONEY_RECORD_ID,MONEY_ID,MONEY_TYPE_ID,STATUS) "
         "VALUES('080910120000','1','001','未审核')");
    // Builds a stamp that marks the record verified and then reports success or failure as asked,
    // to show whether the status update is kept or rolled back along with the ledgers.
    const auto stampVerified = [&](bool succeeds) {
        return [succeeds] {
            ExecSqlText(kDatabaseName, "UPDATE KX_INTO_OUT_MONEY_TABLE SET STATUS='已审核'");
            return succeeds;
        };
    };
    const QString before = Ledgers();
    // A stamp that returns false rolls back the ledger rows and the status update it made itself,
    // since both share one transaction.
    EXPECT_FALSE(Post("2008-09-10", "10", "0", true, stampVerified(false)));
    EXPECT_EQ(Ledgers(), before);
    EXPECT_EQ(Value("SELECT STATUS FROM KX_INTO_OUT_MONEY_TABLE"), "未审核");

    // An exception thrown by the stamp reaches the caller, and the ledger rows written before it
    // are undone.
    EXPECT_THROW(
        Post("2008-09-10", "10", "0", true, []() -> bool { throw std::runtime_error("x"); }),
        std::runtime_error);
    EXPECT_EQ(Ledgers(), before);

    EXPECT_TRUE(Post("2008-09-10", "10", "0", true, stampVerified(true)));
    EXPECT_EQ(Value("SELECT STATUS FROM KX_INTO_OUT_MONEY_TABLE"), "已审核");
    EXPECT_EQ(DayRow("2008-09-10"), "0.00/10.00/0.00/10.00 未审核");
}

// A posting into a row that disagrees with the verified records (changed by
// hand) is done, and hands back which row and by how much, whether the
// record is verified or taken back, showing nothing itself; rows that agree
// are not named. A posting that fails hands back nothing to tell.
TEST_F(LedgerPostingTest, PostingIntoARowAtOddsWithTheRecordsSaysWhereAndShowsNothing) {
    Exec("INSERT INTO KX_INTO_OUT_MONEY_TABLE(MONEY_RECORD_ID,MONEY_ID,MONEY_TYPE_ID,"
         "MONEY_ACCOUNT_ID,MONEY_DATE,MONEY_INTO_NUMBER,MONEY_OUT_NUMBER,STATUS) VALUES"
         "('1','1','001','001','2008-09-10',30,0,'未审核'),"
         "('2','2','001','001','2008-09-12',0,12.5,'未审核')");
    const auto stamp = [](const char* id, const char* status, bool succeeds = true) {
        return [id, status, succeeds] {
            return ExecSqlText(kDatabaseName, QStringLiteral("UPDATE KX_INTO_OUT_MONEY_TABLE SET "
                                                             "STATUS='%1' WHERE MONEY_ID='%2'")
                                                  .arg(status, id)) &&
                   succeeds;
        };
    };
    const TPostingResult agreeing = Posted("2008-09-10", "30", "0", true, stamp("1", "已审核"));
    ASSERT_TRUE(agreeing);
    EXPECT_EQ(agreeing.Disagreement, "");
    Exec("UPDATE KX_MONEY_MONTH_TABLE SET INTO_MONTH_MONEY = 40, TODAY_MONTH_MONEY = 40");

    const QString before = Ledgers();
    // The stamp does its update but reports failure, so everything is rolled back and no
    // disagreement is reported for a posting that did not happen.
    const TPostingResult failed =
        Posted("2008-09-12", "0", "12.5", true, stamp("2", "已审核", false));
    EXPECT_FALSE(failed);
    EXPECT_EQ(failed.Disagreement, "");
    EXPECT_EQ(Ledgers(), before);

    // After this posting the month row holds 40/12.50/27.50, while the verified records give 30 in
    // and a 17.50 balance; only those two figures are named, since out and the day rows agree.
    const TPostingResult posted = Posted("2008-09-12", "0", "12.5", true, stamp("2", "已审核"));
    ASSERT_TRUE(posted);
    const QString month =
        "资金账号 现金 2008年09月 的月台账：\n　　本月借入多 10.00（应为 30.00）\n"
        "　　本月结存多 10.00（应为 17.50）";
    EXPECT_EQ(posted.Disagreement,
              "该记录的金额已记入台账，但以下台账与已审核的记录不一致，请在“资金账号"
              "台账录入编辑”中核对：\n" +
                  month);
    EXPECT_EQ(MonthRow("2008年09月"), "0.00/40.00/12.50/27.50 未审核");

    // Taking record 2 back brings the records to 30 in, 0 out and a 30 balance, while the row
    // holds 40 and 40, so the month is still named as 10 over, with the expected figures changed.
    const TPostingResult takenBack = Posted("2008-09-12", "0", "12.5", false, stamp("2", "未审核"));
    ASSERT_TRUE(takenBack);
    EXPECT_EQ(takenBack.Disagreement,
              "该记录的金额已从台账中减去，但以下台账与已审核的记录不一致，请在“资金"
              "账号台账录入编辑”中核对：\n" +
                  QString(month).replace("12.50", "0.00").replace("17.50", "30.00"));
    // The day row keeps 30 as its prior, carried from the 2008-09-10 day row.
    EXPECT_EQ(DayRow("2008-09-12"), "30.00/0.00/0.00/30.00 未审核");
    EXPECT_EQ(messages_.Texts(), QStringList());
}

// The record's date is read inside the posting's transaction: a text that
// is no date raises without leaving the transaction open or a row written.
TEST_F(LedgerPostingTest, DateThatIsNoDateRaisesAndLeavesNoTransactionOpen) {
    // 2008-13-45 fails the date conversion inside the transaction; the test checks that the throw
    // leaves no transaction open, writes no row, never stamps, and lets the next posting succeed.
    const QString before = Ledgers();
    bool stamped = false;
    EXPECT_THROW(Post("2008-13-45", "10", "0", true, [&] { return stamped = true; }),
                 EConvertError);
    EXPECT_FALSE(db::TSession::Default().OpenDatabase(kDatabaseName)->InTransaction());
    EXPECT_EQ(Ledgers(), before);
    EXPECT_FALSE(stamped);
    EXPECT_TRUE(Post("2008-09-10", "10", "0"));
}

// Many small amounts add to whole cents in the ledger rows, and the largest
// amount a box takes and a negative one keep their cents.
TEST_F(LedgerPostingTest, AwkwardAmountsPostToTheCent) {
    // Ten ins of 0.1 and a hundred outs of 0.01 must come to exactly 1.0 and 1.0, with a balance
    // of exactly 0.0; SQLite prints whole reals as "1.0".
    for (int i = 0; i < 10; ++i)
        ASSERT_TRUE(Post("2008-09-10", "0.1", "0"));
    for (int i = 0; i < 100; ++i)
        ASSERT_TRUE(Post("2008-09-10", "0", "0.01"));
    EXPECT_EQ(Value("SELECT INTO_DAY_MONEY||'/'||OUT_DAY_MONEY||'/'||TODAY_DAY_MONEY FROM "
                    "KX_MONEY_DAY_TABLE WHERE MONEY_DAY_DATE='2008-09-10'"),
              "1.0/1.0/0.0");
    // 9999999999999 cents is 99999999999.99; with an out of -0.01 the day balance is
    // 99999999999.99 + 0.01 = 100000000000.00, and the month adds the earlier 1.00 in and 1.00 out
    // to give 100000000000.99 and 0.99.
    const sys::Money largest = sys::Money::FromCents(9999999999999);
    ASSERT_TRUE(
        PostMoneyToLedgers("2008-09-11", "001", "现金", largest, sys::Money::FromCents(-1), true));
    EXPECT_EQ(DayRow("2008-09-11"), "0.00/99999999999.99/-0.01/100000000000.00 未审核");
    EXPECT_EQ(MonthRow("2008年09月"), "0.00/100000000000.99/0.99/100000000000.00 未审核");
    ASSERT_TRUE(
        PostMoneyToLedgers("2008-09-11", "001", "现金", largest, sys::Money::FromCents(-1), false));
    EXPECT_EQ(DayRow("2008-09-11"), "0.00/0.00/0.00/0.00 未审核");
    EXPECT_EQ(MonthRow("2008年09月"), "0.00/1.00/1.00/0.00 未审核");
}

// The account code contains a quote, and the day row must store it exactly, with the SQL still
// valid.
TEST_F(LedgerPostingTest, QuoteInAccountCodeStaysInsideItsLiteral) {
    EXPECT_TRUE(PostMoneyToLedgers("2008-09-10", "0'1", "现金", Stored("10"), Stored("0"), true));
    EXPECT_EQ(Value("SELECT MONEY_ACCOUNT_ID FROM KX_MONEY_DAY_TABLE"), "0'1");
}

// Verifications and take-backs of amounts with cents, in random order over
// two months: every ledger amount stays an exact number of cents (the
// engine's binary sums would drift) and matches a tally kept in whole cents.
TEST_F(LedgerPostingTest, RandomPostingsKeepEveryAmountInWholeCents) {
    struct Record {
        QString date;
        qint64 in;
        qint64 out;
    };
    const auto text = [](qint64 cents) { return QString::number(cents / 100.0, 'f', 2); };
    // A fixed seed makes the 200 steps the same on every run, so a failing step number points at a
    // repeatable state.
    std::mt19937 random(45);
    std::uniform_int_distribution<qint64> amount(0, 9'999'999);
    // Days 1 to 61 after 2008-08-31 cover 2008-09-01 to 2008-10-31, two ledger months.
    std::uniform_int_distribution<int> day(1, 61);
    QList<Record> posted;
    QMap<QString, qint64> balanceByDay; // net cents posted on each day
    for (int step = 0; step < 200; ++step) {
        // Once something has been posted, about one step in three takes a random earlier record
        // back, removing it from posted so it is never taken back twice.
        const bool takeBack = !posted.isEmpty() && random() % 3 == 0;
        Record record;
        if (takeBack) {
            record = posted.takeAt(qsizetype(random() % posted.size()));
        } else {
            record = {QDate(2008, 8, 31).addDays(day(random)).toString(Qt::ISODate), amount(random),
                      amount(random)};
            posted << record;
        }
        ASSERT_TRUE(PostMoneyToLedgers(record.date, "001", "现金", sys::Money::FromCents(record.in),
                                       sys::Money::FromCents(record.out), !takeBack))
            << step;
        balanceByDay[record.date] += (takeBack ? -1 : 1) * (record.in - record.out);
    }
    const QString amounts[] = {"PRIOR_DAY_MONEY", "INTO_DAY_MONEY", "OUT_DAY_MONEY",
                               "TODAY_DAY_MONEY"};
    // A column whose value differs from the value rounded to two places holds a fraction of a
    // cent, which the test counts as drift.
    for (const QString& column : amounts)
        EXPECT_EQ(Value(QStringLiteral("SELECT COUNT(*) FROM KX_MONEY_DAY_TABLE WHERE %1 <> "
                                       "ROUND(%1, 2)")
                            .arg(column)),
                  "0")
            << column.toStdString();
    EXPECT_EQ(Value("SELECT COUNT(*) FROM KX_MONEY_MONTH_TABLE WHERE PRIOR_MONTH_MONEY <> "
                    "ROUND(PRIOR_MONTH_MONEY, 2) OR INTO_MONTH_MONEY <> ROUND(INTO_MONTH_MONEY, 2) "
                    "OR OUT_MONTH_MONEY <> ROUND(OUT_MONTH_MONEY, 2) OR TODAY_MONTH_MONEY <> "
                    "ROUND(TODAY_MONTH_MONEY, 2)"),
              "0");
    qint64 running = 0;
    // QMap walks the ISO dates in order, so the running sum of net cents is each day's expected
    // balance, starting from a prior of 0; the comparison needs the stored value to equal the
    // two-decimal literal exactly.
    for (auto at = balanceByDay.cbegin(); at != balanceByDay.cend(); ++at) {
        running += at.value();
        EXPECT_EQ(Value(QStringLiteral("SELECT TODAY_DAY_MONEY = %1 FROM KX_MONEY_DAY_TABLE "
                                       "WHERE MONEY_DAY_DATE = '%2'")
                            .arg(text(running), at.key())),
                  "1")
            << at.key().toStdString();
    }
    // Taking the rest back leaves every amount exactly 0.
    for (const Record& record : std::as_const(posted))
        ASSERT_TRUE(PostMoneyToLedgers(record.date, "001", "现金", sys::Money::FromCents(record.in),
                                       sys::Money::FromCents(record.out), false));
    EXPECT_EQ(Value("SELECT COUNT(*) FROM KX_MONEY_DAY_TABLE WHERE PRIOR_DAY_MONEY <> 0 OR "
                    "INTO_DAY_MONEY <> 0 OR OUT_DAY_MONEY <> 0 OR TODAY_DAY_MONEY <> 0"),
              "0");
    EXPECT_EQ(Value("SELECT COUNT(*) FROM KX_MONEY_MONTH_TABLE WHERE PRIOR_MONTH_MONEY <> 0 OR "
                    "INTO_MONTH_MONEY <> 0 OR OUT_MONTH_MONEY <> 0 OR TODAY_MONTH_MONEY <> 0"),
              "0");
}

// The books after the outdated-data deletion: verified records of the
// account "001" (and "002"), deleted by each choice of the deletion window.
class LedgersAfterDeletionTest : public LedgerPostingTest {
protected:
    // Both accounts exist so the deletion choices by account have something to tell apart.
    LedgersAfterDeletionTest() {
        Exec("INSERT INTO KX_MONEY_ACCOUNT_TABLE(MONEY_ACCOUNT_ID,PRIOR_ID,MONEY_ACCOUNT_NAME) "
             "VALUES('001','G001','现金'),('002','G001','银行')");
    }

    // Enters the record as unverified and verifies it.
    TPostingResult Verify(const char* id, const char* date, const char* in, const char* out,
                          const char* account = "001") {
        // The id fills both MONEY_RECORD_ID and MONEY_ID, and the stamp later picks the record out
        // by MONEY_ID.
        Exec(QStringLiteral("INSERT INTO KX_INTO_OUT_MONEY_TABLE(MONEY_RECORD_ID,MONEY_ID,"
                            "MONEY_TYPE_ID,MONEY_ACCOUNT_ID,MONEY_DATE,MONEY_INTO_NUMBER,"
                            "MONEY_OUT_NUMBER,STATUS) VALUES('%1','%1','001','%2','%3',%4,%5,"
                            "'未审核')")
                 .arg(id, account, date, in, out));
        const QString stamp = QStringLiteral("UPDATE KX_INTO_OUT_MONEY_TABLE SET STATUS='已审核' "
                                             "WHERE MONEY_ID='%1'")
                                  .arg(id);
        // Account 001 is posted as 现金 and any other code as 银行, matching the names inserted by the
        // constructor.
        return PostMoneyToLedgers(date, account, std::strcmp(account, "001") == 0 ? "现金" : "银行",
                                  Stored(in), Stored(out), true,
                                  [stamp] { return ExecSqlText(kDatabaseName, stamp); });
    }
    // Runs the deletion's statements for the chosen option through ExecSqlText on the main
    // database and returns whether it succeeded.
    bool Delete(TDeleteOption option, const QString& value = {}) {
        return RunDeletion(
            *DM->MainDatabase, DeletionStatements(option, value),
            [](const TBoundSql& sql) { return ExecSqlText(kDatabaseName, sql); }, [] {});
    }
    // Each ledger row with its four amounts, one a line.
    QStringList LedgerLines() { return Ledgers().split(u';', Qt::SkipEmptyParts); }
    // What the repair's check of the whole file reports.
    QStringList FileDisagreements() {
        return LedgerDisagreementLines(LedgerDisagreements(data_.Folder.DatabaseFile(), {}));
    }
};

// The year before, verified, is deleted: the rows left keep the balance it
// carried into them, and neither a later verification, one before every
// row left, nor the file's check calls them wrong.
TEST_F(LedgersAfterDeletionTest, AYearDeletedBeforeKeepsItsBalanceAndNothingDisagrees) {
    // After the 2025 record is deleted, the 2026 rows keep 500 as their prior, even though no
    // record now accounts for it.
    ASSERT_TRUE(Verify("1", "2025-06-10", "500", "0"));
    ASSERT_TRUE(Verify("2", "2026-01-10", "100", "0"));
    EXPECT_EQ(YearDeletionRefusal("2025"), "");
    ASSERT_TRUE(Delete(TDeleteOption::Year, "2025"));
    EXPECT_EQ(Value("SELECT group_concat(MONEY_ID) FROM KX_INTO_OUT_MONEY_TABLE"), "2");
    EXPECT_EQ(DayRow("2026-01-10"), "500.00/100.00/0.00/600.00 未审核");
    EXPECT_EQ(MonthRow("2026年01月"), "500.00/100.00/0.00/600.00 未审核");

    const struct {
        const char* id;
        const char* date;
        const char* in;
        const char* out;
    } later[] = {{"3", "2026-01-20", "0", "30"},
                 {"4", "2026-01-05", "10", "0"},
                 {"5", "2026-02-03", "0", "5"}};
    // The 01-05 record opens a day row before every row left and still carries 500; the 01-10 day
    // row shifts to 510/610; the 01-20 out and the February row follow on from them, and none is
    // reported as a disagreement.
    for (const auto& record : later) {
        const TPostingResult result = Verify(record.id, record.date, record.in, record.out);
        ASSERT_TRUE(result) << record.date;
        EXPECT_EQ(result.Disagreement, "") << record.date;
    }
    EXPECT_EQ(DayRow("2026-01-05"), "500.00/10.00/0.00/510.00 未审核");
    EXPECT_EQ(DayRow("2026-01-10"), "510.00/100.00/0.00/610.00 未审核");
    EXPECT_EQ(MonthRow("2026年01月"), "500.00/110.00/30.00/580.00 未审核");
    EXPECT_EQ(MonthRow("2026年02月"), "580.00/0.00/5.00/575.00 未审核");
    EXPECT_EQ(FileDisagreements(), QStringList());
}

// Each choice: the rows left are as they were, and the next verification
// and the file's check find nothing wrong. With a closing day the ledger
// month 2026年01月 begins on 2025-12-26: its record of 2025 stays with it.
TEST_F(LedgersAfterDeletionTest, EveryChoiceLeavesRowsThatAgree) {
    // Before deletion, account 001 has month and day rows for June 2025, December 2025 and January
    // 2026, and 002 one of each, 8 rows in all; with closing day 25, the 2025-12-28 record belongs
    // to 2026年01月, so deleting 2025 leaves records 2 and 3 and three rows.
    const struct {
        const char* name;
        const char* closingDay;
        TDeleteOption option;
        const char* value;
        const char* recordsLeft;
        int rowsLeft;
    } cases[] = {
        {"year, closing day 25", "25", TDeleteOption::Year, "2025", "2,3", 3},
        {"other account", "0", TDeleteOption::Account, "002", "1,2,3", 6},
        {"employees", "0", TDeleteOption::Employees, "", "1,2,3,4", 8},
        {"all data", "0", TDeleteOption::AllData, "", "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* table :
             {"KX_INTO_OUT_MONEY_TABLE", "KX_MONEY_DAY_TABLE", "KX_MONEY_MONTH_TABLE"})
            Exec(QStringLiteral("DELETE FROM %1").arg(table));
        SetOption("GACCOUNT_DAY", c.closingDay);
        ASSERT_TRUE(Verify("1", "2025-06-10", "500", "0"));
        ASSERT_TRUE(Verify("2", "2025-12-28", "50", "0"));
        ASSERT_TRUE(Verify("3", "2026-01-10", "100", "0"));
        ASSERT_TRUE(Verify("4", "2025-07-01", "0", "70", "002"));
        const QStringList before = LedgerLines();
        ASSERT_TRUE(Delete(c.option, c.value));

        EXPECT_EQ(Value("SELECT ifnull(group_concat(MONEY_ID), '') FROM (SELECT MONEY_ID FROM "
                        "KX_INTO_OUT_MONEY_TABLE ORDER BY 1)"),
                  c.recordsLeft);
        const QStringList after = LedgerLines();
        EXPECT_EQ(after.size(), c.rowsLeft);
        // The deletion may remove rows but must not change any row it keeps: every row left must
        // appear, identical, among the rows from before.
        for (const QString& row : after)
            EXPECT_TRUE(before.contains(row)) << row.toStdString();
        const TPostingResult next = Verify("5", "2026-01-20", "0", "30");
        ASSERT_TRUE(next);
        EXPECT_EQ(next.Disagreement, "");
        EXPECT_EQ(FileDisagreements(), QStringList());
    }
}

// A year between others whose later balances follow on from it is kept:
// deleting it would break them. Deleted from the earliest, they stay whole.
TEST_F(LedgersAfterDeletionTest, AYearTheLaterBalancesFollowOnFromIsNotDeleted) {
    ASSERT_TRUE(Verify("1", "2024-03-01", "500", "0"));
    ASSERT_TRUE(Verify("2", "2025-05-01", "0", "20"));
    ASSERT_TRUE(Verify("3", "2026-01-10", "100", "0"));
    // 2025 has rows of the same account both before and after it, so deleting it is refused; 2024
    // and 2026 are at the ends and are allowed.
    EXPECT_EQ(YearDeletionRefusal("2025"),
              "资金账号 现金 在2025年之前和之后都有台帐资料，删除2025年的资料后，之后台帐的结转"
              "金额就接不上之前台帐的余额，不能删除。\n请从最早的年份开始删除");
    EXPECT_EQ(YearDeletionRefusal("2024"), "");
    EXPECT_EQ(YearDeletionRefusal("2026"), "");
    ASSERT_TRUE(Delete(TDeleteOption::Year, "2024"));
    EXPECT_EQ(YearDeletionRefusal("2025"), "");
    ASSERT_TRUE(Delete(TDeleteOption::Year, "2025"));
    // Once 2024 and then 2025 are gone, the 2026 row still carries 500 - 20 = 480.
    EXPECT_EQ(DayRow("2026-01-10"), "480.00/100.00/0.00/580.00 未审核");
    const TPostingResult next = Verify("4", "2026-01-20", "0", "30");
    EXPECT_EQ(next.Disagreement, "");
}

} // namespace
} // namespace kx::cashbook
