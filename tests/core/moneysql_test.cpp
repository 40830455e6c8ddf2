#include "core/moneysql.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <memory>

namespace kx {
namespace {

using Connection = std::unique_ptr<sqlite3, int (*)(sqlite3*)>;

Connection Open() {
    sqlite3* db = nullptr;
    sqlite3_open(":memory:", &db);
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

// The engine takes each amount to the very cents the program's one rule
// gives, as an integer: amounts the program wrote, a sum's binary residue,
// and amounts below the cent from before they were refused.
TEST(MoneySql, AnAmountInCentsIsTheCentsOfTheOneRule) {
    const Connection db = Open();
    const double amounts[] = {0,      1234.56, -0.01, 0.1 + 0.2,        2.675,
                              -2.675, 1.005,   0.285, 9999999999999.99, -9999999999999.99};
    for (const double amount : amounts) {
        const Result cents =
            Evaluate(db.get(), "SELECT " + CentsSql(QStringLiteral("?1")), &amount);
        EXPECT_EQ(cents.Type, SQLITE_INTEGER) << amount;
        EXPECT_EQ(cents.Value, sys::Money::FromStored(amount).Cents()) << amount;
    }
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
