#include "platform/db/salvage/databasesalvage.h"

#include "tests/platform/db/salvage/pagefile.h"
#include "tests/support/damagedpage.h"

#include <gtest/gtest.h>

#include <functional>

namespace kx::db {
namespace {

TStoredValue Text(const char* text) {
    return {TStoredValue::TKind::Text, 0, 0, QByteArray(text)};
}

TStoredValue Integer(qint64 value) {
    return {TStoredValue::TKind::Integer, value, 0, {}};
}

// Where a table lost rows, those the file does not hold: a row by the
// values it keeps (by its row id where it keeps none), a stretch by
// whether any row lies inside it. A table or a column the file lacks holds
// nothing; a page that does not read may hold the row, and counts as
// holding it.
TEST(RowsNotHeldTest, TellsTheLostRowsTheFileLacks) {
    kx::test::PageFile file;
    file.Exec("CREATE TABLE t (a TEXT, b INTEGER, c TEXT); CREATE INDEX t_a ON t (a);"
              "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 200) "
              "INSERT INTO t (rowid, a, b, c) SELECT i, 'k' || i, i, hex(randomblob(20)) FROM n");
    file.Bytes();
    const auto named = [](qint64 rowId, QMap<QString, TStoredValue> values) {
        TSalvagedRows rows;
        rows.Named = {TLostRow{rowId, std::move(values)}};
        return rows;
    };
    const auto stretch = [](std::optional<qint64> after, std::optional<qint64> before) {
        TSalvagedRows rows;
        rows.Lost = {TUnreadableRows{after, before}};
        return rows;
    };
    const struct {
        const char* what;
        const char* table;
        TSalvagedRows rows;
        bool held;
    } cases[] = {
        {"a row with the values kept", "t", named(999, {{"a", Text("k3")}, {"b", Integer(3)}}),
         true},
        {"no row with the value kept", "t", named(3, {{"a", Text("zz")}}), false},
        {"a row with one value of the two", "t", named(3, {{"a", Text("k3")}, {"b", Integer(4)}}),
         false},
        {"a row by its row id", "t", named(10, {}), true},
        {"no row of the row id", "t", named(999, {}), false},
        {"a column the table lacks", "t", named(3, {{"nope", Text("k3")}}), false},
        {"a table the file lacks", "gone", named(3, {{"a", Text("k3")}}), false},
        {"a stretch with rows", "t", stretch(5, 9), true},
        {"a stretch between neighbours", "t", stretch(5, 6), false},
        {"a stretch after the last row", "t", stretch(200, std::nullopt), false},
        {"a stretch before the first row", "t", stretch(std::nullopt, 1), false},
        {"a whole table with rows", "t", stretch(std::nullopt, std::nullopt), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const TSalvagedRows lacking = RowsNotHeld(file.Path(), c.table, c.rows);
        EXPECT_EQ(lacking.Named.size() + lacking.Lost.size(), c.held ? 0 : 1);
    }

    // Only a read of every row looks for b = -1, and one leaf does not read.
    ASSERT_TRUE(kx::test::DamageLeafPage(file.Path(), "t"));
    EXPECT_TRUE(RowsNotHeld(file.Path(), "t", named(3, {{"b", Integer(-1)}})).Named.isEmpty());
    EXPECT_EQ(RowsNotHeld(file.Path(), "t", named(3, {{"a", Text("zz")}})).Named.size(), 1)
        << "an index that reads tells the row is not there";
    EXPECT_EQ(
        RowsNotHeld(file.Path() + ".missing", "t", named(3, {{"a", Text("k3")}})).Named.size(), 1)
        << "a file that does not open holds nothing";
}

} // namespace
} // namespace kx::db
