// The statistics of money in and out per subject, read without a window.

#include "cashbook/statistics/subjectsums.h"

#include "platform/db/database/database.h"
#include "platform/db/database/longread.h"
#include "platform/db/database/session.h"
#include "platform/db/sql/dberrors.h"
#include "tests/cashbook/cashbookrecords.h"

#include <QScopeGuard>

#include <gtest/gtest.h>

#include <thread>

namespace kx::cashbook {
namespace {

// "id in/out/balance" per row, in order.
QStringList Rows(const TSubjectSums& sums) {
    QStringList rows;
    for (const TSubjectSum& sum : sums)
        rows << QStringLiteral("%1 %2/%3/%4")
                    .arg(sum.SubjectId)
                    .arg(sum.Into.Text(), sum.Out.Text(), sum.Balance.Text());
    return rows;
}

class SubjectSumsTest : public ::testing::Test, protected test::CashBookRecords {
protected:
    SubjectSumsTest() {
        AddRecord("A1", "001", "001", "2008-09-01", "5", "0");          // on 收入 itself
        AddRecord("A2", "001001", "001", "2008-09-02", "100", "10");    // 销售
        AddRecord("A3", "001001001", "002", "2008-09-03", "20.5", "0"); // 零售, below 销售
        AddRecord("A4", "002", "001", "2008-09-04", "0", "30");         // 支出
        AddRecord("A5", "002", "002", "2008-09-05", "7", "NULL");       // no amount out
        AddVerified("A6", "001001", "002", "2008-09-06", "1", "0");
    }
};

TEST_F(SubjectSumsTest, RowsBySubjectAndCondition) {
    struct Case {
        const char* subject;
        QString condition;
        QStringList rows;
    };
    const Case cases[] = {
        // One row per top-level subject, in ORDER_ID order, each with its
        // whole subtree; an empty amount out leaves the money in as balance.
        {"G001", {}, {"002 7/30/-23", "001 126.5/10/116.5"}},
        // The subject's own records first, then every child, 0 without
        // records.
        {"001", {}, {"001 5/0/5", "001001 121.5/10/111.5", "001002 0/0/0"}},
        {"001001", {}, {"001001 101/10/91", "001001001 20.5/0/20.5"}},
        // A subject without children shows its own row, or nothing.
        {"001001001", {}, {"001001001 20.5/0/20.5"}},
        {"001002", {}, {}},
        {"001", "(STATUS = '已审核')", {"001001 1/0/1", "001002 0/0/0"}},
        {"G001", "(MONEY_DATE >= '09/03/2008')", {"002 7/30/-23", "001 21.5/0/21.5"}},
        // A cancelled find: no record, every child still has its row.
        {"G001", "MONEY_RECORD_ID ='MONEY_RECORD_ID'", {"002 0/0/0", "001 0/0/0"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Rows(SumSubjects(c.subject, c.condition)), c.rows)
            << c.subject << " " << c.condition.toStdString();
}

// Sums and balances come to the cent: 0.3 - 0.1 in binary is
// 0.19999999999999998, and many cents added by the engine drift likewise.
TEST_F(SubjectSumsTest, SumsAndBalancesAreWholeCents) {
    for (int i = 0; i < 10; ++i)
        AddRecord(QStringLiteral("B%1").arg(i), "001002", "001", "2008-09-07", "0.1", "0.03");
    AddRecord("C1", "001002", "001", "2008-09-08", "0.2", "0");
    AddRecord("C2", "002", "001", "2008-09-08", "0.3", "0.1");
    const TSubjectSums top = SumSubjects("G001", {});
    ASSERT_EQ(top.size(), 2);
    EXPECT_EQ(top[0].Into, sys::Money::FromCents(730));
    EXPECT_EQ(top[0].Balance, sys::Money::FromCents(-2280));
    // The find's values reach the read bound.
    const TSubjectSums rows =
        SumSubjects("001", TBoundSql("(MONEY_DATE >= :FIND0)", {{"FIND0", "2008-09-07"}}));
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[1].Into, sys::Money::FromCents(120));
    EXPECT_EQ(rows[1].Out, sys::Money::FromCents(30));
    EXPECT_EQ(rows[1].Balance, sys::Money::FromCents(90));
}

// A total of five million million is exact to the cent: the engine adding
// the stored amounts in binary loses a quarter of a thousandth each time a
// cent is added to it, a cent and more over 57 cents.
TEST_F(SubjectSumsTest, ATotalOfFiveMillionMillionIsExact) {
    AddRecord("D0", "002", "001", "2008-09-09", "5000000000000", "0");
    for (int i = 1; i <= 57; ++i)
        AddRecord(QStringLiteral("D%1").arg(i), "002", "002", "2008-09-09", "0.01", "0.01");
    ASSERT_EQ(Value("SELECT printf('%.2f', TOTAL(MONEY_INTO_NUMBER)) FROM "
                    "KX_INTO_OUT_MONEY_TABLE WHERE MONEY_TYPE_ID = '002'"),
              "5000000000007.56")
        << "the amounts no longer show the binary sum's drift";
    const TSubjectSums top = SumSubjects("G001", {});
    ASSERT_EQ(top.size(), 2);
    EXPECT_EQ(top[0].Into, sys::Money::FromCents(500000000000757));
    EXPECT_EQ(top[0].Out, sys::Money::FromCents(3057));
    EXPECT_EQ(top[0].Balance, sys::Money::FromCents(500000000000757 - 3057));
}

// The sums are the cents of each stored amount, by the program's one rule,
// added exactly: amounts of every size a record holds, and half cents
// from older books, which the engine's ROUND can take to the other cent.
TEST_F(SubjectSumsTest, TheSumsAreEachAmountsCentsAddedUp) {
    const QString digits = QStringLiteral("987654321098");
    QStringList amounts;
    for (int figures = 1; figures <= 12; ++figures) {
        for (int i = 0; i < 10; ++i) {
            const QString integer = digits.left(figures - 1) + QString::number(i);
            const QString cents = QString::number((figures * 37 + i * 11) % 100);
            amounts << integer + u'.' + cents.rightJustified(2, u'0')
                    << integer + u'.' + cents.rightJustified(2, u'0') + u'5';
        }
    }
    sys::Money into;
    sys::Money out;
    for (int i = 0; i < amounts.size(); ++i) {
        const QString in = i % 2 ? QStringLiteral("0") : amounts[i];
        const QString outAmount = i % 2 ? amounts[i] : QStringLiteral("0.01");
        AddRecord(QStringLiteral("M%1").arg(i), "001002", "001", "2008-09-10", in, outAmount);
        into += sys::Money::FromStored(in.toDouble());
        out += sys::Money::FromStored(outAmount.toDouble());
    }
    const TSubjectSums rows = SumSubjects("001", {});
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[2].SubjectId, "001002");
    EXPECT_EQ(rows[2].Into, into);
    EXPECT_EQ(rows[2].Out, out);
    EXPECT_EQ(rows[2].Balance, into - out);
}

// The sums read every record: beside the asking thread from the start,
// within the read's own transaction; inside the caller's transaction they
// are read where its changes show.
TEST_F(SubjectSumsTest, TheSumsAreReadBesideTheAskingThreadOutsideAWrite) {
    int waits = 0;
    db::SetLongReadWait([&waits](db::TLongRead& read) {
        ++waits;
        while (!read.Finished())
            std::this_thread::yield();
    });
    const auto noWait = qScopeGuard([] { db::SetLongReadWait({}); });
    db::TDatabase* database = db::TSession::Default().OpenDatabase(kDatabaseName);

    EXPECT_EQ(Rows(SumSubjects("G001", {})), (QStringList{"002 7/30/-23", "001 126.5/10/116.5"}));
    EXPECT_EQ(waits, 1);
    EXPECT_FALSE(database->InTransaction());

    database->StartTransaction();
    AddRecord("A7", "002", "001", "2008-09-07", "3", "0");
    EXPECT_EQ(Rows(SumSubjects("G001", {})), (QStringList{"002 10/30/-20", "001 126.5/10/116.5"}));
    EXPECT_EQ(waits, 1);
    database->Rollback();
}

TEST_F(SubjectSumsTest, ProgressCountsTheChildren) {
    QList<std::pair<int, int>> told;
    SumSubjects("001", {}, [&told](int position, int count) { told.append({position, count}); });
    EXPECT_EQ(told, (QList<std::pair<int, int>>{{0, 2}, {1, 2}, {2, 2}}));
}

TEST_F(SubjectSumsTest, FailingConditionRaisesAndWritesNothing) {
    EXPECT_THROW(SumSubjects("G001", QStringLiteral("(NO_SUCH_COLUMN = 1)")), db::EDatabaseError);
    EXPECT_EQ(Value("SELECT COUNT(*) FROM KX_INTO_OUT_MONEY_SUM_TABLE"), "0");
    // The read's transaction is over: the next run reads again.
    EXPECT_EQ(SumSubjects("001001001", {}).size(), 1);
}

} // namespace
} // namespace kx::cashbook
