#include "platform/db/salvage/leafpagereader.h"

#include "tests/platform/db/salvage/pagefile.h"
#include "tests/support/damagedpage.h"

#include <QFile>
#include <QtEndian>

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>

namespace kx::db {
namespace {

using kx::test::OpenBytes;
using kx::test::PageFile;
using TKind = TStoredValue::TKind;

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
        kx::test::FillValues(file);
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

QList<qint64> IdsOf(const QList<TStoredRow>& rows) {
    QList<qint64> ids;
    for (const TStoredRow& row : rows)
        ids.append(row.RowId);
    return ids;
}

// Short rows on the first leaf, each cell of seven bytes: one each for the
// payload size and the row id (up to 127), then the record's header of
// three bytes (its size and the two values' types) and a byte to each
// value: a text, then a number from 2 on, stored in a byte of its own. The
// cells lie side by side, the row ids rising towards the page's start.
class LeafCellsTest : public ::testing::Test {
protected:
    LeafCellsTest() {
        file_.Exec("CREATE TABLE t (a, b)");
        file_.Exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1000) "
                   "INSERT INTO t SELECT 'x', i + 1 FROM n");
        sound_ = file_.Bytes();
        leaf_ = kx::test::PagesOf(file_.Path(), "t", "leaf").at(0);
        other_ = kx::test::PagesOf(file_.Path(), "t", "leaf").at(1);
        at_ = qsizetype(leaf_ - 1) * 1024;
        cells_ = kx::test::CellOffsets(sound_, leaf_, 1024);
        OpenBytes open(sound_);
        TLeafPageReader reader(open.buffer);
        onLeaf_ = reader.ReadTreePage(quint32(leaf_))->Rows;
    }

    QByteArray Damaged(qsizetype offset, const QByteArray& bytes) const {
        return QByteArray(sound_).replace(at_ + offset, bytes.size(), bytes);
    }

    PageFile file_;
    QByteArray sound_;
    int leaf_ = 0;
    int other_ = 0;
    qsizetype at_ = 0;
    QList<int> cells_;
    QList<TStoredRow> onLeaf_;
};

TEST_F(LeafCellsTest, APageWhoseHeaderDoesNotReadIsUnreadable) {
    ASSERT_GT(cells_.size(), 4);
    const struct {
        const char* what;
        qsizetype offset;
        QByteArray bytes;
    } damages[] = {
        {"no page kind", 0, QByteArray(1, '\x00')},
        {"a page kind that does not exist", 0, QByteArray(1, '\x07')},
        {"more cells than the page holds", 3, QByteArray("\xff\xff", 2)},
        {"cell content inside the pointer array", 5, QByteArray("\x00\x09", 2)},
        {"two pointers to one cell", 10, sound_.mid(at_ + 14, 2)},
        {"every cell beyond the page", 8, QByteArray(2 * cells_.size(), '\x7f')},
    };
    for (const auto& damage : damages) {
        SCOPED_TRACE(damage.what);
        OpenBytes bytes(Damaged(damage.offset, damage.bytes));
        TLeafPageReader reader(bytes.buffer);
        EXPECT_FALSE(reader.ReadTreePage(quint32(leaf_)));
        EXPECT_TRUE(reader.ReadTreePage(quint32(other_))) << "the other pages still read";
    }
    OpenBytes cut(sound_.left(at_ + 512));
    TLeafPageReader reader(cut.buffer);
    EXPECT_FALSE(reader.ReadTreePage(quint32(leaf_))) << "a page cut short by the file's end";
    EXPECT_FALSE(reader.ReadTreePage(0));
}

// A cell that does not read is left out, the first, one in the middle or
// the last; every other row of the page reads as SQLite reads it, in every
// reading, and the gap names the rows read around it.
TEST_F(LeafCellsTest, ACellThatDoesNotReadIsLeftOutAndTheRowsBesideItRead) {
    const struct {
        const char* what;
        // From the cell's first byte, or in the cell's pointer.
        qsizetype offset;
        QByteArray bytes;
        bool pointer;
    } damages[] = {
        {"a cell beyond the page", 0, QByteArray("\x04\x00", 2), true},
        {"a cell inside the pointer array", 0, QByteArray("\x00\x0a", 2), true},
        {"a reserved serial type", 3, QByteArray(1, '\x0a'), false},
        {"a record header longer than its record", 2, QByteArray(1, '\x7f'), false},
        {"a record body shorter than its types", 4, QByteArray(1, '\x7f'), false},
        {"text that is no UTF-8", 5, QByteArray(1, '\xff'), false},
    };
    const qsizetype last = cells_.size() - 1;
    for (const qsizetype cell : {qsizetype(0), last / 2, last}) {
        for (const auto& damage : damages) {
            SCOPED_TRACE(testing::Message() << damage.what << " at cell " << cell);
            const qsizetype offset = damage.pointer ? 8 + 2 * cell : cells_[cell] + damage.offset;
            OpenBytes bytes(Damaged(offset, damage.bytes));
            QList<TStoredRow> expected = onLeaf_;
            expected.removeAt(cell);
            const TCellGap gap{cell > 0 ? std::optional(onLeaf_[cell - 1].RowId) : std::nullopt,
                               cell < last ? std::optional(onLeaf_[cell + 1].RowId) : std::nullopt};
            for (const auto reading :
                 {TLeafPageReader::TReading::Values, TLeafPageReader::TReading::Kinds,
                  TLeafPageReader::TReading::Fields}) {
                TLeafPageReader reader(bytes.buffer);
                const std::optional<TTreePage> page = reader.ReadTreePage(quint32(leaf_), reading);
                ASSERT_TRUE(page);
                if (reading == TLeafPageReader::TReading::Values)
                    EXPECT_EQ(page->Rows, expected);
                EXPECT_EQ(IdsOf(page->Rows), IdsOf(expected));
                if (reading == TLeafPageReader::TReading::Kinds)
                    EXPECT_EQ(page->Shape.Rows, expected.size());
                ASSERT_EQ(page->Gaps.size(), 1);
                EXPECT_EQ(page->Gaps[0].After, gap.After);
                EXPECT_EQ(page->Gaps[0].Before, gap.Before);
            }
        }
    }
}

// Cells that read whole are kept where their row ids rise in the order of
// their places on the page, as where pointers were swapped, or would but
// for one: that one, its id spoilt, is left out, and the gap names the rows
// read around it. Ids out of order in two places leave nothing taken.
TEST_F(LeafCellsTest, CellsThatReadWholeAreKeptWhereTheirPlacesGiveTheirOrder) {
    const int last = int(cells_.size()) - 1;
    ASSERT_LT(onLeaf_.last().RowId, 126) << "row ids of one byte, and room above them";
    const auto pointerAt = [&](int cell) { return at_ + 8 + 2 * cell; };
    const auto swapPointers = [&](int first, int second) {
        return [=](QByteArray& bytes) {
            const QByteArray one = bytes.mid(pointerAt(first), 2);
            bytes.replace(pointerAt(first), 2, bytes.mid(pointerAt(second), 2));
            bytes.replace(pointerAt(second), 2, one);
        };
    };
    const auto spoilIds = [&](QList<std::pair<int, char>> ids) {
        return [=, this](QByteArray& bytes) {
            for (const auto& [cell, id] : ids)
                bytes[at_ + cells_[cell] + 1] = id;
        };
    };
    const struct {
        const char* what;
        std::function<void(QByteArray&)> spoil;
        // The cell left out, -1 for none; -2 where nothing is taken.
        int lost;
    } cases[] = {
        {"the first two pointers swapped", swapPointers(0, 1), -1},
        {"two pointers apart swapped", swapPointers(3, last - 3), -1},
        {"every pointer in reverse",
         [&](QByteArray& bytes) {
             for (int cell = 0; cell < (last + 1) / 2; ++cell)
                 swapPointers(cell, last - cell)(bytes);
         },
         -1},
        {"the first cell's id above all", spoilIds({{0, '\x7f'}}), 0},
        {"a middle cell's id above all", spoilIds({{last / 2, '\x7f'}}), last / 2},
        {"the last cell's id the first's", spoilIds({{last, '\x01'}}), last},
        {"ids out of order in two places", spoilIds({{3, '\x7f'}, {20, '\x7e'}}), -2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QByteArray spoilt = sound_;
        c.spoil(spoilt);
        OpenBytes bytes(spoilt);
        TLeafPageReader reader(bytes.buffer);
        const std::optional<TTreePage> page = reader.ReadTreePage(quint32(leaf_));
        if (c.lost == -2) {
            EXPECT_FALSE(page);
            continue;
        }
        ASSERT_TRUE(page);
        QList<TStoredRow> expected = onLeaf_;
        if (c.lost >= 0)
            expected.removeAt(c.lost);
        EXPECT_EQ(page->Rows, expected);
        ASSERT_EQ(page->Gaps.size(), c.lost >= 0 ? 1 : 0);
        if (c.lost < 0)
            continue;
        EXPECT_EQ(page->Gaps[0].After,
                  c.lost > 0 ? std::optional(onLeaf_[c.lost - 1].RowId) : std::nullopt);
        EXPECT_EQ(page->Gaps[0].Before,
                  c.lost < last ? std::optional(onLeaf_[c.lost + 1].RowId) : std::nullopt);
    }
}

// Damage is taken to lie in one stretch of the page. Where it may have
// begun in the cell before the first that does not read, the framing of
// that one spoilt, the cell before is left out too, so that a value changed
// unseen is not kept. Cells apart that do not read leave nothing of the
// page taken: damage all over it may have changed values that still read.
TEST_F(LeafCellsTest, DamageIsTakenToLieInOneStretchOfThePage) {
    const qsizetype cell = 10;
    {
        SCOPED_TRACE("over the end of a cell into the next one's framing");
        // The number that ends the cell before, and the payload size and
        // row id that begin this one.
        OpenBytes bytes(Damaged(cells_[cell] - 1, QByteArray(3, '\x7e')));
        TLeafPageReader reader(bytes.buffer);
        const std::optional<TTreePage> page = reader.ReadTreePage(quint32(leaf_));
        ASSERT_TRUE(page);
        QList<TStoredRow> expected = onLeaf_;
        expected.remove(cell, 2);
        EXPECT_EQ(page->Rows, expected);
        ASSERT_EQ(page->Gaps.size(), 1);
        EXPECT_EQ(page->Gaps[0].After, onLeaf_[cell - 1].RowId);
        EXPECT_EQ(page->Gaps[0].Before, onLeaf_[cell + 2].RowId);
    }
    {
        SCOPED_TRACE("two cells apart");
        QByteArray damaged = Damaged(cells_[cell] + 5, QByteArray(1, '\xff'));
        damaged[at_ + cells_[cell + 20] + 5] = '\xff';
        OpenBytes bytes(damaged);
        TLeafPageReader reader(bytes.buffer);
        EXPECT_FALSE(reader.ReadTreePage(quint32(leaf_)));
    }
}

// Each check of a cell, with its cell the last before the page's reserved
// bytes, read from a copy of exactly the page's usable bytes: a cell spoilt
// so that it would read past its record, or past the usable bytes, is left
// out, with the cell before it where its own framing is spoilt, and every
// row kept is as it was. A check missing keeps a row of other values, or
// reads past the copy, which the sanitizer stops.
TEST(LeafPageReaderTest, ACellThatWouldReadPastItsRecordIsLeftOut) {
    PageFile file(1024, 40);
    file.Exec("CREATE TABLE t (a, b)");
    file.Exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1000) "
              "INSERT INTO t SELECT 'x', i + 1 FROM n");
    const QByteArray sound = file.Bytes();
    const int leaf = kx::test::PagesOf(file.Path(), "t", "leaf").at(0);
    const qsizetype at = qsizetype(leaf - 1) * 1024;
    const QList<int> cells = kx::test::CellOffsets(sound, leaf, 1024);
    constexpr int kUsable = 1024 - 40;
    // Seven bytes: the payload's size and the row id, then the record: its
    // header's size, the types of a text of one byte and a one-byte
    // number, and their bytes.
    ASSERT_EQ(cells[0], kUsable - 7) << "the first row's cell ends where the usable bytes do";
    const auto cell = [&](qsizetype offset) { return at + cells[0] + offset; };
    OpenBytes whole(sound);
    const QList<TStoredRow> onLeaf = TLeafPageReader(whole.buffer).ReadTreePage(leaf)->Rows;
    const struct {
        const char* what;
        QList<std::pair<qsizetype, char>> bytes;
        // The rows left out, from the first on.
        int lost;
    } damages[] = {
        // Four bytes longer, its text of five bytes: it would read whole
        // from the reserved bytes.
        {"a payload past the usable area", {{0, '\x09'}, {3, '\x17'}}, 2},
        {"a record header past the payload", {{2, '\x7f'}}, 1},
        // A text of 57 bytes, whose bytes are checked as UTF-8.
        {"a value longer than what is left of the payload", {{3, '\x7f'}}, 1},
        // A type with no size, and a number of two bytes, which read whole
        // if the type counted no bytes.
        {"a reserved serial type", {{3, '\x0a'}, {4, '\x02'}}, 1},
    };
    for (const auto& damage : damages) {
        SCOPED_TRACE(damage.what);
        QByteArray spoilt = sound;
        for (const auto& [offset, byte] : damage.bytes)
            spoilt[cell(offset)] = byte;
        OpenBytes open(spoilt);
        TLeafPageReader reader(open.buffer);
        ASSERT_EQ(reader.UsableSize(), kUsable);
        const auto exact = std::make_unique<uchar[]>(kUsable);
        std::memcpy(exact.get(), spoilt.constData() + at, kUsable);
        const std::optional<TTreePage> page =
            reader.ReadTreePage(quint32(leaf), TLeafPageReader::TReading::Values, exact.get());
        ASSERT_TRUE(page);
        EXPECT_EQ(page->Rows, onLeaf.mid(damage.lost));
        ASSERT_EQ(page->Gaps.size(), 1);
        EXPECT_EQ(page->Gaps[0].Before, onLeaf[damage.lost].RowId);
    }
}

// An index entry whose last value would run past its record is left out,
// the others read as they were: its values are read from a copy of exactly
// the record, so that a read past it is caught.
TEST(LeafPageReaderTest, AnIndexEntryThatWouldReadPastItsRecordIsLeftOut) {
    PageFile file(1024);
    file.Exec("CREATE TABLE t (a, b)");
    file.Exec("CREATE INDEX t_b ON t (b)");
    file.Exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1000) "
              "INSERT INTO t SELECT 'x', i + 1 FROM n");
    QByteArray bytes = file.Bytes();
    const int leaf = kx::test::PagesOf(file.Path(), "t_b", "leaf").at(0);
    const auto entries = [&](const QByteArray& from) {
        OpenBytes open(from);
        TLeafPageReader reader(open.buffer);
        return reader.ReadTreePage(quint32(leaf), TLeafPageReader::TReading::Entries)->Entries;
    };
    QList<QList<TStoredValue>> expected = entries(bytes);
    ASSERT_GT(expected.size(), 10);
    // An entry of a small number and its row id: its payload's size, the
    // record header's size, the two types. The row id made a number of
    // eight bytes.
    const qsizetype cell =
        qsizetype(leaf - 1) * 1024 +
        qFromBigEndian<quint16>(bytes.constData() + qsizetype(leaf - 1) * 1024 + 8 + 2 * 5);
    ASSERT_EQ(bytes[cell + 1], '\x03');
    bytes[cell + 3] = '\x06';
    expected.removeAt(5);
    EXPECT_EQ(entries(bytes), expected);
}

// A write cut off by a power loss leaves a leaf's second half zeros: the
// rows whose cells lie whole in the first half read as they were, a cell
// that runs over the middle into the zeros is left out with those beyond
// it, and one gap names the rows read before them.
TEST(LeafPageReaderTest, ATornLeafKeepsTheRowsWhoseCellsLieWholeInItsFirstHalf) {
    for (const int pageSize : {1024, 4096}) {
        SCOPED_TRACE(pageSize);
        PageFile file(pageSize);
        file.Exec("CREATE TABLE t (a, b, c)");
        // Cells of one size, one of which runs over the page's middle, each
        // ending in zero bytes, as a real number of a half does.
        file.Exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 400) "
                  "INSERT INTO t SELECT i + 1000, printf('%040d', i), i + 0.5 FROM n");
        const QByteArray sound = file.Bytes();
        const int leaf = kx::test::PagesOf(file.Path(), "t", "leaf").at(2);
        const qsizetype at = qsizetype(leaf - 1) * pageSize;
        QList<int> cells = kx::test::CellOffsets(sound, leaf, pageSize);
        QList<int> starts = cells;
        std::sort(starts.begin(), starts.end());
        const int cellSize = starts[1] - starts[0];
        ASSERT_TRUE(std::all_of(starts.cbegin() + 1, starts.cend(), [&](int start) {
            return (start - starts[0]) % cellSize == 0;
        })) << "the cells lie side by side";
        const int half = pageSize / 2;
        ASSERT_TRUE(std::any_of(starts.cbegin(), starts.cend(), [&](int start) {
            return start < half && start + cellSize > half;
        })) << "a cell runs over the middle";

        OpenBytes whole(sound);
        const QList<TStoredRow> onLeaf =
            TLeafPageReader(whole.buffer).ReadTreePage(quint32(leaf))->Rows;
        QList<TStoredRow> expected;
        for (qsizetype i = 0; i < cells.size(); ++i) {
            if (cells[i] + cellSize <= half)
                expected.append(onLeaf[i]);
        }
        ASSERT_GT(expected.size(), 2);
        ASSERT_LT(expected.size(), onLeaf.size() - 2);

        QByteArray torn = sound;
        torn.replace(at + half, pageSize - half, QByteArray(pageSize - half, '\0'));
        OpenBytes open(torn);
        TLeafPageReader reader(open.buffer);
        const std::optional<TTreePage> page = reader.ReadTreePage(quint32(leaf));
        ASSERT_TRUE(page);
        EXPECT_EQ(page->Rows, expected);
        ASSERT_EQ(page->Gaps.size(), 1);
        EXPECT_FALSE(page->Gaps[0].After) << "the rows first in order lay last on the page";
        EXPECT_EQ(page->Gaps[0].Before, expected.first().RowId);
    }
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
    const QList<int> chain = kx::test::PagesOf(path, "t", "overflow");
    ASSERT_EQ(chain.size(), 3);
    const int leaf = kx::test::PagesOf(path, "t", "root").at(0);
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
        kx::test::FillValues(file);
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

} // namespace
} // namespace kx::db
