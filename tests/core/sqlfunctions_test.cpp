/*
 * Exercises the SQL helpers against a real data folder. Before each test the fixture opens the
 * program's database, inserts three SYS_ID_TABLE rows, A, B and C, and catches any message box.
 * The tests cover reading the first value, amount or row of a result, and statements that report
 * failure only through their result. They also cover opening errors that throw db::EDBEngineError,
 * quoting with QuotedStr, bound values through TBoundSql, and filling a combo box from a query.
 */
#include "core/sqlfunctions.h"

#include "platform/db/database/query.h"
#include "platform/db/datasets/variants.h"
#include "tests/core/programfixture.h"

#include <QComboBox>

#include <gtest/gtest.h>

namespace kx {
namespace {

class SqlFunctionsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // AUTO_ID holds text: '1,234.50' must read as an amount, 'abc' as no amount, and 'x:y' has
        // a colon that must not be taken for a parameter.
        test::ExecOnFile(data_.Folder.DatabaseFile(),
                         "INSERT INTO SYS_ID_TABLE (NAME_ID, AUTO_ID) VALUES "
                         "('A', '1,234.50'), ('B', 'abc'), ('C', 'x:y')");
    }
    // data_ is declared first, so the database is open before the recorder takes the message sink
    // and is still open when the recorder gives it back.
    test::OpenDataFolder data_;
    test::MessageRecorder messages_;
};

TEST_F(SqlFunctionsTest, NoRowGivesEmptyZeroAndNull) {
    const QString none = "SELECT AUTO_ID FROM SYS_ID_TABLE WHERE NAME_ID = 'none'";
    EXPECT_EQ(GetSqlFirstValue(kDatabaseName, none), "");
    EXPECT_EQ(GetSqlFirstFloat(kDatabaseName, none), 0);
    EXPECT_TRUE(db::VarIsNull(GetSqlFirstRow(kDatabaseName, none)));
}

TEST_F(SqlFunctionsTest, FirstValueAsTextAndAsAmount) {
    const QString a = "SELECT AUTO_ID FROM SYS_ID_TABLE WHERE NAME_ID = 'A'";
    EXPECT_EQ(GetSqlFirstValue(kDatabaseName, a), "1,234.50");
    EXPECT_EQ(GetSqlFirstFloat(kDatabaseName, a), 1234.5);
    // 'abc' holds no number, so the amount is 0 rather than an error.
    EXPECT_EQ(
        GetSqlFirstFloat(kDatabaseName, "SELECT AUTO_ID FROM SYS_ID_TABLE WHERE NAME_ID = 'B'"), 0);
    EXPECT_EQ(GetSqlFirstValueFormat(
                  kDatabaseName, "SELECT AUTO_ID FROM SYS_ID_TABLE WHERE NAME_ID = '%s'", {"C"}),
              "x:y");
}

TEST_F(SqlFunctionsTest, FirstRowOfSeveralColumnsIsAList) {
    const QVariant row = GetSqlFirstRow(
        kDatabaseName, "SELECT NAME_ID, AUTO_ID FROM SYS_ID_TABLE WHERE NAME_ID = 'A'");
    EXPECT_EQ(row.toList(), (QVariantList{"A", "1,234.50"}));
    // A single column comes back as a plain value, not a one-element list.
    EXPECT_EQ(GetSqlFirstRow(kDatabaseName, "SELECT NAME_ID FROM SYS_ID_TABLE WHERE NAME_ID = 'B'")
                  .toString(),
              "B");
    EXPECT_EQ(GetSqlFirstRowFormat(kDatabaseName,
                                   "SELECT NAME_ID, AUTO_ID FROM SYS_ID_TABLE WHERE NAME_ID = '%s'",
                                   {"C"})
                  .toList(),
              (QVariantList{"C", "x:y"}));
}

TEST_F(SqlFunctionsTest, ColonInTheTextIsNoParameter) {
    const auto query =
        OpenSqlQuery(kDatabaseName, "SELECT NAME_ID FROM SYS_ID_TABLE WHERE AUTO_ID = 'x:y'");
    EXPECT_EQ(query->RecordCount(), 1);
}

TEST_F(SqlFunctionsTest, ExecReportsFailureOnlyByItsResult) {
    EXPECT_TRUE(ExecSqlText(kDatabaseName,
                            "INSERT INTO SYS_ID_TABLE (NAME_ID, AUTO_ID) VALUES ('D', '1')"));
    // This repeats NAME_ID 'D' and fails, as does the statement on a missing table, yet neither
    // shows a message box.
    EXPECT_FALSE(ExecSqlText(kDatabaseName,
                             "INSERT INTO SYS_ID_TABLE (NAME_ID, AUTO_ID) VALUES ('D', '2')"));
    EXPECT_FALSE(ExecSqlFormat(kDatabaseName, "DELETE FROM NO_SUCH_TABLE WHERE X = %d", {1}));
    EXPECT_TRUE(messages_.Texts().isEmpty());
}

TEST_F(SqlFunctionsTest, OpeningErrorsReachTheCaller) {
    EXPECT_THROW(OpenSqlQuery(kDatabaseName, "SELECT * FROM NO_SUCH_TABLE"), db::EDBEngineError);
    EXPECT_THROW(GetSqlFirstValue(kDatabaseName, "SELECT * FROM NO_SUCH_TABLE"),
                 db::EDBEngineError);
}

TEST_F(SqlFunctionsTest, QuotedTextCannotEndTheLiteral) {
    EXPECT_EQ(QuotedStr("O'Brien"), "'O''Brien'");
    // QuotedStr doubles each quote, so ' OR ''=' is stored and read back as text instead of
    // changing the WHERE clause.
    EXPECT_TRUE(ExecSqlText(kDatabaseName, "INSERT INTO SYS_ID_TABLE (NAME_ID, AUTO_ID) VALUES (" +
                                               QuotedStr("it's") + ", " + QuotedStr("' OR ''='") +
                                               ")"));
    EXPECT_EQ(GetSqlFirstValue(kDatabaseName, "SELECT AUTO_ID FROM SYS_ID_TABLE WHERE NAME_ID = " +
                                                  QuotedStr("it's")),
              "' OR ''='");
}

TEST_F(SqlFunctionsTest, BoundValuesStayValues) {
    // Neither ending the literal nor starting a second statement.
    const QString awkward = "x'); DELETE FROM SYS_ID_TABLE; --";
    const auto insert = [](const QString& name, const QString& value) {
        return TBoundSql("INSERT INTO SYS_ID_TABLE (NAME_ID, AUTO_ID) VALUES (:NAME, :VALUE)",
                         {{"NAME", name}, {"VALUE", value}});
    };
    EXPECT_TRUE(ExecSqlText(kDatabaseName, insert("D'", awkward)));
    EXPECT_FALSE(ExecSqlText(kDatabaseName, insert("D'", "again")));
    EXPECT_EQ(GetSqlFirstValue(kDatabaseName,
                               TBoundSql("SELECT AUTO_ID FROM SYS_ID_TABLE WHERE NAME_ID = :NAME",
                                         {{"NAME", "D'"}})),
              awkward);
    // Exactly three rows, A, B and C, differ from awkward, so the DELETE inside the bound value
    // never ran and row D' holds it.
    EXPECT_EQ(
        GetSqlFirstFloat(kDatabaseName,
                         TBoundSql("SELECT COUNT(*) FROM SYS_ID_TABLE WHERE AUTO_ID <> :VALUE",
                                   {{"VALUE", awkward}})),
        3);
    EXPECT_TRUE(messages_.Texts().isEmpty());
}

TEST_F(SqlFunctionsTest, ComboFilledInRowOrderAndQueryLeftAtTheEnd) {
    auto query = OpenSqlQuery(kDatabaseName, "SELECT NAME_ID FROM SYS_ID_TABLE ORDER BY NAME_ID");
    QComboBox combo;
    combo.addItem("old");
    FillComboFromQuery(&combo, *query, "NAME_ID");
    // The old item is gone: filling replaces the items with the query's three rows in order and
    // leaves the query at its end.
    ASSERT_EQ(combo.count(), 3);
    EXPECT_EQ(combo.itemText(0), "A");
    EXPECT_EQ(combo.itemText(2), "C");
    EXPECT_TRUE(query->Eof());
}

} // namespace
} // namespace kx
