/*
 * Checks the figures a ledger row should hold, computed from the verified records of its account
 * and dates plus the balance carried from the account's latest earlier row, and checks that
 * amounts stored below the cent come to the same cents everywhere. ReadVerifiedSums gathers a
 * row's sums, and amounts still being posted are added to them before LedgerFiguresOf turns them
 * into prior, into, out and balance. The second test runs one record through the records list,
 * PostMoneyToLedgers and both ledger checks, all against one data folder that the fixture opens.
 */
#include "cashbook/ledgers/ledgerfigures.h"

#include "cashbook/ledgers/ledgerposting.h"
#include "cashbook/records/recordlistquery.h"
#include "core/appstate.h"
#include "core/datamodule.h"
#include "core/ledgeragreement.h"
#include "core/sqlfunctions.h"
#include "platform/db/database/query.h"
#include "platform/db/datasets/field.h"
#include "tests/core/programfixture.h"

#include <gtest/gtest.h>

namespace kx::cashbook {
namespace {

class LedgerFiguresTest : public ::testing::Test {
protected:
    // Runs SQL straight on the data folder's database file, outside the program's own connection,
    // to set up rows the code under test then reads.
    void Exec(const QString& sql) { test::ExecOnFile(data_.Folder.DatabaseFile(), sql); }

    test::OpenDataFolder data_;
};

// Joins prior, into, out and balance with slashes, in that order, to match each case's expected
// text.
QString Text(const TLedgerFigures& figures) {
    return QStringList{figures.Prior.FixedText(), figures.Into.FixedText(), figures.Out.FixedText(),
                       figures.Today.FixedText()}
        .join(u'/');
}

// A row's figures count the account's verified records within its dates
// only, each to the cent as posting adds it, and carry the balance of the
// account's latest earlier row as it stands, typed by hand or not.
TEST_F(LedgerFiguresTest, CountTheVerifiedRecordsOfTheRowsDatesAndCarryTheEarlierRow) {
    // Only records 2, 3, 4 and 7 are verified, belong to account 001 and fall in September; record
    // 5 is unverified, 6 belongs to 002, and 1 and 8 lie outside the month, so the month's figures
    // must leave them out.
    Exec("INSERT INTO KX_INTO_OUT_MONEY_TABLE(MONEY_RECORD_ID,MONEY_ID,MONEY_TYPE_ID,"
         "MONEY_ACCOUNT_ID,MONEY_DATE,MONEY_INTO_NUMBER,MONEY_OUT_NUMBER,STATUS) VALUES"
         "('1','1','001','001','2008-08-31',1000,0,'已审核'),"
         "('2','2','001','001','2008-09-01',0.125,0,'已审核'),"
         "('3','3','001','001','2008-09-10',30,5.5,'已审核'),"
         "('4','4','001','001','2008-09-10',0.125,NULL,'已审核'),"
         "('5','5','001','001','2008-09-10',700,0,'未审核'),"
         "('6','6','001','002','2008-09-10',800,0,'已审核'),"
         "('7','7','001','001','2008-09-30',0,2,'已审核'),"
         "('8','8','001','001','2008-10-01',0,900,'已审核')");
    // The earlier rows hold what no record gives them: typed by hand.
    Exec("INSERT INTO KX_MONEY_MONTH_TABLE(MONEY_MONTH,MONEY_ACCOUNT_ID,MONEY_START_DATE,"
         "MONEY_END_DATE,TODAY_MONTH_MONEY) VALUES"
         "('2008年07月','001','2008-07-01','2008-07-31',50),"
         "('2008年08月','001','2008-08-01','2008-08-31',123.456),"
         "('2008年08月','002','2008-08-01','2008-08-31',-77)");
    // Day rows give the day view its carried balances; the month rows above are not read for a day
    // row, so the day cases carry 20.5 and -3 rather than 123.456 and -77.
    Exec("INSERT INTO KX_MONEY_DAY_TABLE(MONEY_DAY_DATE,MONEY_ACCOUNT_ID,TODAY_DAY_MONEY) VALUES"
         "('2008-09-01','001',10),('2008-09-09','001',20.5),('2008-09-09','002',-3)");

    // Each case is a row key, amounts added as a pending posting would add them, and the expected
    // prior/into/out/balance text; the key's last field names a stored row being moved.
    const struct {
        const char* what;
        TLedgerRowKey row;
        double pendingInto;
        double pendingOut;
        const char* figures;
    } cases[] = {
        {"month",
         {TLedgerView::Month, "001", "2008年09月", "2008-09-01", "2008-09-30", {}},
         0,
         0,
         "123.46/30.26/7.50/146.22"},
        {"month with a posting's amounts",
         {TLedgerView::Month, "001", "2008年09月", "2008-09-01", "2008-09-30", {}},
         0.5,
         1,
         "123.46/30.76/8.50/145.72"},
        {"day",
         {TLedgerView::Day, "001", "2008-09-10", "2008-09-10", "2008-09-10", {}},
         0,
         0,
         "20.50/30.13/5.50/45.13"},
        {"other account's day",
         {TLedgerView::Day, "002", "2008-09-10", "2008-09-10", "2008-09-10", {}},
         0,
         0,
         "-3.00/800.00/0.00/797.00"},
        {"day before every row",
         {TLedgerView::Day, "001", "2008-08-31", "2008-08-31", "2008-08-31", {}},
         0,
         0,
         "0.00/1000.00/0.00/1000.00"},
        // The stored row being moved is not its own earlier row.
        {"day row moved",
         {TLedgerView::Day, "001", "2008-09-10", "2008-09-10", "2008-09-10", "2008-09-09"},
         0,
         0,
         "10.00/30.13/5.50/34.63"},
    };
    // Month trace: into is 0.13 + 30 + 0.13 = 30.26, each 0.125 rounded on its own; out is 5.5 + 2
    // = 7.50; prior is 123.456 shown as 123.46; so the balance is 123.46 + 30.26 - 7.50 = 146.22.
    // For the moved day row, 2008-09-09 is skipped, so 10 is carried and 10 + 30.13 - 5.50 =
    // 34.63.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TVerifiedSums sums = ReadVerifiedSums(c.row);
        // The pending amounts are added to the verified sums before the figures are derived, so
        // 0.5 in and 1 out turn 30.26/7.50 into 30.76/8.50 and the balance into 145.72.
        sums += {sys::Money::FromStored(c.pendingInto), sys::Money::FromStored(c.pendingOut)};
        EXPECT_EQ(Text(LedgerFiguresOf(c.row, sums)), c.figures);
    }
}

// A record stored before amounts were kept to the cent holds 1.005 and
// the like: the records list's balance, the posting and both checks of the
// ledgers take each stored amount to the cent by the same rule, so the row
// the posting writes agrees with the list, and a ledger row that stores the
// record's amounts as they are agrees with the records.
TEST_F(LedgerFiguresTest, AStoredAmountBelowTheCentIsTheSameCentsToTheListThePostingAndTheChecks) {
    // The posting stamps its new rows with the user name and today, so both are set before
    // anything is posted.
    AppUserName = QStringLiteral("王会计");
    AppToday = QStringLiteral("2008-09-30");
    const struct {
        const char* in;
        const char* out;
        const char* balance;
    } cases[] = {{"1.005", "0", "1.01"}, {"0", "1.005", "-1.01"},    {"2.01", "1.005", "1.00"},
                 {"1.015", "0", "1.02"}, {"2.675", "0.125", "2.55"}, {"0.1", "0.2", "-0.10"}};
    const TLedgerRowKey day{TLedgerView::Day, "001", "2008-09-10", "2008-09-10", "2008-09-10", {}};
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 in, %2 out").arg(c.in, c.out).toStdString());
        // The tables are emptied for each case, so the single record and the single day row it
        // posts are all that any check sees.
        for (const char* table :
             {"KX_INTO_OUT_MONEY_TABLE", "KX_MONEY_DAY_TABLE", "KX_MONEY_MONTH_TABLE"})
            Exec(QStringLiteral("DELETE FROM %1").arg(table));
        // The record starts unverified; the posting's stamp below verifies it, so the ledger
        // checks afterwards count it.
        Exec(QStringLiteral("INSERT INTO KX_INTO_OUT_MONEY_TABLE(MONEY_RECORD_ID,MONEY_ID,"
                            "MONEY_TYPE_ID,MONEY_ACCOUNT_ID,MONEY_DATE,MONEY_INTO_NUMBER,"
                            "MONEY_OUT_NUMBER,STATUS) VALUES('1','1','001','001','2008-09-10',"
                            "%1,%2,'未审核')")
                 .arg(c.in, c.out));

        db::TQuery list;
        list.SetDatabaseName(kDatabaseName);
        list.SQL().SetText(QStringLiteral("SELECT * FROM KX_INTO_OUT_MONEY_TABLE"));
        // The calculated fields and the handler are set up before Open, so MONEY_SUM_NUMBER is
        // already computed for the first row read.
        AddRecordFields(&list, list);
        const TRecordCalculator calculator(list);
        list.OnCalcFields = [&calculator](db::TDataSet*) { calculator.Calculate(); };
        list.Open();
        const auto amount = [&list](const char* column) {
            return list.FieldByName(QString::fromLatin1(column))->AsMoney();
        };
        EXPECT_EQ(amount("MONEY_SUM_NUMBER").FixedText(), c.balance) << "the records list";

        // The stamp marks the record verified inside the posting's transaction; the amounts passed
        // are the ones the list read, as a verifying window would pass them.
        const TPostingResult posted = PostMoneyToLedgers(
            "2008-09-10", "001", "现金", amount("MONEY_INTO_NUMBER"), amount("MONEY_OUT_NUMBER"),
            true, [] {
                return ExecSqlText(kDatabaseName, "UPDATE KX_INTO_OUT_MONEY_TABLE SET "
                                                  "STATUS='已审核'");
            });
        ASSERT_TRUE(posted);
        EXPECT_EQ(posted.Disagreement, "");
        EXPECT_EQ(GetSqlFirstValue(kDatabaseName, "SELECT printf('%.2f', TODAY_DAY_MONEY) FROM "
                                                  "KX_MONEY_DAY_TABLE"),
                  c.balance)
            << "the posting";

        // The day and month rows are overwritten with the record's raw stored amounts, such as
        // 1.005, to stand for a ledger row that keeps amounts as they are; both checks must still
        // find it in agreement with the record.
        for (const char* ledger : {"UPDATE KX_MONEY_DAY_TABLE SET INTO_DAY_MONEY=%1, "
                                   "OUT_DAY_MONEY=%2",
                                   "UPDATE KX_MONEY_MONTH_TABLE SET INTO_MONTH_MONEY=%1, "
                                   "OUT_MONTH_MONEY=%2"})
            Exec(QString::fromLatin1(ledger).arg(c.in, c.out));
        // The day row is read back through Money::FromStored, the same conversion the records go
        // through, so the comparison below checks the rounding rule and not how the value was
        // stored.
        const QList<QVariantList> stored = GetSqlRowsBound(
            kDatabaseName,
            "SELECT PRIOR_DAY_MONEY, INTO_DAY_MONEY, OUT_DAY_MONEY, TODAY_DAY_MONEY FROM "
            "KX_MONEY_DAY_TABLE",
            {});
        ASSERT_EQ(stored.size(), 1);
        const auto figure = [&stored](int column) {
            return sys::Money::FromStored(stored[0][column].toDouble());
        };
        const TLedgerFigures row{figure(0), figure(1), figure(2), figure(3)};
        EXPECT_EQ(
            DifferenceLines(LedgerDifferences(TLedgerView::Day, row, VerifiedLedgerFigures(day))),
            QStringList())
            << "the check of a row in the open books";
        EXPECT_EQ(
            LedgerDisagreementLines(LedgerDisagreements(data_.Folder.DatabaseFile(), std::nullopt)),
            QStringList())
            << "the check of the database file";
    }
}

} // namespace
} // namespace kx::cashbook
