#pragma once
// Reads the pages of a database file by the file's documented layout alone,
// without SQLite: the header, the b-tree pages, the rows of a table's leaf
// pages with their overflow chains, the free-page list. The repair reads a
// table's rows this way where the tree above them is damaged and SQLite
// cannot reach them. The bytes may be anything: every length, offset and
// page number is checked before it is used. A page whose header does not
// read is reported as unreadable; a table leaf whose damage lies in one
// stretch of it keeps the cells that read whole, when their row ids rise in
// the order of their pointers or of their places on the page, or would but
// for a cell or two left out, and tells where the others lay.

#include <QByteArray>
#include <QIODevice>
#include <QList>

#include <memory>
#include <optional>
#include <vector>

namespace kx::db {

// One value of a stored row as the file holds it; text is UTF-8.
struct TStoredValue {
    enum class TKind : quint8 { Null = 1, Integer = 2, Real = 4, Text = 8, Blob = 16 };
    TKind Kind = TKind::Null;
    qint64 Integer = 0;
    double Real = 0;
    QByteArray Bytes;
};

// Where a value of a stored row lies: its serial type as the file gives
// it, which tells its kind and size, and where its bytes begin in the row's
// Storage.
struct TStoredField {
    quint32 Type = 0;
    quint32 At = 0;
};

// A value of serial type 1 to 6 (a big-endian signed integer), 8 (0) or 9
// (1), from its stored bytes.
qint64 StoredInteger(quint32 type, const uchar* bytes);
// A value of serial type 7 (a big-endian real) from its 8 stored bytes.
double StoredReal(const uchar* bytes);

struct TStoredRow {
    qint64 RowId = 0;
    // The row's values, unless only their fields were asked for.
    QList<TStoredValue> Values;
    QList<TStoredField> Fields;
    // The row's stored bytes, which the bytes of its values read from a page
    // point into: one copy for the whole row. A value outlives its row only
    // as long as a copy of the row does. Read as fields, a row that lies
    // whole on its page is not copied: its bytes last until the page's
    // bytes are read over.
    QByteArray Storage;
};

// How many values rows hold and the kinds each column holds, without the
// values.
struct TRowShape {
    qint64 Rows = 0;
    int FewestValues = 0;
    int MostValues = 0;
    // Per column, the TKind bits of the values found there.
    QList<quint8> Kinds;
    // One row's kinds, value by value.
    void Add(const std::vector<quint8>& kinds);
    void Merge(const TRowShape& other);
};

enum class TPageKind { TableInterior, TableLeaf, IndexInterior, IndexLeaf };

// A child of an interior page. A table's child holds the rows up to and
// including UpTo; the right-most child has no such bound.
struct TChildPage {
    quint32 Page = 0;
    std::optional<qint64> UpTo;
};

// Cells of a table leaf, next to each other, that were left out: the row
// ids they held lie above After and below Before, the ids of the cells
// read around them, where there are such cells.
struct TCellGap {
    std::optional<qint64> After;
    std::optional<qint64> Before;
};

struct TTreePage {
    TPageKind Kind = TPageKind::TableLeaf;
    QList<TChildPage> Children;
    // A table leaf's rows in row-id order.
    QList<TStoredRow> Rows;
    // The shape of the rows, when their values were not asked for.
    TRowShape Shape;
    // Rows of a table leaf whose payload goes on in an overflow chain that
    // does not read whole: only their row ids are known.
    QList<qint64> BrokenRows;
    // Where a table leaf's cells were left out, in row-id order: a cell that
    // does not read whole and, on a page with such cells, one that runs over
    // a sector's edge into a sector of nothing but zeros, as a write cut off
    // by a power loss leaves it, or one the damage may have begun in. Empty
    // for a page that reads whole.
    QList<TCellGap> Gaps;
    // The pages of the overflow chains that read whole.
    QList<quint32> OverflowPages;
    // An index page's entries that read, each the indexed values and then
    // the row id, when they were asked for.
    QList<QList<TStoredValue>> Entries;
};

class TLeafPageReader {
public:
    // The file stays open, and unchanged, while the reader is used. When
    // the header does not read, the page size is taken from the pages
    // themselves and the text is taken to be UTF-8.
    explicit TLeafPageReader(QIODevice& file);

    // A reader of the same bytes with this one's layout, through a device of
    // its own, so that another thread can read pages beside this reader:
    // a file opened again by its name, a buffer over the same data; nullptr
    // for a device of another kind, or a file that no longer opens as the
    // same size.
    std::unique_ptr<TLeafPageReader> Twin() const;

    bool HeaderReadable() const { return headerReadable_; }
    int PageSize() const { return pageSize_; }
    quint32 PageCount() const { return pageCount_; }
    // The file is shorter than its header says: its last pages are lost.
    bool CutShort() const { return declaredPageCount_ > pageCount_; }

    // The pages of the free list, as far as it reads; the pages that belong
    // to no tree by the file's layout (the pointer maps and the page of the
    // locking bytes).
    QList<quint32> FreePages();
    QList<quint32> LayoutPages() const;

    enum class TEncoding { Utf8, Utf16Le, Utf16Be };
    // The encoding of the file's text, as its bytes are stored.
    TEncoding Encoding() const { return encoding_; }

    // What ReadTreePage keeps of what it reads: the rows' values; only their
    // ids and the page's shape (every value is checked all the same); the
    // rows' values and an index page's entries; or, for a caller that reads
    // each value once, only where the rows' values lie, text in the file's
    // own encoding.
    enum class TReading { Values, Kinds, Entries, Fields };

    // nullopt when the page is not a b-tree page that reads whole, or a
    // table leaf none of whose cells read.
    std::optional<TTreePage> ReadTreePage(quint32 page, TReading reading = TReading::Values);
    // The same, the page's bytes read into bytes, where rows read as fields
    // that lie whole on the page point: they last as long as bytes is
    // left alone.
    std::optional<TTreePage> ReadTreePage(quint32 page, TReading reading, QByteArray& bytes);
    // The same from the page's bytes as the caller holds them, of which
    // only the first UsableSize() are read; rows read as fields point into
    // them.
    std::optional<TTreePage> ReadTreePage(quint32 page, TReading reading, const uchar* bytes);
    // The bytes of each page that hold its contents, the rest reserved.
    int UsableSize() const { return usable_; }
    // Rows read before that the caller is done with: the rows of the pages
    // read next take over their room.
    void Recycle(QList<TStoredRow>& rows);

private:
    // A b-tree page's header, as far as the cells need it.
    struct TPageLayout {
        quint32 Page = 0;
        const uchar* Data = nullptr;
        quint8 Type = 0;
        int Start = 0;
        int Cells = 0;
        int Pointers = 0;
        qint64 ContentStart = 0;
    };
    // A cell as its page gives it, its payload not yet read.
    struct TCell {
        const uchar* Start = nullptr;
        // The payload's first byte.
        const uchar* At = nullptr;
        quint32 Child = 0;
        // The payload's size, or a table interior cell's key.
        quint64 Size = 0;
        quint64 RowId = 0;
        qint64 Local = 0;
        quint32 FirstOverflow = 0;
        bool Overflows() const { return quint64(Local) < Size; }
    };

    TLeafPageReader(std::unique_ptr<QIODevice> file, const TLeafPageReader& layout);
    // Reads a page into `into`: false when it does not read whole.
    bool ReadPage(quint32 page, QByteArray& into);
    bool ReadHeader();
    void GuessPageSize();
    std::optional<QList<quint32>> OverflowChain(quint32 first, qint64 bytes, QByteArray* payload);
    template <typename Take> bool ReadRecord(QByteArrayView payload, Take&& take) const;
    // Into values, emptied first: false when the record does not read whole.
    bool DecodeRecord(QByteArrayView payload, QList<TStoredValue>& values,
                      bool intoPayload = false) const;
    bool DecodeFields(QByteArrayView payload, QList<TStoredField>& fields) const;
    bool DecodeRow(TReading reading, QByteArrayView payload, TStoredRow& row);
    TStoredRow SpareRow();
    bool ReadKinds(QByteArrayView payload);
    std::optional<TPageLayout> LayoutOf(quint32 page, const uchar* bytes) const;
    bool ReadCell(const TPageLayout& layout, int index, TCell& cell) const;
    // A cell of a table leaf by its place on the page.
    struct TPlacedCell {
        int Index = 0;
        qint64 Start = 0;
        qint64 End = 0;
        // The cell's own framing reads: its sizes, its row id.
        bool Framed = false;
        bool Whole = false;
        qint64 RowId = 0;
    };
    // In a plan of cells to read, a cell left out.
    static constexpr int kLeftOut = -1;

    // The page's cells into result, in the order of the plan when one is
    // given, else of their pointers: false when a cell does not read whole.
    bool ReadCells(const TPageLayout& layout, TReading reading, TTreePage& result,
                   const std::vector<int>* plan);
    std::optional<std::vector<int>> CellPlan(const TPageLayout& layout) const;
    bool MarkDamage(const TPageLayout& layout, std::vector<TPlacedCell>& placed) const;
    static bool LeaveOutOfOrder(std::vector<TPlacedCell>& cells);
    bool FreeBlockAt(const TPageLayout& layout, qint64 offset) const;
    bool ValidPage(quint64 page) const { return page >= 1 && page <= pageCount_; }

    // A twin's own device; declared first, as file_ refers to it.
    std::unique_ptr<QIODevice> ownFile_;
    QIODevice& file_;
    bool headerReadable_ = false;
    int pageSize_ = 4096;
    int usable_ = 4096;
    quint32 pageCount_ = 0;
    quint32 declaredPageCount_ = 0;
    quint32 firstFreeTrunk_ = 0;
    bool pointerMaps_ = false;
    TEncoding encoding_ = TEncoding::Utf8;
    // The bytes of the tree page being read and of the overflow page read
    // for it, kept from one page to the next.
    QByteArray treePage_;
    QByteArray overflowPage_;
    // The kinds of the row being read for a page's shape.
    std::vector<quint8> rowKinds_;
    QList<TStoredRow> spareRows_;
    // The bytes read from aheadFrom_ on, and where the last page asked for
    // began.
    QByteArray ahead_;
    qint64 aheadFrom_ = 0;
    qint64 lastAt_ = -1;
};

} // namespace kx::db
