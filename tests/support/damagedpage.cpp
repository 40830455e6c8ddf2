/*
 * Damages SQLite database files in place the way a failing disk or a torn write would, for tests.
 * Page numbers come from SQLite itself: the schema table gives a root page, and the dbstat table
 * gives a b-tree's pages. The page size, the free list and the page contents are read straight
 * from the file's bytes. Byte-level helpers work either on a whole file image held in memory or on
 * one page read alone; a page read alone starts at offset 0 and is treated as page 1, and only the
 * changed bytes are written back.
 */
#include "tests/support/damagedpage.h"

#include <QFile>

#include <sqlite3.h>

#include <algorithm>

namespace kx::test {
namespace {

// Page size and root page number of one b-tree. Both stay 0 when the file cannot be opened or the
// name is not in the schema.
struct TFileLayout {
    int pageSize = 0;
    int rootPage = 0;
};

TFileLayout ReadLayout(const QString& databaseFile, const QString& name) {
    TFileLayout layout;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(databaseFile).constData(), &db, SQLITE_OPEN_READONLY,
                        nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(db,
                           "SELECT rootpage, (SELECT page_size FROM pragma_page_size) FROM "
                           "sqlite_master WHERE name = ?",
                           -1, &statement, nullptr);
        const QByteArray utf8 = name.toUtf8();
        sqlite3_bind_text(statement, 1, utf8.constData(), int(utf8.size()), SQLITE_STATIC);
        if (sqlite3_step(statement) == SQLITE_ROW)
            layout = {sqlite3_column_int(statement, 1), sqlite3_column_int(statement, 0)};
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return layout;
}

// A variable-length integer of the file's format at `at`, which moves past
// it.
qint64 Varint(const QByteArray& bytes, qsizetype& at) {
    quint64 value = 0;
    for (int i = 0; i < 9; ++i) {
        const auto byte = quint8(bytes[at++]);
        if (i == 8)
            return qint64(value << 8 | byte);
        // Each byte gives seven bits, and a set high bit means more follow; a ninth byte, if
        // reached, gives all eight of its bits. Example: 0x81 0x00 gives 1<<7 | 0 = 128 and moves
        // at forward by 2.
        value = value << 7 | (byte & 0x7f);
        if (!(byte & 0x80))
            break;
    }
    return qint64(value);
}

// Reads size bytes from at, most significant first, which is how the file's multi-byte header
// fields are stored.
int BigEndian(const QByteArray& bytes, qsizetype at, int size) {
    int value = 0;
    for (int i = 0; i < size; ++i)
        value = value << 8 | quint8(bytes[at + i]);
    return value;
}

} // namespace

QList<int> PagesOf(const QString& databaseFile, const QString& name, const QString& kind) {
    QList<int> pages;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(databaseFile).constData(), &db, SQLITE_OPEN_READONLY,
                        nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        // In dbstat, path '/' is the root, and ordering by path lists pages in tree order. Any
        // kind other than root or internal is matched against pagetype as given, such as leaf or
        // overflow.
        sqlite3_prepare_v2(db,
                           "SELECT pageno FROM dbstat WHERE name = ?1 AND CASE ?2 WHEN 'root' "
                           "THEN path = '/' WHEN 'internal' THEN pagetype = 'internal' AND "
                           "path <> '/' ELSE pagetype = ?2 END ORDER BY path",
                           -1, &statement, nullptr);
        const QByteArray utf8 = name.toUtf8();
        const QByteArray kindUtf8 = kind.toUtf8();
        sqlite3_bind_text(statement, 1, utf8.constData(), int(utf8.size()), SQLITE_STATIC);
        sqlite3_bind_text(statement, 2, kindUtf8.constData(), int(kindUtf8.size()), SQLITE_STATIC);
        while (sqlite3_step(statement) == SQLITE_ROW)
            pages.append(sqlite3_column_int(statement, 0));
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return pages;
}

int PageSize(const QString& databaseFile) {
    QFile file(databaseFile);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    // Bytes 16 and 17 of the file header hold the page size; the value 1 stands for 65536, which
    // does not fit in two bytes.
    const int size = BigEndian(file.read(18), 16, 2);
    return size == 1 ? 65536 : size;
}

int FirstFreeListTrunk(const QString& databaseFile) {
    QFile file(databaseFile);
    // Byte 32 of the header holds the first free-list trunk page as four big-endian bytes. A file
    // shorter than 36 bytes gives 0.
    constexpr int kTrunkAt = 32;
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray header = file.read(kTrunkAt + 4);
    return header.size() == kTrunkAt + 4 ? BigEndian(header, kTrunkAt, 4) : 0;
}

bool OverwritePage(const QString& databaseFile, int page, qsizetype from, const QByteArray& bytes) {
    const int pageSize = PageSize(databaseFile);
    // Empty bytes mean 0xff from from to the page's end: with page size 4096 and from 2048, that
    // is 2048 bytes.
    const QByteArray written = bytes.isEmpty() ? QByteArray(pageSize - from, '\xff') : bytes;
    QFile file(databaseFile);
    // The range check keeps the write inside the page. Example: page 3 of 4096-byte pages, from
    // 100, is written at 2*4096+100 = 8292.
    return pageSize > 0 && page > 0 && from + written.size() <= pageSize &&
           file.open(QIODevice::ReadWrite) && file.seek(qint64(page - 1) * pageSize + from) &&
           file.write(written) == written.size();
}

namespace {

QByteArray ReadPage(const QString& databaseFile, int page) {
    const int pageSize = PageSize(databaseFile);
    QFile file(databaseFile);
    // Pages count from 1, so page p starts at (p-1)*pageSize; any failure gives an empty array.
    if (pageSize == 0 || !file.open(QIODevice::ReadOnly) || !file.seek(qint64(page - 1) * pageSize))
        return {};
    return file.read(pageSize);
}

} // namespace

QList<int> CellOffsets(const QByteArray& fileBytes, int page, int pageSize) {
    const qsizetype at = qsizetype(page - 1) * pageSize;
    QList<int> offsets;
    // The cell count is at bytes 3-4, and the two-byte pointers follow the eight-byte leaf header.
    // This fits leaf pages whose header starts at the page's first byte.
    for (int i = 0; i < BigEndian(fileBytes, at + 3, 2); ++i)
        offsets.append(BigEndian(fileBytes, at + 8 + 2 * i, 2));
    return offsets;
}

QList<qint64> TearLeaf(QByteArray& fileBytes, int page, int pageSize) {
    const qsizetype at = qsizetype(page - 1) * pageSize;
    if (page < 1 || pageSize <= 0 || at + pageSize > fileBytes.size())
        return {};
    const QList<int> cells = CellOffsets(fileBytes, page, pageSize);
    QList<int> starts = cells;
    std::sort(starts.begin(), starts.end());
    const int half = pageSize / 2;
    QList<qint64> cut;
    for (const int cell : cells) {
        // A cell is taken to end where the next higher cell begins, or at the page's end for the
        // highest one.
        const auto next = std::upper_bound(starts.cbegin(), starts.cend(), cell);
        qsizetype from = at + cell;
        // A table leaf cell starts with its payload size and then its row id, both varints; the
        // size is skipped.
        Varint(fileBytes, from);
        const qint64 id = Varint(fileBytes, from);
        // Example with page size 4096: a cell at 1900 followed by one at 2100 ends past 2048 and
        // is cut. A cell followed by one at exactly 2048 stays whole.
        if ((next == starts.cend() ? pageSize : *next) > half)
            cut.append(id);
    }
    // Zeroing comes after the loop because cells in the second half had to be read for their ids
    // first.
    fileBytes.replace(at + half, pageSize - half, QByteArray(pageSize - half, '\0'));
    return cut;
}

QList<qint64> TearLeafPage(const QString& databaseFile, int page) {
    // The page read alone, as the first page of bytes of its own.
    QByteArray leaf = ReadPage(databaseFile, page);
    if (leaf.isEmpty())
        return {};
    // Offsets are then relative to the page, and only the zeroed second half is written back to
    // the file.
    const QList<qint64> cut = TearLeaf(leaf, 1, int(leaf.size()));
    const qsizetype half = leaf.size() / 2;
    if (!OverwritePage(databaseFile, page, half, leaf.mid(half)))
        return {};
    return cut;
}

void SpoilPageBody(QByteArray& fileBytes, int page, int pageSize) {
    // Keeps the eight-byte leaf header, so the cell count stays while every pointer reads 0xffff.
    fileBytes.replace(qsizetype(page - 1) * pageSize + 8, pageSize - 8,
                      QByteArray(pageSize - 8, '\xff'));
}

qint64 SpoilCellHeader(const QString& databaseFile, int page, int cell) {
    const QByteArray leaf = ReadPage(databaseFile, page);
    // A pointer index beyond the list gives offset 0.
    qsizetype at = CellOffsets(leaf, 1, int(leaf.size())).value(cell);
    Varint(leaf, at);
    const qint64 id = Varint(leaf, at);
    // The record's header: its size, then the first value's serial type.
    Varint(leaf, at);
    // Writes serial type 10, which the file format reserves, over the first byte of the first
    // value's serial type. A failed write gives 0 instead of the id.
    return OverwritePage(databaseFile, page, at, QByteArray(1, '\x0a')) ? id : 0;
}

QList<qint64> TearLeavesAndSpoilACell(const QString& databaseFile, const QString& table) {
    const QList<int> leaves = PagesOf(databaseFile, table, "leaf");
    const qsizetype n = leaves.size();
    QList<qint64> lost;
    // Example: with 10 leaves, leaves 2, 5 and 8 are torn, and leaf 3 has its cell spoiled.
    for (const qsizetype at : {n / 5, n / 2, 4 * n / 5}) {
        const QList<qint64> cut = TearLeafPage(databaseFile, leaves.value(at));
        // An index past the list gives page 0, whose read fails, so an empty leaf list also ends
        // here with none.
        if (cut.isEmpty())
            return {};
        lost += cut;
    }
    lost.append(SpoilCellHeader(databaseFile, leaves.value(n / 3), 1));
    std::sort(lost.begin(), lost.end());
    return lost;
}

bool DamageLeafPage(const QString& databaseFile, const QString& name) {
    const TFileLayout layout = ReadLayout(databaseFile, name);
    // Page 1 holds the schema table, and 0 means not found, so neither is damaged.
    if (layout.rootPage <= 1)
        return false;
    QFile file(databaseFile);
    if (!file.open(QIODevice::ReadWrite))
        return false;
    qint64 page = layout.rootPage;
    for (;;) {
        file.seek((page - 1) * layout.pageSize);
        const QByteArray bytes = file.read(layout.pageSize);
        const quint8 type = quint8(bytes[0]);
        // Interior pages (2: index, 5: table) lead down to the leaves.
        if (type != 2 && type != 5)
            break;
        const int cells = BigEndian(bytes, 3, 2);
        // Interior pages have a twelve-byte header, so their pointers start at byte 12. The middle
        // pointer's cell begins with its four-byte left child page number.
        const int cell = BigEndian(bytes, 12 + 2 * (cells / 2), 2);
        page = BigEndian(bytes, cell, 4);
    }
    // The loop stops at the first page that is not interior, which is the leaf reached.
    file.seek((page - 1) * layout.pageSize);
    // No valid page type, and a cell count beyond the page.
    return file.write(QByteArray(8, '\xff')) == 8;
}

} // namespace kx::test
