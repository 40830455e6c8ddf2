#include "platform/db/database/leafpagereader.h"
#include "platform/db/database/rowfeed.h"
#include "platform/db/database/tablesalvage.h"

#include "platform/db/sql/collation.h"
#include "tests/support/damagedpage.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>

namespace kx::db {

bool operator==(const TStoredValue& a, const TStoredValue& b) {
    return a.Kind == b.Kind && a.Integer == b.Integer &&
           (a.Real == b.Real || (std::isnan(a.Real) && std::isnan(b.Real))) && a.Bytes == b.Bytes;
}

bool operator==(const TStoredRow& a, const TStoredRow& b) {
    return a.RowId == b.RowId && a.Values == b.Values;
}

void PrintTo(const TStoredRow& row, std::ostream* out) {
    *out << "row " << row.RowId << " with " << row.Values.size() << " values";
}

namespace {

using TKind = TStoredValue::TKind;

// A database file made by SQLite in a temporary folder.
class PageFile {
public:
    explicit PageFile(int pageSize = 1024, int reserved = 0, const char* encoding = "UTF-8") {
        path_ = dir_.filePath("pages.sqlite");
        sqlite3_open(QFile::encodeName(path_).constData(), &db_);
        Exec(QStringLiteral("PRAGMA page_size=%1; PRAGMA encoding='%2'")
                 .arg(pageSize)
                 .arg(QLatin1String(encoding)));
        if (reserved > 0) {
            int bytes = reserved;
            sqlite3_file_control(db_, "main", SQLITE_FCNTL_RESERVE_BYTES, &bytes);
        }
    }
    ~PageFile() { sqlite3_close(db_); }
    PageFile(const PageFile&) = delete;
    PageFile& operator=(const PageFile&) = delete;

    void Exec(const QString& sql) {
        char* error = nullptr;
        sqlite3_exec(db_, sql.toUtf8().constData(), nullptr, nullptr, &error);
        ASSERT_EQ(error, nullptr) << error << " in " << sql.toStdString();
    }
    // The table's rows as SQLite reads them.
    QList<TStoredRow> Rows(const QString& table) {
        QList<TStoredRow> rows;
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(db_, QStringLiteral("SELECT rowid, * FROM %1").arg(table).toUtf8(), -1,
                           &statement, nullptr);
        while (sqlite3_step(statement) == SQLITE_ROW) {
            TStoredRow row;
            row.RowId = sqlite3_column_int64(statement, 0);
            for (int i = 1; i < sqlite3_column_count(statement); ++i) {
                TStoredValue value;
                switch (sqlite3_column_type(statement, i)) {
                case SQLITE_INTEGER:
                    value = {TKind::Integer, sqlite3_column_int64(statement, i), 0, {}};
                    break;
                case SQLITE_FLOAT:
                    value = {TKind::Real, 0, sqlite3_column_double(statement, i), {}};
                    break;
                case SQLITE_TEXT:
                    value = {
                        TKind::Text, 0, 0,
                        QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(statement, i)),
                                   sqlite3_column_bytes(statement, i))};
                    break;
                case SQLITE_BLOB:
                    value = {TKind::Blob, 0, 0,
                             QByteArray(static_cast<const char*>(sqlite3_column_blob(statement, i)),
                                        sqlite3_column_bytes(statement, i))};
                    break;
                default:
                    break;
                }
                row.Values.append(value);
            }
            rows.append(row);
        }
        sqlite3_finalize(statement);
        return rows;
    }
    quint32 Root(const QString& table) {
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(db_, "SELECT rootpage FROM sqlite_master WHERE name = ?", -1, &statement,
                           nullptr);
        const QByteArray name = table.toUtf8();
        sqlite3_bind_text(statement, 1, name.constData(), int(name.size()), SQLITE_STATIC);
        const quint32 root =
            sqlite3_step(statement) == SQLITE_ROW ? quint32(sqlite3_column_int64(statement, 0)) : 0;
        sqlite3_finalize(statement);
        return root;
    }
    // Closes the connection, so that the file can be read and spoilt.
    QByteArray Bytes() {
        sqlite3_close(db_);
        db_ = nullptr;
        QFile file(path_);
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }
    const QString& Path() const { return path_; }

private:
    QTemporaryDir dir_;
    QString path_;
    sqlite3* db_ = nullptr;
};

// The rows under a page, read by walking down from it.
QList<TStoredRow> RowsUnder(TLeafPageReader& reader, quint32 page) {
    const std::optional<TTreePage> read = reader.ReadTreePage(page);
    if (!read)
        return {};
    QList<TStoredRow> rows = read->Rows;
    for (const TChildPage& child : read->Children)
        rows += RowsUnder(reader, child.Page);
    return rows;
}

// The same, each page's rows handed back to the reader once copied, so
// that the next page's rows reuse their room while the copies live on.
QList<TStoredRow> RowsUnderRecycling(TLeafPageReader& reader, quint32 page) {
    std::optional<TTreePage> read = reader.ReadTreePage(page);
    if (!read)
        return {};
    QList<TStoredRow> rows = read->Rows;
    reader.Recycle(read->Rows);
    for (const TChildPage& child : read->Children)
        rows += RowsUnderRecycling(reader, child.Page);
    return rows;
}

// The row ids and the shape of the rows under a page, read for kinds only.
std::pair<QList<qint64>, TRowShape> ShapeUnder(TLeafPageReader& reader, quint32 page) {
    const std::optional<TTreePage> read =
        reader.ReadTreePage(page, TLeafPageReader::TReading::Kinds);
    if (!read)
        return {};
    std::pair<QList<qint64>, TRowShape> found{{}, read->Shape};
    for (const TStoredRow& row : read->Rows) {
        EXPECT_TRUE(row.Values.isEmpty());
        found.first.append(row.RowId);
    }
    for (const TChildPage& child : read->Children) {
        const auto [ids, shape] = ShapeUnder(reader, child.Page);
        found.first += ids;
        found.second.Merge(shape);
    }
    return found;
}

struct OpenBytes {
    explicit OpenBytes(QByteArray bytes) : data(std::move(bytes)), buffer(&data) {
        buffer.open(QIODevice::ReadOnly);
    }
    QByteArray data;
    QBuffer buffer;
};

const QString kLong = QString(u'长').repeated(3000) + "end";

void FillValues(PageFile& file) {
    file.Exec("CREATE TABLE t (a, b, c)");
    file.Exec("INSERT INTO t VALUES (0, 1, -1), (127, 128, -129), (32767, 32768, -32769), "
              "(8388607, 8388608, -8388609), (2147483647, 2147483648, -2147483649), "
              "(140737488355327, 140737488355328, -140737488355329), "
              "(9223372036854775807, -9223372036854775808, NULL), "
              "(1.5, -0.25, 1e300), ('', x'', '中文 text'), (x'00ff10', 'it''s', NULL)");
    file.Exec("INSERT INTO t VALUES ('" + kLong + "', 2, x'" + QString("ab").repeated(5000) + "')");
    file.Exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 300) "
              "INSERT INTO t SELECT i, printf('row %d', i), i * 0.5 FROM n");
}

// Every value kind and size, in rows that stay on their page and rows that
// spill over several overflow pages, on pages of several sizes, with room
// reserved at the end of each page and in each text encoding.
TEST(LeafPageReaderTest, ReadsEveryRowAsSQLiteDoes) {
    const struct {
        int pageSize;
        int reserved;
        const char* encoding;
    } files[] = {
        {512, 0, "UTF-8"},   {1024, 0, "UTF-8"},    {4096, 0, "UTF-8"},    {4096, 40, "UTF-8"},
        {65536, 0, "UTF-8"}, {1024, 0, "UTF-16le"}, {1024, 0, "UTF-16be"},
    };
    for (const auto& made : files) {
        SCOPED_TRACE(testing::Message()
                     << made.pageSize << " " << made.reserved << " " << made.encoding);
        PageFile file(made.pageSize, made.reserved, made.encoding);
        FillValues(file);
        const QList<TStoredRow> expected = file.Rows("t");
        const quint32 root = file.Root("t");
        OpenBytes bytes(file.Bytes());
        TLeafPageReader reader(bytes.buffer);
        EXPECT_TRUE(reader.HeaderReadable());
        EXPECT_EQ(reader.PageSize(), made.pageSize);
        ASSERT_EQ(expected.size(), 311);
        EXPECT_EQ(RowsUnder(reader, root), expected);
        EXPECT_EQ(RowsUnderRecycling(reader, root), expected);

        const auto [ids, shape] = ShapeUnder(reader, root);
        QList<qint64> expectedIds;
        QList<quint8> expectedKinds(3, 0);
        for (const TStoredRow& row : expected) {
            expectedIds.append(row.RowId);
            for (qsizetype i = 0; i < row.Values.size(); ++i)
                expectedKinds[i] |= quint8(row.Values[i].Kind);
        }
        EXPECT_EQ(ids, expectedIds);
        EXPECT_EQ(shape.Rows, 311);
        EXPECT_EQ(shape.FewestValues, 3);
        EXPECT_EQ(shape.MostValues, 3);
        EXPECT_EQ(shape.Kinds, expectedKinds);
    }
}

// Where in a page file the first cell of a leaf page lies, and its record.
struct CellPlace {
    int page = 0;
    int pageSize = 0;
    int cellCount = 0;
    int firstCell = 0;
    int recordHeader = 0;
};

CellPlace FirstLeafCell(const QByteArray& bytes, int page, int pageSize) {
    CellPlace place{page, pageSize};
    const qsizetype at = qsizetype(page - 1) * pageSize;
    const auto byte = [&](qsizetype offset) { return int(quint8(bytes[at + offset])); };
    place.cellCount = byte(3) << 8 | byte(4);
    place.firstCell = byte(8) << 8 | byte(9);
    // Short rows: one byte each for the payload size and the row id.
    place.recordHeader = place.firstCell + 2;
    return place;
}

TEST(LeafPageReaderTest, APageThatDoesNotReadWholeIsUnreadable) {
    PageFile file(1024);
    file.Exec("CREATE TABLE t (a, b)");
    file.Exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1000) "
              "INSERT INTO t SELECT i, 'x' FROM n");
    const QString path = file.Path();
    const QByteArray sound = file.Bytes();
    const int leaf = test::PagesOf(path, "t", "leaf").at(1);
    const CellPlace cell = FirstLeafCell(sound, leaf, 1024);
    ASSERT_GT(cell.cellCount, 2);
    const qsizetype at = qsizetype(leaf - 1) * 1024;
    const struct {
        const char* what;
        qsizetype offset;
        QByteArray bytes;
    } damages[] = {
        {"no page kind", 0, QByteArray(1, '\x00')},
        {"a page kind that does not exist", 0, QByteArray(1, '\x07')},
        {"more cells than the page holds", 3, QByteArray("\xff\xff", 2)},
        {"cell content inside the pointer array", 5, QByteArray("\x00\x09", 2)},
        {"a cell beyond the page", 8, QByteArray("\x04\x00", 2)},
        {"a cell inside the pointer array", 8, QByteArray("\x00\x0a", 2)},
        {"row ids out of order", 8, sound.mid(at + 10, 2) + sound.mid(at + 8, 2)},
        {"a reserved serial type", cell.recordHeader + 1, QByteArray(1, '\x0a')},
        {"a record header longer than its record", cell.recordHeader, QByteArray(1, '\x7f')},
        {"a record body shorter than its types", cell.recordHeader + 2, QByteArray(1, '\x7f')},
        {"text that is no UTF-8", cell.recordHeader + 4, QByteArray(1, '\xff')},
    };
    for (const auto& damage : damages) {
        SCOPED_TRACE(damage.what);
        QByteArray damaged = sound;
        damaged.replace(at + damage.offset, damage.bytes.size(), damage.bytes);
        OpenBytes bytes(damaged);
        TLeafPageReader reader(bytes.buffer);
        EXPECT_FALSE(reader.ReadTreePage(quint32(leaf)));
        EXPECT_TRUE(reader.ReadTreePage(quint32(test::PagesOf(path, "t", "leaf").at(0))))
            << "the other pages still read";
    }
    OpenBytes cut(sound.left(at + 512));
    TLeafPageReader reader(cut.buffer);
    EXPECT_FALSE(reader.ReadTreePage(quint32(leaf))) << "a page cut short by the file's end";
    EXPECT_FALSE(reader.ReadTreePage(0));
}

// A row whose overflow chain does not read is lost on its own: the page's
// other rows read, and the lost row is known by its id.
TEST(LeafPageReaderTest, ABrokenOverflowChainLosesOnlyItsRow) {
    PageFile file(1024);
    file.Exec("CREATE TABLE t (a, b)");
    file.Exec("INSERT INTO t VALUES (1, 'a'), (2, '" + QString("x").repeated(4000) +
              "'), (3, 'c')");
    const QString path = file.Path();
    const QList<TStoredRow> rows = file.Rows("t");
    const QByteArray sound = file.Bytes();
    const QList<int> chain = test::PagesOf(path, "t", "overflow");
    ASSERT_EQ(chain.size(), 3);
    const int leaf = test::PagesOf(path, "t", "root").at(0);
    const auto pointer = [](int page) {
        return QByteArray(1, '\0') + QByteArray(1, '\0') + QByteArray(1, char(page >> 8)) +
               QByteArray(1, char(page & 0xff));
    };
    const struct {
        const char* what;
        int page;
        QByteArray bytes;
    } damages[] = {
        {"the first page overwritten", chain[0], QByteArray(1024, '\xff')},
        {"a page beyond the file", chain[1], QByteArray("\x00\x00\x7f\x00", 4)},
        {"a chain that comes back on itself", chain[1], pointer(chain[0])},
        {"a chain that ends too soon", chain[1], QByteArray(4, '\0')},
    };
    for (const auto& damage : damages) {
        SCOPED_TRACE(damage.what);
        QByteArray damaged = sound;
        damaged.replace(qsizetype(damage.page - 1) * 1024, damage.bytes.size(), damage.bytes);
        OpenBytes bytes(damaged);
        TLeafPageReader reader(bytes.buffer);
        const std::optional<TTreePage> page = reader.ReadTreePage(quint32(leaf));
        ASSERT_TRUE(page);
        ASSERT_EQ(page->Rows.size(), 2);
        EXPECT_EQ(page->Rows[0].RowId, 1);
        EXPECT_EQ(page->Rows[1].RowId, 3);
        EXPECT_EQ(page->BrokenRows, QList<qint64>{2});
        EXPECT_TRUE(page->OverflowPages.isEmpty());
    }
    // The chain ends where the payload does, as SQLite reads it: a pointer
    // on its last page, stale or damaged, is no part of it.
    QByteArray pointsOn = sound;
    pointsOn.replace(qsizetype(chain[2] - 1) * 1024, 4, pointer(chain[0]));
    for (const QByteArray& bytes : {sound, pointsOn}) {
        OpenBytes open(bytes);
        TLeafPageReader reader(open.buffer);
        const std::optional<TTreePage> page = reader.ReadTreePage(quint32(leaf));
        ASSERT_TRUE(page);
        EXPECT_EQ(page->Rows, rows);
        EXPECT_TRUE(page->BrokenRows.isEmpty());
        EXPECT_EQ(page->OverflowPages,
                  (QList<quint32>{quint32(chain[0]), quint32(chain[1]), quint32(chain[2])}));
    }
}

// Without the header the page size is taken from the pages: the size under
// which most of the file reads as pages, not a multiple that skips some.
TEST(LeafPageReaderTest, AFileWithoutItsHeaderIsReadWithTheSizeItsPagesHave) {
    for (const int pageSize : {512, 1024, 4096, 8192}) {
        SCOPED_TRACE(pageSize);
        PageFile file(pageSize);
        FillValues(file);
        const QList<TStoredRow> expected = file.Rows("t");
        const quint32 root = file.Root("t");
        QByteArray damaged = file.Bytes();
        damaged.replace(0, 100, QByteArray(100, 'x'));
        OpenBytes bytes(damaged);
        TLeafPageReader reader(bytes.buffer);
        EXPECT_FALSE(reader.HeaderReadable());
        EXPECT_EQ(reader.PageSize(), pageSize);
        EXPECT_EQ(RowsUnder(reader, root), expected);
        EXPECT_TRUE(reader.FreePages().isEmpty());
    }
}

TEST(LeafPageReaderTest, TheFreeListAndTheLayoutPagesAreKnown) {
    PageFile file(1024);
    FillValues(file);
    file.Exec("DELETE FROM t WHERE rowid > 20");
    const QByteArray bytes = file.Bytes();
    sqlite3* db = nullptr;
    sqlite3_open(QFile::encodeName(file.Path()).constData(), &db);
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, "PRAGMA freelist_count", -1, &statement, nullptr);
    sqlite3_step(statement);
    const int freeCount = sqlite3_column_int(statement, 0);
    sqlite3_finalize(statement);
    sqlite3_close(db);
    OpenBytes open(bytes);
    TLeafPageReader reader(open.buffer);
    QList<quint32> pages = reader.FreePages();
    ASSERT_GT(freeCount, 3);
    EXPECT_EQ(pages.size(), freeCount);
    std::sort(pages.begin(), pages.end());
    EXPECT_EQ(std::unique(pages.begin(), pages.end()), pages.end());
    EXPECT_TRUE(reader.LayoutPages().isEmpty()) << "a small file without pointer maps";
}

// ---------------------------------------------------------------------------

QList<TSalvageTable> Tables(PageFile& file, const QStringList& names, bool rootsKnown = true) {
    QList<TSalvageTable> tables;
    for (const QString& name : names) {
        TSalvageTable table{name, {"VARCHAR(10)", "NUMERIC", "VARCHAR(200)"}, -1, std::nullopt, {}};
        if (name == "codes")
            table.DeclaredTypes = {"VARCHAR(20)"};
        if (rootsKnown)
            table.Root = file.Root(name);
        tables.append(table);
    }
    return tables;
}

struct Salvaged {
    QList<TStoredRow> Rows;
    TSalvagedRows Result;
};

Salvaged ReadTable(TTableSalvage& salvage, int table) {
    Salvaged salvaged;
    salvaged.Result = salvage.ReadRows(table,
                                       [&](const TStoredRow& row) {
                                           salvaged.Rows.append(row);
                                           return true;
                                       },
                                       {});
    std::sort(salvaged.Rows.begin(), salvaged.Rows.end(),
              [](const TStoredRow& a, const TStoredRow& b) { return a.RowId < b.RowId; });
    return salvaged;
}

// Two tables of one shape and one of another; "one" and "two" deep enough
// to have interior pages below their roots.
class SalvageTest : public ::testing::Test {
protected:
    SalvageTest() {
        for (const char* name : {"one", "two"}) {
            file_.Exec(QStringLiteral("CREATE TABLE %1 (a VARCHAR(10), b NUMERIC, c VARCHAR(200))")
                           .arg(QLatin1String(name)));
            file_.Exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 "
                                      "FROM n WHERE i < 3000) INSERT INTO %1 SELECT '%1' || i, "
                                      "i * 1.5, hex(randomblob(40)) FROM n")
                           .arg(QLatin1String(name)));
        }
        file_.Exec("CREATE TABLE codes (a VARCHAR(20))");
        file_.Exec("INSERT INTO codes VALUES ('现金'), ('银行')");
        file_.Exec("CREATE INDEX one_a ON one (a)");
        one_ = file_.Rows("one");
        two_ = file_.Rows("two");
        tables_ = Tables(file_, {"one", "two", "codes"});
        otherRoots_ = {1, file_.Root("one_a")};
        bytes_ = file_.Bytes();
    }

    void Damage(const QString& name, const QString& kind, int index = 0) {
        const int page = test::PagesOf(file_.Path(), name, kind).at(index);
        bytes_.replace(qsizetype(page - 1) * 1024 + 8, 1024 - 8, QByteArray(1024 - 8, '\xff'));
    }
    // The rows of a damaged leaf: those SQLite reads from it before.
    QList<qint64> LeafRowIds(const QString& name, int index) {
        OpenBytes open(file_.Bytes());
        TLeafPageReader reader(open.buffer);
        const std::optional<TTreePage> page =
            reader.ReadTreePage(quint32(test::PagesOf(file_.Path(), name, "leaf").at(index)));
        QList<qint64> ids;
        for (const TStoredRow& row : page->Rows)
            ids.append(row.RowId);
        return ids;
    }

    PageFile file_;
    QList<TStoredRow> one_;
    QList<TStoredRow> two_;
    QList<TSalvageTable> tables_;
    QList<quint32> otherRoots_;
    QByteArray bytes_;
};

TEST_F(SalvageTest, RowsUnderADamagedRootOrInteriorPageAreAllFound) {
    for (const QString kind : {"root", "internal"}) {
        SCOPED_TRACE(kind.toStdString());
        const QByteArray sound = bytes_;
        Damage("one", kind);
        OpenBytes open(bytes_);
        bytes_ = sound;
        TLeafPageReader reader(open.buffer);
        TTableSalvage salvage(reader, tables_, otherRoots_);
        salvage.Survey({});
        const Salvaged one = ReadTable(salvage, 0);
        EXPECT_EQ(one.Rows, one_);
        EXPECT_TRUE(one.Result.Lost.isEmpty());
        EXPECT_FALSE(one.Result.Whole);
        const Salvaged two = ReadTable(salvage, 1);
        EXPECT_EQ(two.Rows, two_) << "the table of the same shape keeps its own rows only";
        EXPECT_TRUE(two.Result.Whole);
        EXPECT_EQ(ReadTable(salvage, 2).Result.Kept, 2);
        EXPECT_TRUE(salvage.Unplaced({}).isEmpty());
    }
}

// Under a damaged interior page, a damaged leaf loses its own rows, named
// by the rows kept on either side.
struct StoppedByTheUser {};

// The rows of a table whose root is damaged, fed into a table of their
// own: each row as SQLite stored it, under its row id; a row whose id is
// already there is refused and the rows after it go on; a stop between
// pages leaves FeedRows with the stop, having written no row it did not
// read.
TEST_F(SalvageTest, FedRowsAreWrittenAsStoredAndARefusedRowOrAStopIsTold) {
    Damage("one", "root");
    OpenBytes open(bytes_);
    TLeafPageReader reader(open.buffer);
    TTableSalvage salvage(reader, tables_, otherRoots_);
    salvage.Survey({});
    const qint64 taken = one_[1500].RowId;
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
            EXPECT_EQ(result.Kept, one_.size() - 1);
            ASSERT_EQ(result.Lost.size(), 1);
            EXPECT_EQ(result.Lost[0].After, taken - 1);
            EXPECT_EQ(result.Lost[0].Before, taken + 1);
        }
        sqlite3_close(db);
        QList<TStoredRow> expected = one_;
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
        FillValues(file);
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

TEST_F(SalvageTest, ADamagedLeafUnderADamagedInteriorPageLosesOnlyItsRows) {
    const QList<qint64> lost = LeafRowIds("one", 5);
    ASSERT_GT(lost.size(), 5);
    Damage("one", "internal");
    Damage("one", "leaf", 5);
    OpenBytes open(bytes_);
    TLeafPageReader reader(open.buffer);
    TTableSalvage salvage(reader, tables_, otherRoots_);
    salvage.Survey({});
    const Salvaged one = ReadTable(salvage, 0);
    EXPECT_EQ(one.Result.Kept, one_.size() - lost.size());
    ASSERT_EQ(one.Result.Lost.size(), 1);
    EXPECT_EQ(one.Result.Lost[0].After, lost.first() - 1);
    EXPECT_EQ(one.Result.Lost[0].Before, lost.last() + 1);
    for (const TStoredRow& row : one.Rows)
        EXPECT_FALSE(lost.contains(row.RowId));
}

// With both roots of one shape lost, neither table can be told to own the
// pages: they are kept aside, naming both, and both tables say so.
TEST_F(SalvageTest, PagesThatFitTwoDamagedTablesAreKeptAside) {
    Damage("one", "root");
    Damage("two", "root");
    OpenBytes open(bytes_);
    TLeafPageReader reader(open.buffer);
    TTableSalvage salvage(reader, tables_, otherRoots_);
    salvage.Survey({});
    for (const int table : {0, 1}) {
        const Salvaged salvaged = ReadTable(salvage, table);
        EXPECT_EQ(salvaged.Result.Kept, 0);
        ASSERT_EQ(salvaged.Result.Lost.size(), 1);
        EXPECT_FALSE(salvaged.Result.Lost[0].After);
        EXPECT_FALSE(salvaged.Result.Lost[0].Before);
    }
    QList<TStoredRow> aside;
    for (const TUnplacedRows& unplaced : salvage.Unplaced({})) {
        EXPECT_EQ(unplaced.Tables, (QStringList{"one", "two"}));
        aside += unplaced.Rows;
    }
    EXPECT_EQ(aside.size(), one_.size() + two_.size());
    EXPECT_EQ(ReadTable(salvage, 2).Result.Kept, 2);
}

// Without the schema the roots are unknown: each readable tree goes to the
// one table of its shape; trees that fit several stay aside, and whether a
// table that got nothing had rows cannot be told.
TEST_F(SalvageTest, WithoutRootsTreesArePlacedByTheirShape) {
    QList<TSalvageTable> tables = Tables(file_, {"one", "two", "codes"}, false);
    tables.append({"wide", {"TEXT", "TEXT", "TEXT", "TEXT"}, -1, std::nullopt, {}});
    OpenBytes open(bytes_);
    TLeafPageReader reader(open.buffer);
    TTableSalvage salvage(reader, tables, {1});
    salvage.Survey({});
    const QList<TUnplacedRows> unplaced = salvage.Unplaced({});
    ASSERT_EQ(unplaced.size(), 2);
    EXPECT_EQ(unplaced[0].Tables, (QStringList{"one", "two"}));
    EXPECT_EQ(unplaced[0].Rows.size() + unplaced[1].Rows.size(), one_.size() + two_.size());
    EXPECT_EQ(ReadTable(salvage, 0).Result.Kept, 0);
    const Salvaged codes = ReadTable(salvage, 2);
    EXPECT_EQ(codes.Result.Kept, 2);
    EXPECT_FALSE(codes.Result.Whole);
    EXPECT_FALSE(codes.Result.NotFound);
    const Salvaged wide = ReadTable(salvage, 3);
    EXPECT_EQ(wide.Result.Kept, 0);
    EXPECT_TRUE(wide.Result.NotFound);
    EXPECT_TRUE(wide.Result.Lost.isEmpty());
}

// The same without damage anywhere: a table that got nothing was empty.
TEST_F(SalvageTest, WithoutRootsAnEmptyTableLosesNothingWhenEveryPageIsPlaced) {
    QList<TSalvageTable> tables = Tables(file_, {"one", "codes"}, false);
    tables.append({"wide", {"TEXT", "TEXT", "TEXT", "TEXT"}, -1, std::nullopt, {}});
    tables.append(
        {"two", {"VARCHAR(10)", "NUMERIC", "VARCHAR(200)", "REAL"}, -1, tables_[1].Root, {}});
    OpenBytes open(bytes_);
    TLeafPageReader reader(open.buffer);
    TTableSalvage salvage(reader, tables, otherRoots_);
    salvage.Survey({});
    EXPECT_TRUE(salvage.Unplaced({}).isEmpty());
    EXPECT_EQ(ReadTable(salvage, 0).Rows, one_);
    EXPECT_EQ(ReadTable(salvage, 1).Result.Kept, 2);
    const Salvaged wide = ReadTable(salvage, 2);
    EXPECT_EQ(wide.Result.Kept, 0);
    EXPECT_TRUE(wide.Result.Lost.isEmpty());
    EXPECT_FALSE(wide.Result.NotFound);
    // Three values to a row where the table has four: the rows are kept,
    // as a table grown by a column keeps its old rows.
    EXPECT_EQ(ReadTable(salvage, 3).Rows, two_);
}

// A lost row is accounted for when an index names it or it lies in a
// stretch reported lost.
bool AccountedFor(qint64 id, const TSalvagedRows& rows) {
    for (const TLostRow& row : rows.Named) {
        if (row.RowId == id)
            return true;
    }
    for (const TUnreadableRows& stretch : rows.Lost) {
        if ((!stretch.After || id > *stretch.After) && (!stretch.Before || id < *stretch.Before))
            return true;
    }
    return false;
}

// Rows lost are named by what the table's indexes still hold of them; an
// index that reads whole tells that nothing else was lost, an empty table
// included; a file cut short loses the pages beyond its end as pages that
// do not read.
TEST(SalvageLossTest, LostRowsAreNamedByTheirIndexesAndOnlyRowsThatWereThereAreLost) {
    PageFile file;
    file.Exec("CREATE TABLE t (a VARCHAR(20) PRIMARY KEY, b NUMERIC, c VARCHAR(200))");
    file.Exec("CREATE TABLE empty (a VARCHAR(20) PRIMARY KEY)");
    file.Exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000) "
              "INSERT INTO t SELECT 'k' || i, i, hex(randomblob(40)) FROM n");
    const QList<TStoredRow> rows = file.Rows("t");
    QHash<QString, quint32> roots;
    for (const QString name : {"t", "empty", "sqlite_autoindex_t_1", "sqlite_autoindex_empty_1"})
        roots.insert(name, file.Root(name));
    const auto table = [&](const QString& name, bool indexKnown) {
        TSalvageTable salvaged{
            name, {"VARCHAR(20)", "NUMERIC", "VARCHAR(200)"}, -1, roots.value(name), {}};
        if (name == "empty")
            salvaged.DeclaredTypes = {"VARCHAR(20)"};
        const QString index = "sqlite_autoindex_" + name + "_1";
        salvaged.Indexes = {{index, {"a"}, std::nullopt}};
        if (indexKnown)
            salvaged.Indexes[0].Root = roots.value(index);
        return salvaged;
    };
    const QList<quint32> otherRoots{1, roots.value("sqlite_autoindex_t_1"),
                                    roots.value("sqlite_autoindex_empty_1")};
    const QString path = file.Path();
    const int leaf = test::PagesOf(path, "t", "leaf").at(3);
    const int emptyRoot = test::PagesOf(path, "empty", "root").at(0);
    const QByteArray sound = file.Bytes();
    const auto spoilt = [&](int page) {
        return QByteArray(sound).replace(qsizetype(page - 1) * 1024, 1024, QByteArray(1024, 'x'));
    };
    const struct {
        const char* what;
        QByteArray bytes;
        bool indexKnown;
        bool allNamed;
    } cases[] = {
        {"a damaged leaf, its index whole", spoilt(leaf), true, true},
        {"a damaged leaf, its index unknown", spoilt(leaf), false, false},
        {"the empty table's damaged root, its index whole", spoilt(emptyRoot), true, true},
        {"the empty table's damaged root, its index unknown", spoilt(emptyRoot), false, false},
        {"the file's last pages cut off", sound.left(sound.size() - 5 * 1024 - 100), true, false},
    };
    for (const auto& damage : cases) {
        SCOPED_TRACE(damage.what);
        OpenBytes open(damage.bytes);
        TLeafPageReader reader(open.buffer);
        TTableSalvage salvage(
            reader, {table("t", damage.indexKnown), table("empty", damage.indexKnown)}, otherRoots);
        salvage.Survey({});
        const Salvaged t = ReadTable(salvage, 0);
        QList<qint64> lost;
        for (const TStoredRow& row : rows) {
            if (!t.Rows.contains(row))
                lost.append(row.RowId);
        }
        for (const qint64 id : lost)
            EXPECT_TRUE(AccountedFor(id, t.Result)) << "row " << id;
        EXPECT_EQ(t.Result.Kept, rows.size() - lost.size());
        if (damage.allNamed) {
            EXPECT_TRUE(t.Result.Lost.isEmpty());
            ASSERT_EQ(t.Result.Named.size(), lost.size());
            for (qsizetype i = 0; i < lost.size(); ++i) {
                EXPECT_EQ(t.Result.Named[i].RowId, lost[i]);
                EXPECT_EQ(t.Result.Named[i].Values.value("a").Bytes,
                          "k" + QByteArray::number(lost[i]));
            }
        }
        const Salvaged empty = ReadTable(salvage, 1);
        EXPECT_EQ(empty.Result.Kept, 0);
        EXPECT_TRUE(empty.Result.Named.isEmpty());
        const bool emptyRootSpoilt = damage.bytes == spoilt(emptyRoot);
        EXPECT_EQ(empty.Result.Lost.isEmpty(), !emptyRootSpoilt || damage.indexKnown)
            << "an empty table is lost only where nothing tells it was empty";
    }
    OpenBytes open(sound.left(sound.size() - 5 * 1024 - 100));
    EXPECT_TRUE(TLeafPageReader(open.buffer).CutShort());
}

// ---------------------------------------------------------------------------

// Bytes that cannot be opened a second time, so that the salvage reads
// them on one thread.
class OnlyDevice : public QIODevice {
public:
    explicit OnlyDevice(QByteArray bytes) : bytes_(std::move(bytes)) {
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }
    qint64 size() const override { return bytes_.size(); }

protected:
    qint64 readData(char* data, qint64 most) override {
        const qint64 count = std::clamp<qint64>(bytes_.size() - pos(), 0, most);
        std::memcpy(data, bytes_.constData() + pos(), size_t(count));
        return count;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QByteArray bytes_;
};

struct Outcome {
    // Every table's rows, losses and flags and the rows kept aside.
    QString Text;
    qint64 Kept = 0;
};

Outcome SalvageOf(QIODevice& device, const QList<TSalvageTable>& tables,
                  const QList<quint32>& otherRoots, const std::function<void()>& step = {}) {
    TLeafPageReader reader(device);
    TTableSalvage salvage(reader, tables, otherRoots);
    salvage.Survey(step);
    Outcome outcome;
    QStringList lines;
    for (int table = 0; table < tables.size(); ++table) {
        const Salvaged salvaged = ReadTable(salvage, table);
        outcome.Kept += salvaged.Result.Kept;
        QStringList ids;
        for (const TStoredRow& row : salvaged.Rows)
            ids << QString::number(row.RowId);
        QStringList lost;
        for (const TUnreadableRows& rows : salvaged.Result.Lost)
            lost << QStringLiteral("%1..%2")
                        .arg(rows.After.value_or(-1))
                        .arg(rows.Before.value_or(-1));
        lines << QStringLiteral("%1: rows %2; lost %3; whole %4; not found %5")
                     .arg(tables[table].Name, ids.join(u' '), lost.join(u' '))
                     .arg(salvaged.Result.Whole)
                     .arg(salvaged.Result.NotFound);
    }
    for (const TUnplacedRows& rows : salvage.Unplaced({}))
        lines << QStringLiteral("aside from %1: %2 rows").arg(rows.Page).arg(rows.Rows.size());
    outcome.Text = lines.join(u'\n');
    return outcome;
}

QByteArray BigEndian(quint32 value) {
    QByteArray bytes(4, '\0');
    qToBigEndian(value, bytes.data());
    return bytes;
}

enum class TLink { None, Forward, Backward };

// Points the one-page overflow chain of a row at a leaf whose rows spill
// over, as a damaged pointer would: that leaf is then read as the row's
// overflow page, and its own overflow pages as pages of nothing. Forward,
// a row of the first leaf with such a chain points at the last leaf that
// spills; backward, a row of the last such leaf points at the nearest leaf
// before it that spills. The row's true overflow page is left reading as
// an empty index page, so that no other page reads as nothing.
void CrossLink(QByteArray& bytes, QList<int> leaves, TLink link) {
    std::sort(leaves.begin(), leaves.end());
    if (link == TLink::Backward)
        std::reverse(leaves.begin(), leaves.end());
    OpenBytes open(bytes);
    TLeafPageReader reader(open.buffer);
    const auto spills = [&](int leaf) {
        return reader.ReadTreePage(leaf, TLeafPageReader::TReading::Kinds)->OverflowPages;
    };
    const auto at = [](quint32 page) { return qsizetype(page - 1) * 1024; };
    for (qsizetype i = 0; i < leaves.size(); ++i) {
        for (const quint32 overflow : spills(leaves[i])) {
            const qsizetype pointer = bytes.mid(at(leaves[i]), 1024).indexOf(BigEndian(overflow));
            if (pointer < 0 || qFromBigEndian<quint32>(bytes.constData() + at(overflow)) != 0)
                continue;
            const QList<int> targets = link == TLink::Backward
                                           ? leaves.mid(i + 1)
                                           : QList<int>(leaves.crbegin(), leaves.crend());
            const int target = *std::find_if(targets.cbegin(), targets.cend(),
                                             [&](int leaf) { return !spills(leaf).isEmpty(); });
            bytes.replace(at(leaves[i]) + pointer, 4, BigEndian(target));
            bytes.replace(at(overflow), 8, QByteArray("\x0a\0\0\0\0\x04\0\0", 8));
            return;
        }
    }
    ADD_FAILURE() << "no row with a one-page overflow chain";
}

// A table of long rows, with an index, beside one of short rows, whose
// pages alternate; the long rows came in out of row-id order, so that their
// leaves and overflow pages lie all over the file. Their root is damaged,
// and so is their leaf last in the file, or a row's overflow pointer points
// at a leaf: the pages that no tree reaches, overflow pages among them,
// fill most of the file, between the index's pages.
class SpreadOrphansTest : public ::testing::Test {
protected:
    QByteArray Spoilt(PageFile& file, TLink link = TLink::None) {
        file.Exec("CREATE TABLE long (a TEXT, b BLOB)");
        file.Exec("CREATE TABLE short (a TEXT, b INTEGER)");
        file.Exec("CREATE INDEX long_a ON long (a)");
        file.Exec("CREATE TRIGGER beside AFTER INSERT ON long BEGIN "
                  "INSERT INTO short VALUES ('s' || new.rowid, new.rowid); END");
        file.Exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 600) "
                  "INSERT INTO long (rowid, a, b) SELECT i * 37 % 601, '长' || i, "
                  "randomblob(i * 7 % 2000) FROM n");
        // A table whose root is unknown and that got no rows tells whether
        // some page that could have held rows read as nothing.
        tables_ = {{"long", {"TEXT", "BLOB"}, -1, file.Root("long"), {}},
                   {"short", {"TEXT", "INTEGER"}, -1, file.Root("short"), {}},
                   {"wide", {"TEXT", "TEXT", "TEXT", "TEXT"}, -1, std::nullopt, {}}};
        otherRoots_ = {1, file.Root("long_a")};
        const QList<int> leaves = test::PagesOf(file.Path(), "long", "leaf");
        const int root = test::PagesOf(file.Path(), "long", "root").at(0);
        QByteArray bytes = file.Bytes();
        const auto damage = [&](int page) {
            bytes.replace(qsizetype(page - 1) * 1024 + 8, 1024 - 8, QByteArray(1024 - 8, '\xff'));
        };
        damage(root);
        if (link != TLink::None)
            CrossLink(bytes, leaves, link);
        else
            damage(*std::max_element(leaves.cbegin(), leaves.cend()));
        return bytes;
    }

    QList<TSalvageTable> tables_;
    QList<quint32> otherRoots_;
};

// However the file is laid out and damaged, the pages read on two threads
// give what they give read on one.
TEST_F(SpreadOrphansTest, TwoThreadsFindWhatOneFinds) {
    const struct {
        const char* what;
        int reserved;
        const char* encoding;
        TLink link;
        bool headerSpoilt;
    } cases[] = {
        {"a plain file", 0, "UTF-8", TLink::None, false},
        {"bytes reserved at each page's end", 40, "UTF-8", TLink::None, false},
        {"text in UTF-16", 0, "UTF-16le", TLink::None, false},
        {"a header that does not read", 0, "UTF-8", TLink::None, true},
        {"a leaf taken as an earlier row's overflow page", 0, "UTF-8", TLink::Forward, false},
        {"a leaf taken as a later row's overflow page", 0, "UTF-8", TLink::Backward, false},
    };
    for (const auto& layout : cases) {
        SCOPED_TRACE(layout.what);
        PageFile file(1024, layout.reserved, layout.encoding);
        QByteArray bytes = Spoilt(file, layout.link);
        if (layout.headerSpoilt)
            bytes.replace(0, 16, QByteArray(16, '\0'));
        OnlyDevice only(bytes);
        OpenBytes open(bytes);
        QTemporaryDir dir;
        QFile onDisk(dir.filePath("spoilt.sqlite"));
        ASSERT_TRUE(onDisk.open(QIODevice::WriteOnly));
        onDisk.write(bytes);
        onDisk.close();
        ASSERT_TRUE(onDisk.open(QIODevice::ReadOnly | QIODevice::Unbuffered));
        ASSERT_EQ(TLeafPageReader(only).Twin(), nullptr);
        ASSERT_NE(TLeafPageReader(open.buffer).Twin(), nullptr);
        ASSERT_NE(TLeafPageReader(onDisk).Twin(), nullptr);

        const Outcome alone = SalvageOf(only, tables_, otherRoots_);
        EXPECT_GT(alone.Kept, 1100) << "the long rows are found below their damaged root";
        EXPECT_EQ(SalvageOf(open.buffer, tables_, otherRoots_).Text, alone.Text);
        EXPECT_EQ(SalvageOf(onDisk, tables_, otherRoots_).Text, alone.Text);
    }
}

// A stop while a second thread reads pages ahead comes out of the survey;
// the thread is done by then, as the sanitizers would tell of a read after
// its reader went.
TEST_F(SpreadOrphansTest, AStopWhileTheSecondThreadReadsComesOut) {
    PageFile file;
    OpenBytes open(Spoilt(file));
    int steps = 0;
    SalvageOf(open.buffer, tables_, otherRoots_, [&] { ++steps; });
    struct Stop {};
    int step = 0;
    EXPECT_THROW(SalvageOf(open.buffer, tables_, otherRoots_,
                           [&] {
                               if (++step == steps / 2)
                                   throw Stop();
                           }),
                 Stop);
}

} // namespace
} // namespace kx::db
