// The program's cent rule inside SQL: what the functions answer for values
// that are no plain amount, and their refusal of what no cents can hold.

#include "platform/db/sql/moneyfunctions.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <memory>
#include <string>

namespace kx::db {
namespace {

using Connection = std::unique_ptr<sqlite3, int (*)(sqlite3*)>;

Connection Open() {
    sqlite3* db = nullptr;
    sqlite3_open(":memory:", &db);
    RegisterMoneyFunctions(db);
    return {db, sqlite3_close};
}

// The statement's one value as the shell prints it ("NULL" for none, the
// type's name before an integer), or its error message.
std::string Answer(sqlite3* db, const char* sql) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK)
        return sqlite3_errmsg(db);
    std::string answer;
    if (sqlite3_step(statement) != SQLITE_ROW)
        answer = sqlite3_errmsg(db);
    else if (sqlite3_column_type(statement, 0) == SQLITE_NULL)
        answer = "NULL";
    else if (sqlite3_column_type(statement, 0) == SQLITE_INTEGER)
        answer = "INTEGER " + std::to_string(sqlite3_column_int64(statement, 0));
    else
        answer = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
    sqlite3_finalize(statement);
    return answer;
}

TEST(MoneyFunctions, ValuesAndTotals) {
    const Connection db = Open();
    sqlite3_exec(db.get(),
                 "CREATE TABLE T(A REAL); CREATE TABLE Empty(A REAL); INSERT INTO Empty "
                 "VALUES (NULL); "
                 // 116 amounts of 8e16 cents pass a 64-bit count of cents.
                 "CREATE TABLE Huge(A REAL); WITH RECURSIVE N(I) AS (SELECT 1 UNION ALL SELECT "
                 "I + 1 FROM N WHERE I < 116) INSERT INTO Huge SELECT 800000000000000 FROM N; "
                 // Up and down again: no total on the way passes the range.
                 "CREATE TABLE Swing(A REAL); INSERT INTO Swing VALUES (800000000000000), "
                 "(-800000000000000), (800000000000000), (0.01)",
                 nullptr, nullptr, nullptr);
    const struct {
        const char* sql;
        std::string answer;
    } cases[] = {
        {"SELECT KX_CENTS(NULL)", "NULL"},
        {"SELECT KX_CENTS(12)", "INTEGER 1200"},
        {"SELECT KX_CENTS('2.675')", "INTEGER 268"},
        {"SELECT KX_CENTS(-0.005)", "INTEGER -1"},
        {"SELECT KX_CENTS(800000000000000)", "INTEGER 80000000000000000"},
        {"SELECT KX_CENTS(900000000000000)", kMoneyOutOfRange},
        {"SELECT KX_CENTS(1e999)", kMoneyOutOfRange},
        {"SELECT KX_CENTS_SUM(A) FROM T", "INTEGER 0"},
        {"SELECT KX_CENTS_SUM(A) FROM Empty", "INTEGER 0"},
        {"SELECT KX_CENTS_SUM(A) FROM Swing", "INTEGER 80000000000000001"},
        {"SELECT KX_CENTS_SUM(A) FROM Huge WHERE rowid <= 115", "INTEGER 9200000000000000000"},
        {"SELECT KX_CENTS_SUM(A) FROM Huge", kMoneyOutOfRange},
        {"SELECT KX_CENTS_SUM(A) FROM (SELECT 1e999 AS A)", kMoneyOutOfRange},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Answer(db.get(), c.sql), c.answer) << c.sql;
}

// Each row's half cent goes away from zero before the rows are added: a
// half rounded down, or the REALs added first and their total rounded
// once, gives another figure.
TEST(MoneyFunctions, TheTotalRoundsEachRowsHalfCentAwayFromZero) {
    const Connection db = Open();
    sqlite3_exec(db.get(),
                 "CREATE TABLE Halves(A REAL); INSERT INTO Halves VALUES (2.675), (0.005), "
                 "(1.005), (0.125), (-0.005), (-2.675)",
                 nullptr, nullptr, nullptr);
    const struct {
        const char* sql;
        std::string answer;
    } cases[] = {
        {"SELECT KX_CENTS_SUM(A) FROM Halves WHERE A > 0", "INTEGER 383"},
        {"SELECT KX_CENTS_SUM(A) FROM Halves WHERE A < 0", "INTEGER -269"},
        {"SELECT KX_CENTS_SUM(A) FROM Halves", "INTEGER 114"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Answer(db.get(), c.sql), c.answer) << c.sql;
}

} // namespace
} // namespace kx::db
