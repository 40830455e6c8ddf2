#include "platform/db/salvage/rowfeed.h"

#include "platform/db/salvage/tablesalvage.h"
#include "tests/platform/db/salvage/pagefile.h"
#include "tests/support/damagedpage.h"

#include <QFile>

#include <gtest/gtest.h>

#include <sqlite3.h>

namespace kx::db {
namespace {

using kx::test::OpenBytes;
using kx::test::PageFile;

struct StoppedByTheUser {};

// The rows of a table whose root is damaged, fed into a table of their
// own: each row as SQLite stored it, under its row id; a row whose id is
// already there is refused and the rows after it go on; a stop between
// pages leaves FeedRows with the stop, having written no row it did not
// read.
TEST(RowFeedTest, FedRowsAreWrittenAsStoredAndARefusedRowOrAStopIsTold) {
    PageFile file;
    file.Exec("CREATE TABLE one (a VARCHAR(10), b NUMERIC, c VARCHAR(200))");
    file.Exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
              "INSERT INTO one SELECT 'one' || i, i * 1.5, hex(randomblob(40)) FROM n");
    const QList<TStoredRow> sound = file.Rows("one");
    const quint32 root = file.Root("one");
    const QList<TSalvageTable> tables{
        {"one", {"VARCHAR(10)", "NUMERIC", "VARCHAR(200)"}, -1, root, {}}};
    QByteArray bytes = file.Bytes();
    kx::test::SpoilPageBody(bytes, int(root), 1024);
    OpenBytes open(bytes);
    TLeafPageReader reader(open.buffer);
    TTableSalvage salvage(reader, tables, {1});
    salvage.Survey({});
    const qint64 taken = sound[1500].RowId;
    // Stopped at the fourth page, or not at all.
    for (const int stopAt : {0, 4}) {
        SCOPED_TRACE(stopAt);
        PageFile fresh;
        fresh.Exec("CREATE TABLE one (a VARCHAR(10), b NUMERIC, c VARCHAR(200))");
        fresh.Exec(QStringLiteral("INSERT INTO one (rowid, a) VALUES (%1, 'taken')").arg(taken));
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(fresh.Path()).constData(), &db), SQLITE_OK);
        TTableRows rows = salvage.Rows(0);
        int steps = 0;
        const auto feed = [&] {
            FeedRows(db, "one", {"a", "b", "c"}, rows, [&] {
                if (++steps == stopAt)
                    throw StoppedByTheUser();
            });
        };
        if (stopAt > 0) {
            EXPECT_THROW(feed(), StoppedByTheUser);
        } else {
            feed();
            const TSalvagedRows result = rows.Finish({});
            EXPECT_EQ(result.Kept, sound.size() - 1);
            ASSERT_EQ(result.Lost.size(), 1);
            EXPECT_EQ(result.Lost[0].After, taken - 1);
            EXPECT_EQ(result.Lost[0].Before, taken + 1);
        }
        sqlite3_close(db);
        QList<TStoredRow> expected = sound;
        expected.removeIf([&](const TStoredRow& row) { return row.RowId == taken; });
        QList<TStoredRow> written = fresh.Rows("one");
        written.removeIf([&](const TStoredRow& row) { return row.RowId == taken; });
        if (stopAt > 0) {
            EXPECT_LT(written.size(), expected.size());
            expected.resize(written.size());
        }
        EXPECT_EQ(written, expected);
    }
}

// Fed rows take each value from the bytes the file stores it in: every
// serial type, text in each encoding (written as SQLite converts it), rows
// spilling over overflow pages, a row-id column stored as NULL (ids of
// every size and sign) and a column added after the rows were stored.
TEST(RowFeedTest, FedValuesOfEveryKindAreWrittenAsSQLiteReadsThem) {
    for (const char* encoding : {"UTF-8", "UTF-16le", "UTF-16be"}) {
        SCOPED_TRACE(encoding);
        PageFile file(1024, 0, encoding);
        kx::test::FillValues(file);
        file.Exec("CREATE TABLE k (id INTEGER PRIMARY KEY, v)");
        file.Exec("INSERT INTO k VALUES (-9223372036854775808, 'lowest'), (-7, x'01'), (0, 0), "
                  "(1, 1.5), (300, NULL), (9223372036854775807, 'highest')");
        file.Exec("ALTER TABLE k ADD COLUMN w");
        const QList<TSalvageTable> tables{
            {"t", {"", "", ""}, -1, file.Root("t"), {}},
            {"k", {"INTEGER", "", ""}, 0, file.Root("k"), {}},
        };
        const QList<QList<TStoredRow>> expected{file.Rows("t"), file.Rows("k")};
        OpenBytes open(file.Bytes());
        TLeafPageReader reader(open.buffer);
        TTableSalvage salvage(reader, tables, {1});
        salvage.Survey({});
        for (int table = 0; table < tables.size(); ++table) {
            SCOPED_TRACE(tables[table].Name.toStdString());
            PageFile fresh;
            fresh.Exec(table == 0 ? "CREATE TABLE t (a, b, c)"
                                  : "CREATE TABLE k (id INTEGER PRIMARY KEY, v, w)");
            sqlite3* db = nullptr;
            ASSERT_EQ(sqlite3_open(QFile::encodeName(fresh.Path()).constData(), &db), SQLITE_OK);
            TTableRows rows = salvage.Rows(table);
            const QStringList columns =
                table == 0 ? QStringList{"a", "b", "c"} : QStringList{"id", "v", "w"};
            FeedRows(db, tables[table].Name, columns, rows, {});
            sqlite3_close(db);
            EXPECT_EQ(rows.Finish({}).Kept, expected[table].size());
            EXPECT_EQ(fresh.Rows(tables[table].Name), expected[table]);
        }
    }
}

// A row with more values than its table has columns is lost; the rows
// beside it on its page are fed all the same.
TEST(RowFeedTest, ARowWiderThanItsTableIsLostAndTheRowsBesideItAreFed) {
    PageFile file;
    file.Exec("CREATE TABLE w (a, b)");
    const QString numbers =
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 200) ";
    file.Exec(numbers + "INSERT INTO w (rowid, a, b) SELECT 2 * i, i, 'narrow' FROM n");
    file.Exec("ALTER TABLE w ADD COLUMN c");
    file.Exec(numbers + "INSERT INTO w (rowid, a, b, c) SELECT 2 * i + 1, i, 'wide', 'c' FROM n");
    file.Exec("CREATE TABLE narrow (a, b)");
    file.Exec("INSERT INTO narrow (rowid, a, b) SELECT rowid, a, b FROM w WHERE c IS NULL");
    const QList<TStoredRow> narrow = file.Rows("narrow");
    // Read as the table was before it had its third column.
    const QList<TSalvageTable> tables{{"w", {"", ""}, -1, file.Root("w"), {}}};
    OpenBytes open(file.Bytes());
    TLeafPageReader reader(open.buffer);
    TTableSalvage salvage(reader, tables, {1, file.Root("narrow")});
    salvage.Survey({});
    PageFile fresh;
    fresh.Exec("CREATE TABLE w (a, b)");
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(fresh.Path()).constData(), &db), SQLITE_OK);
    TTableRows rows = salvage.Rows(0);
    FeedRows(db, "w", {"a", "b"}, rows, {});
    sqlite3_close(db);
    const TSalvagedRows result = rows.Finish({});
    EXPECT_EQ(result.Kept, 200);
    EXPECT_FALSE(result.Lost.isEmpty());
    EXPECT_EQ(fresh.Rows("w"), narrow);
}

} // namespace
} // namespace kx::db
