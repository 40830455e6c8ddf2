#include "platform/db/datasets/recordstore.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <utility>
#include <vector>

namespace kx::db::test {
namespace {

// Values at every edge of the packed form: Null, the widths of integers,
// reals, the lengths where a text's length moves from its tag to a varint
// of one, two and three bytes, empty texts and blobs, zero bytes.
StoredValues EdgeValues() {
    StoredValues values = {QVariant()};
    const qint64 integers[] = {0,
                               -1,
                               127,
                               128,
                               -128,
                               -129,
                               32767,
                               32768,
                               std::numeric_limits<qint32>::max(),
                               std::numeric_limits<qint32>::min(),
                               qint64(1) << 40,
                               std::numeric_limits<qint64>::min(),
                               std::numeric_limits<qint64>::max()};
    for (qint64 integer : integers)
        values.emplace_back(integer);
    for (double real : {0.0, -2.5, 1e300, std::numeric_limits<double>::denorm_min()})
        values.emplace_back(real);
    for (int length : {0, 1, 30, 31, 32, 127, 128, 16383, 16384})
        values.emplace_back(QString(length, u'x'));
    values.emplace_back(QStringLiteral("现金支票"));
    values.emplace_back(QByteArray());
    values.emplace_back(QByteArray("\0a\0", 3));
    return values;
}

StoredKind KindOf(const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::UnknownType:
        return StoredKind::Null;
    case QMetaType::LongLong:
        return StoredKind::Integer;
    case QMetaType::Double:
        return StoredKind::Real;
    case QMetaType::QString:
        return StoredKind::Text;
    default:
        return StoredKind::Blob;
    }
}

TEST(PackedRowTest, EveryValueComesBackAsItWasStored) {
    const StoredValues values = EdgeValues();
    const int columns = static_cast<int>(values.size());
    // Rows enough to fill several blocks, so that some move to a fresh
    // block half written.
    RowArena arena;
    std::vector<PackedRow> rows;
    for (int i = 0; i < 40; ++i)
        rows.push_back(PackedRow::FromValues(values, arena));
    RowReader reader;
    for (const PackedRow& row : rows) {
        reader.Attach(row.Bytes(), columns);
        ASSERT_EQ(reader.Values(), values);
    }
    for (int column = 0; column < columns; ++column) {
        SCOPED_TRACE(column);
        const QVariant& value = values[static_cast<std::size_t>(column)];
        const PackedValue packed = reader.At(column);
        EXPECT_TRUE(packed.Is(KindOf(value)));
        if (packed.Is(StoredKind::Integer) || packed.Is(StoredKind::Real)) {
            EXPECT_EQ(packed.Number(), value.toDouble());
        }
        if (packed.Is(StoredKind::Text)) {
            EXPECT_EQ(packed.Text(), value.toString());
        }
    }
}

// A null takes a bit of its row rather than a byte: nulls anywhere in a
// row wider than a byte of bits, none, and all, each read back in place
// between the values around them, also in rows that moved to a fresh block.
TEST(PackedRowTest, NullsAnywhereInAWideRowComeBackAsNulls) {
    constexpr int kColumns = 19;
    const auto row = [](const std::function<bool(int)>& isNull) {
        StoredValues values;
        for (int column = 0; column < kColumns; ++column)
            values.push_back(isNull(column) ? QVariant() : QVariant(QString(column * 9, u'n')));
        return values;
    };
    const std::vector<StoredValues> rows = {
        row([](int) { return false; }),
        row([](int) { return true; }),
        row([](int column) { return column % 2 == 1; }),
        row([](int column) { return column == 7 || column == 8 || column == kColumns - 1; }),
        row([](int column) { return column >= 3; }),
    };
    RowArena arena;
    std::vector<std::pair<PackedRow, std::size_t>> packed;
    for (int i = 0; i < 2000; ++i) {
        const std::size_t pattern = static_cast<std::size_t>(i) % rows.size();
        packed.emplace_back(PackedRow::FromValues(rows[pattern], arena), pattern);
    }
    RowReader reader;
    for (const auto& [stored, pattern] : packed) {
        reader.Attach(stored.Bytes(), kColumns);
        ASSERT_EQ(reader.Values(), rows[pattern]) << pattern;
    }
    reader.Attach(packed[3].first.Bytes(), kColumns);
    EXPECT_TRUE(reader.At(kColumns - 1).Is(StoredKind::Null));
    EXPECT_EQ(reader.At(9).Text(), QString(81, u'n'));
}

// A row of four kilobytes that tells its number in every value.
StoredValues NumberedRow(int number) {
    return {QVariant(qint64(number)), QVariant(QByteArray(4000, char('a' + number % 26))),
            QVariant(number * 0.5)};
}

// Past the standard blocks that closed results keep, a result goes on in
// blocks of large pages; every row reads back wherever it lies, and the
// rows move with their arena, which goes on where it was while the arena
// left behind starts afresh.
TEST(PackedRowTest, RowsOfALargeResultReadBackAfterTheArenaMoves) {
    constexpr int kRows = 10000; // 40 MB: more than the 32 MB of kept blocks
    RowArena arena;
    std::vector<PackedRow> rows;
    for (int i = 0; i < kRows; ++i)
        rows.push_back(PackedRow::FromValues(NumberedRow(i), arena));
    RowArena moved(std::move(arena));
    rows.push_back(PackedRow::FromValues(NumberedRow(kRows), moved));
    const PackedRow behind = PackedRow::FromValues(NumberedRow(-1), arena);
    RowReader reader;
    for (int i = 0; i <= kRows; ++i) {
        reader.Attach(rows[static_cast<std::size_t>(i)].Bytes(), 3);
        ASSERT_EQ(reader.Values(), NumberedRow(i)) << i;
    }
    reader.Attach(behind.Bytes(), 3);
    EXPECT_EQ(reader.Values(), NumberedRow(-1));
}

// A list refreshed, closed and opened again at once, takes the closed
// result's block instead of pages fresh from the system; once the program
// handles events with no result open, the kept blocks have gone back. A
// fresh block reads as zeros past its first row, a kept one as it was left.
TEST(PackedRowTest, AClosedResultsBlocksServeTheNextUntilEventsAreHandled) {
    constexpr std::size_t kPastTheRow = 100;
    {
        RowArena closed;
        PackedRow::FromValues({QVariant(QByteArray(4000, 'k'))}, closed);
    }
    RowArena reopened;
    EXPECT_EQ(PackedRow::FromValues({QVariant()}, reopened).Bytes()[kPastTheRow], 'k');
    reopened.Clear();
    QCoreApplication::processEvents();
    RowArena later;
    EXPECT_EQ(PackedRow::FromValues({QVariant()}, later).Bytes()[kPastTheRow], 0)
        << "no result open: the kept blocks went back";
}

// The reader finds columns only as far as it is asked, in any order.
TEST(PackedRowTest, ColumnsReadInAnyOrderComeBackAsStored) {
    const StoredValues values = EdgeValues();
    const int columns = static_cast<int>(values.size());
    RowArena arena;
    const PackedRow row = PackedRow::FromValues(values, arena);
    const PackedRow other =
        PackedRow::FromValues(StoredValues(values.rbegin(), values.rend()), arena);
    RowReader reader;
    for (const int first : {columns - 1, columns / 2, 0}) {
        SCOPED_TRACE(first);
        reader.Attach(other.Bytes(), columns);
        reader.At(columns - 1);
        reader.Attach(row.Bytes(), columns);
        EXPECT_EQ(reader.Value(first), values[static_cast<std::size_t>(first)]);
        for (int column = columns - 1; column >= 0; --column)
            ASSERT_EQ(reader.Value(column), values[static_cast<std::size_t>(column)]) << column;
    }
}

} // namespace
} // namespace kx::db::test
