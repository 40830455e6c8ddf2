#include "platform/db/salvage/tablesalvage.h"

#include "platform/db/sql/dberrors.h"
#include "tests/platform/db/salvage/pagefile.h"
#include "tests/support/damagedpage.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <functional>

namespace kx::db {
namespace {

using kx::test::OpenBytes;
using kx::test::PageFile;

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

// A salvage over a file's bytes, its survey done.
struct Surveyed {
    Surveyed(const QByteArray& bytes, const QList<TSalvageTable>& tables,
             const QList<quint32>& otherRoots)
        : open(bytes), reader(open.buffer), salvage(reader, tables, otherRoots) {
        salvage.Survey({});
    }
    OpenBytes open;
    TLeafPageReader reader;
    TTableSalvage salvage;
};

// Two tables of one shape and one of another; "one" and "two" deep enough
// to have interior pages below their roots: 1380 rows give each a root over
// two interior pages, and a last leaf of two rows, which lie in its second
// half.
class SalvageTest : public ::testing::Test {
protected:
    SalvageTest() {
        for (const char* name : {"one", "two"}) {
            file_.Exec(QStringLiteral("CREATE TABLE %1 (a VARCHAR(10), b NUMERIC, c VARCHAR(200))")
                           .arg(QLatin1String(name)));
            file_.Exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 "
                                      "FROM n WHERE i < 1380) INSERT INTO %1 SELECT '%1' || i, "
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
    void SetUp() override {
        // The root is one of the interior pages; one more lies below it.
        for (const char* name : {"one", "two"})
            ASSERT_GE(kx::test::PagesOf(file_.Path(), name, "internal").size(), 2) << name;
    }

    void Damage(const QString& name, const QString& kind, int index = 0) {
        kx::test::SpoilPageBody(bytes_, kx::test::PagesOf(file_.Path(), name, kind).at(index),
                                1024);
    }
    // The rows of a damaged leaf: those SQLite reads from it before.
    QList<qint64> LeafRowIds(const QString& name, int index) {
        OpenBytes open(file_.Bytes());
        TLeafPageReader reader(open.buffer);
        const std::optional<TTreePage> page =
            reader.ReadTreePage(quint32(kx::test::PagesOf(file_.Path(), name, "leaf").at(index)));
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
        Surveyed surveyed(bytes_, tables_, otherRoots_);
        bytes_ = sound;
        TTableSalvage& salvage = surveyed.salvage;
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
TEST_F(SalvageTest, ADamagedLeafUnderADamagedInteriorPageLosesOnlyItsRows) {
    const QList<qint64> lost = LeafRowIds("one", 5);
    ASSERT_GT(lost.size(), 5);
    Damage("one", "internal");
    Damage("one", "leaf", 5);
    Surveyed surveyed(bytes_, tables_, otherRoots_);
    TTableSalvage& salvage = surveyed.salvage;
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
    Surveyed surveyed(bytes_, tables_, otherRoots_);
    TTableSalvage& salvage = surveyed.salvage;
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
    Surveyed surveyed(bytes_, tables, {1});
    TTableSalvage& salvage = surveyed.salvage;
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
    Surveyed surveyed(bytes_, tables, otherRoots_);
    TTableSalvage& salvage = surveyed.salvage;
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
    const int leaf = kx::test::PagesOf(path, "t", "leaf").at(3);
    const int emptyRoot = kx::test::PagesOf(path, "empty", "root").at(0);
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

// Leaves of "one" torn by a write cut off at their middle, at places along
// the leaf list, one or four at once, below their tree or below its damaged
// root: the rows whose cells lie whole in a torn leaf's first half are kept
// as they were; the others are named by the index, and nothing else is
// lost; without the index, the stretches around the rows kept account for
// them.
TEST_F(SalvageTest, ATornLeafLosesOnlyTheRowsOfItsSecondHalf) {
    const QList<int> leaves = kx::test::PagesOf(file_.Path(), "one", "leaf");
    const qsizetype n = leaves.size();
    const struct {
        const char* what;
        QList<qsizetype> torn;
        bool rootDamaged;
    } cases[] = {
        {"the first leaf", {0}, false},
        {"a leaf a fifth along", {n / 5}, false},
        {"a leaf half way", {n / 2}, false},
        {"a leaf four fifths along", {4 * n / 5}, false},
        {"the last full leaf", {n - 2}, false},
        {"the last leaf, its few rows all in its second half", {n - 1}, false},
        {"four leaves", {n / 5, n / 2, 4 * n / 5, n - 2}, false},
        {"a leaf half way below a damaged root", {n / 2}, true},
    };
    const QByteArray sound = bytes_;
    for (const auto& damage : cases) {
        QByteArray torn = sound;
        QList<qint64> lost;
        qsizetype onTorn = 0;
        for (const qsizetype leaf : damage.torn) {
            const QList<qint64> from = kx::test::TearLeaf(torn, leaves[leaf], 1024);
            ASSERT_FALSE(from.isEmpty());
            lost += from;
            onTorn += LeafRowIds("one", int(leaf)).size();
        }
        if (damage.torn != QList<qsizetype>{n - 1})
            ASSERT_LT(lost.size(), onTorn) << "some rows lie whole in the first halves";
        else
            ASSERT_EQ(lost.size(), onTorn) << "the last leaf's rows all lie in its second half";
        std::sort(lost.begin(), lost.end());
        bytes_ = torn;
        if (damage.rootDamaged)
            Damage("one", "root");
        QList<TStoredRow> kept = one_;
        kept.removeIf([&](const TStoredRow& row) { return lost.contains(row.RowId); });
        for (const bool indexKnown : {true, false}) {
            SCOPED_TRACE(testing::Message() << damage.what << (indexKnown ? "" : ", no index"));
            QList<TSalvageTable> tables = tables_;
            if (indexKnown)
                tables[0].Indexes = {{"one_a", {"a"}, otherRoots_[1]}};
            Surveyed surveyed(bytes_, tables, otherRoots_);
            TTableSalvage& salvage = surveyed.salvage;
            const Salvaged one = ReadTable(salvage, 0);
            EXPECT_EQ(one.Rows, kept);
            EXPECT_EQ(one.Result.Kept, kept.size());
            if (indexKnown) {
                EXPECT_TRUE(one.Result.Lost.isEmpty());
                QList<qint64> named;
                for (const TLostRow& row : one.Result.Named)
                    named.append(row.RowId);
                EXPECT_EQ(named, lost);
            }
            for (const qint64 id : lost)
                EXPECT_TRUE(AccountedFor(id, one.Result)) << "row " << id;
            EXPECT_EQ(ReadTable(salvage, 1).Rows, two_);
            EXPECT_TRUE(salvage.Unplaced({}).isEmpty());
        }
        bytes_ = sound;
    }
}

// A torn leaf whose rows read could not be the table's, its values of
// kinds the columns do not hold, is taken as a page that does not read:
// none of its rows is kept, and every other page's are.
TEST_F(SalvageTest, ATornLeafWhoseRowsCannotBeTheTablesIsNotRead) {
    const int leaf = kx::test::PagesOf(file_.Path(), "one", "leaf").at(10);
    const QList<qint64> onLeaf = LeafRowIds("one", 10);
    kx::test::TearLeaf(bytes_, leaf, 1024);
    // Numbers in a column of text: not rows of this table.
    QList<TSalvageTable> tables = tables_;
    tables[0].DeclaredTypes[1] = "VARCHAR(10)";
    Surveyed surveyed(bytes_, tables, otherRoots_);
    TTableSalvage& salvage = surveyed.salvage;
    const Salvaged one = ReadTable(salvage, 0);
    EXPECT_EQ(one.Result.Kept, one_.size() - onLeaf.size());
    ASSERT_EQ(one.Result.Lost.size(), 1);
    EXPECT_EQ(one.Result.Lost[0].After, onLeaf.first() - 1);
    EXPECT_EQ(one.Result.Lost[0].Before, onLeaf.last() + 1);
}

// A variable-length integer among bytes at `at`, moving past it.
qint64 ReadVarint(const QByteArray& bytes, qsizetype& at) {
    qint64 value = 0;
    for (int i = 0; i < 9; ++i) {
        const auto byte = uchar(bytes[at++]);
        if (i == 8)
            return value << 8 | byte;
        value = value << 7 | (byte & 0x7f);
        if (!(byte & 0x80))
            break;
    }
    return value;
}

// A cell of a table leaf among a file's bytes of 1024-byte pages whose rows
// do not spill over: where its row id lies, the id, and where the cell
// ends, within its page.
struct LeafCell {
    qsizetype IdAt = 0;
    qint64 RowId = 0;
    qsizetype End = 0;
};

LeafCell CellAt(const QByteArray& bytes, int page, int offset) {
    const qsizetype pageAt = qsizetype(page - 1) * 1024;
    qsizetype at = pageAt + offset;
    const qint64 size = ReadVarint(bytes, at);
    LeafCell cell{at, 0, 0};
    cell.RowId = ReadVarint(bytes, at);
    cell.End = at + size - pageAt;
    return cell;
}

// The rows of "one" without those of the ids, and the ids named lost.
struct Expected {
    QList<TStoredRow> Rows;
    QList<qint64> Lost;
};

// Reads "one", its index known, and checks that exactly the rows expected
// are kept, each as it was, that the lost are named by the index, and that
// the table beside it is whole.
void ExpectKept(const QByteArray& bytes, QList<TSalvageTable> tables,
                const QList<quint32>& otherRoots, const Expected& expected,
                const QList<TStoredRow>& two) {
    tables[0].Indexes = {{"one_a", {"a"}, otherRoots[1]}};
    Surveyed surveyed(bytes, tables, otherRoots);
    const Salvaged one = ReadTable(surveyed.salvage, 0);
    EXPECT_EQ(one.Rows, expected.Rows);
    EXPECT_EQ(one.Result.Kept, expected.Rows.size());
    EXPECT_TRUE(one.Result.Lost.isEmpty());
    QList<qint64> named;
    for (const TLostRow& row : one.Result.Named)
        named.append(row.RowId);
    EXPECT_EQ(named, expected.Lost);
    EXPECT_EQ(ReadTable(surveyed.salvage, 1).Rows, two);
    EXPECT_TRUE(surveyed.salvage.Unplaced({}).isEmpty());
}

// A leaf of "one" spoilt so that its cells still read whole, beside good
// pages: a row id beyond the stretch the parent gives the leaf, or out of
// order among the others, loses that row alone, named by the index; cell
// pointers swapped lose nothing. Every row kept is as it was.
TEST_F(SalvageTest, ALeafWhoseCellsReadWholeKeepsAllButASpoiltRowId) {
    const int leaf = kx::test::PagesOf(file_.Path(), "one", "leaf").at(30);
    const qsizetype at = qsizetype(leaf - 1) * 1024;
    const QList<int> offsets = kx::test::CellOffsets(bytes_, leaf, 1024);
    ASSERT_GE(offsets.size(), 6);
    const int last = int(offsets.size()) - 1;
    const auto id = [&](int cell) { return CellAt(bytes_, leaf, offsets[cell]).RowId; };
    ASSERT_GE(id(0), 200) << "row ids of two bytes, and room below them";
    // A row id of two bytes made another of two bytes.
    const auto spoilId = [&](int cell, qint64 to) {
        return [=](QByteArray& bytes) {
            const qsizetype idAt = CellAt(bytes, leaf, offsets[cell]).IdAt;
            bytes[idAt] = char(0x80 | to >> 7);
            bytes[idAt + 1] = char(to & 0x7f);
        };
    };
    const auto swapPointers = [&](int first, int second) {
        return [=](QByteArray& bytes) {
            const QByteArray one = bytes.mid(at + 8 + 2 * first, 2);
            bytes.replace(at + 8 + 2 * first, 2, bytes.mid(at + 8 + 2 * second, 2));
            bytes.replace(at + 8 + 2 * second, 2, one);
        };
    };
    const struct {
        const char* what;
        std::function<void(QByteArray&)> spoil;
        QList<qint64> lost;
    } cases[] = {
        {"the last row id beyond the leaf's stretch", spoilId(last, 16000), {id(last)}},
        {"the first row id below it", spoilId(0, 130), {id(0)}},
        {"a row id in the middle out of order", spoilId(last / 2, 16000), {id(last / 2)}},
        {"two cell pointers swapped", swapPointers(1, last - 1), {}},
        {"two cell pointers side by side swapped", swapPointers(2, 3), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QByteArray spoilt = bytes_;
        c.spoil(spoilt);
        Expected expected{one_, c.lost};
        expected.Rows.removeIf([&](const TStoredRow& row) { return c.lost.contains(row.RowId); });
        ExpectKept(spoilt, tables_, otherRoots_, expected, two_);
    }
}

// A write cut off at a leaf's middle, where the middle lies in free space
// that deleted rows left between two cells: the cells that lie whole before
// it are kept, the last of them too.
TEST_F(SalvageTest, ATearBeginningInFreeSpaceKeepsTheCellBeforeIt) {
    const int leaf = kx::test::PagesOf(file_.Path(), "one", "leaf").at(30);
    const QList<int> offsets = kx::test::CellOffsets(bytes_, leaf, 1024);
    QStringList deleted;
    QList<qint64> deletedIds;
    for (const int offset : offsets) {
        const LeafCell cell = CellAt(bytes_, leaf, offset);
        if (offset <= 530 && cell.End >= 500) {
            deleted.append(QString::number(cell.RowId));
            deletedIds.append(cell.RowId);
        }
    }
    sqlite3* db = nullptr;
    sqlite3_open(QFile::encodeName(file_.Path()).constData(), &db);
    ASSERT_EQ(sqlite3_exec(db,
                           ("DELETE FROM one WHERE rowid IN (" + deleted.join(',') + ")").toUtf8(),
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    QByteArray torn = file_.Bytes();
    const qsizetype at = qsizetype(leaf - 1) * 1024;
    Expected expected{one_, {}};
    qsizetype lastBefore = 0;
    for (const int offset : kx::test::CellOffsets(torn, leaf, 1024)) {
        ASSERT_TRUE(offsets.contains(offset)) << "the cells stay where they lay";
        const LeafCell cell = CellAt(torn, leaf, offset);
        if (cell.End > 512)
            expected.Lost.append(cell.RowId);
        else
            lastBefore = std::max(lastBefore, cell.End);
    }
    ASSERT_GT(lastBefore, 0);
    ASSERT_LT(lastBefore, 512) << "free space up to the middle";
    ASSERT_FALSE(expected.Lost.isEmpty());
    std::sort(expected.Lost.begin(), expected.Lost.end());
    torn.replace(at + 512, 512, QByteArray(512, '\0'));
    expected.Rows.removeIf([&](const TStoredRow& row) {
        return deletedIds.contains(row.RowId) || expected.Lost.contains(row.RowId);
    });
    ExpectKept(torn, tables_, otherRoots_, expected, two_);
}

// ---------------------------------------------------------------------------

// Bytes that cannot be opened a second time, so that the salvage reads
// them on one thread; once failing, no read succeeds.
class OnlyDevice : public QIODevice {
public:
    explicit OnlyDevice(QByteArray bytes) : bytes_(std::move(bytes)) {
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }
    qint64 size() const override { return bytes_.size(); }

    bool failing = false;

protected:
    qint64 readData(char* data, qint64 most) override {
        if (failing)
            return -1;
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

// A page that read in the survey and no longer reads when its rows are
// read, as when the disk fails, stops the reading with the error, whether
// its table is read on the caller's thread or on one of its own: its rows
// are not lost unseen.
TEST(TableRowsTest, APageThatNoLongerReadsStopsTheReading) {
    PageFile file;
    file.Exec("CREATE TABLE small (a TEXT)");
    file.Exec("CREATE TABLE large (a TEXT)");
    // The small table's pages first in the file, away from the bytes the
    // survey read last.
    const QString rows = "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE "
                         "i < %1) INSERT INTO %2 SELECT hex(randomblob(40)) FROM n";
    file.Exec(rows.arg(500).arg("small"));
    file.Exec(rows.arg(3000).arg("large"));
    const QList<TSalvageTable> tables{{"small", {"TEXT"}, -1, file.Root("small"), {}},
                                      {"large", {"TEXT"}, -1, file.Root("large"), {}}};
    const QByteArray bytes = file.Bytes();
    const QList<int> large = kx::test::PagesOf(file.Path(), "large", "leaf");
    ASSERT_LT(kx::test::PagesOf(file.Path(), "small", "leaf").size(), 64);
    ASSERT_GE(large.size(), 64);
    {
        SCOPED_TRACE("on the caller's thread");
        OnlyDevice only(bytes);
        TLeafPageReader reader(only);
        TTableSalvage salvage(reader, tables, {1});
        salvage.Survey({});
        only.failing = true;
        EXPECT_THROW(ReadTable(salvage, 0), EDBEngineError);
    }
    {
        SCOPED_TRACE("on a thread of its own");
        QFile disk(file.Path());
        ASSERT_TRUE(disk.open(QIODevice::ReadOnly | QIODevice::Unbuffered));
        TLeafPageReader reader(disk);
        TTableSalvage salvage(reader, tables, {1});
        salvage.Survey({});
        ASSERT_TRUE(QFile::resize(
            file.Path(), qint64(*std::max_element(large.cbegin(), large.cend()) - 1) * 1024));
        EXPECT_THROW(ReadTable(salvage, 1), EDBEngineError);
    }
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
        const QList<int> leaves = kx::test::PagesOf(file.Path(), "long", "leaf");
        const int root = kx::test::PagesOf(file.Path(), "long", "root").at(0);
        QByteArray bytes = file.Bytes();
        kx::test::SpoilPageBody(bytes, root, 1024);
        if (link != TLink::None)
            CrossLink(bytes, leaves, link);
        else
            kx::test::SpoilPageBody(bytes, *std::max_element(leaves.cbegin(), leaves.cend()), 1024);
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
// its reader went. The survey's first step comes once the second thread has
// started; a run in which that thread read every page before the caller
// took one has no step to stop at, and is tried again.
TEST_F(SpreadOrphansTest, AStopWhileTheSecondThreadReadsComesOut) {
    PageFile file;
    OpenBytes open(Spoilt(file));
    struct Stop {};
    bool stopped = false;
    for (int attempt = 0; attempt < 20 && !stopped; ++attempt) {
        try {
            SalvageOf(open.buffer, tables_, otherRoots_, [] { throw Stop(); });
        } catch (const Stop&) {
            stopped = true;
        }
    }
    EXPECT_TRUE(stopped);
}

} // namespace
} // namespace kx::db
