#include "core/moneysql.h"

#include "platform/db/sql/moneyfunctions.h"

#include <QStringList>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdlib>
#include <memory>
#include <random>
#include <vector>

namespace kx {
namespace {

using Connection = std::unique_ptr<sqlite3, int (*)(sqlite3*)>;

Connection Open() {
    sqlite3* db = nullptr;
    sqlite3_open(":memory:", &db);
    db::RegisterMoneyFunctions(db);
    return {db, sqlite3_close};
}

// The one value of the statement, with ?1 bound to amount (NULL when
// none): its type and its integer.
struct Result {
    int Type = SQLITE_NULL;
    qint64 Value = 0;
};

Result Evaluate(sqlite3* db, const QString& sql, const double* amount) {
    sqlite3_stmt* statement = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &statement, nullptr), SQLITE_OK)
        << sqlite3_errmsg(db);
    if (amount)
        sqlite3_bind_double(statement, 1, *amount);
    EXPECT_EQ(sqlite3_step(statement), SQLITE_ROW);
    const Result result{sqlite3_column_type(statement, 0), sqlite3_column_int64(statement, 0)};
    sqlite3_finalize(statement);
    return result;
}

// Half cents at 12 integer figures, as older books may hold them: the
// digits typed, read as the engine reads a literal. SQLite's ROUND takes
// about a quarter of them to the other cent.
std::vector<double> HalfCentsAtTwelveFigures() {
    std::mt19937_64 random(108);
    std::uniform_int_distribution<qint64> integer(100000000000, 999999999999);
    std::uniform_int_distribution<int> cents(0, 99);
    std::vector<double> amounts;
    for (int i = 0; i < 5000; ++i) {
        const QByteArray text = QByteArray::number(integer(random)) + '.' +
                                QByteArray::number(cents(random)).rightJustified(2, '0') + '5';
        amounts.push_back((i % 2 ? -1 : 1) * std::strtod(text.constData(), nullptr));
    }
    return amounts;
}

// The engine takes each amount to the very cents the program's one rule
// gives, as an integer, and its total to their exact sum: amounts the
// program wrote, a sum's binary residue, amounts below the cent from before
// they were refused, and every size a record holds.
TEST(MoneySql, AnAmountInCentsIsTheCentsOfTheOneRule) {
    const Connection db = Open();
    std::vector<double> amounts = {0,
                                   1234.56,
                                   -0.01,
                                   0.1 + 0.2,
                                   2.675,
                                   -2.675,
                                   1.005,
                                   0.285,
                                   0.995,
                                   1.115,
                                   999999999999.99,
                                   -999999999999.99,
                                   999999999999.995,
                                   9999999999999.99,
                                   -9999999999999.99};
    for (const double half : HalfCentsAtTwelveFigures())
        amounts.push_back(half);
    sqlite3_exec(db.get(), "CREATE TABLE T(A REAL)", nullptr, nullptr, nullptr);
    sys::Money total;
    QStringList disagreeing;
    for (const double amount : amounts) {
        const Result cents =
            Evaluate(db.get(), "SELECT " + CentsSql(QStringLiteral("?1")), &amount);
        const sys::Money money = sys::Money::FromStored(amount);
        if (cents.Type != SQLITE_INTEGER || cents.Value != money.Cents())
            disagreeing << QString::number(amount, 'f', 3);
        total += money;
    }
    EXPECT_EQ(disagreeing.size(), 0) << disagreeing.mid(0, 5).join(u' ').toStdString();
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db.get(), "INSERT INTO T VALUES (?1)", -1, &insert, nullptr);
    for (const double amount : amounts) {
        sqlite3_bind_double(insert, 1, amount);
        ASSERT_EQ(sqlite3_step(insert), SQLITE_DONE);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    EXPECT_EQ(
        Evaluate(db.get(), "SELECT " + CentsSumSql(QStringLiteral("A")) + " FROM T", nullptr).Value,
        total.Cents());
    EXPECT_EQ(Evaluate(db.get(), "SELECT " + CentsSql(QStringLiteral("?1")), nullptr).Type,
              SQLITE_NULL);
}

// A sum in cents is exact where the engine's binary total is a cent short,
// leaves empty amounts out, and is 0 over no rows.
TEST(MoneySql, ASumInCentsIsExact) {
    const Connection db = Open();
    sqlite3_exec(db.get(),
                 "CREATE TABLE T(A REAL); INSERT INTO T VALUES (5000000000000), (NULL); "
                 "WITH RECURSIVE N(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM N WHERE I < 57) "
                 "INSERT INTO T SELECT 0.01 FROM N",
                 nullptr, nullptr, nullptr);
    const double binary = [&db] {
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(db.get(), "SELECT TOTAL(A) FROM T", -1, &statement, nullptr);
        sqlite3_step(statement);
        const double total = sqlite3_column_double(statement, 0);
        sqlite3_finalize(statement);
        return total;
    }();
    ASSERT_EQ(sys::Money::FromStored(binary).Cents(), 500000000000056);
    const QString sum = "SELECT " + CentsSumSql(QStringLiteral("A")) + " FROM T";
    EXPECT_EQ(Evaluate(db.get(), sum, nullptr).Value, 500000000000057);
    EXPECT_EQ(MoneyOfCents(QVariant(qint64(500000000000057))).Text(), "5000000000000.57");
    EXPECT_EQ(MoneyOfCents(QVariant()), sys::Money());
    const Result none = Evaluate(db.get(), sum + " WHERE A < 0", nullptr);
    EXPECT_EQ(none.Type, SQLITE_INTEGER);
    EXPECT_EQ(none.Value, 0);
}

} // namespace
} // namespace kx
