#include "platform/db/salvage/leafpagereader.h"

#include <QBuffer>
#include <QFile>
#include <QSet>
#include <QString>
#include <QtEndian>

#include <algorithm>
#include <cstring>

namespace kx::db {
namespace {

constexpr int kFileHeaderSize = 100;
constexpr char kMagic[] = "SQLite format 3";
constexpr quint8 kIndexInteriorType = 2;
constexpr quint8 kTableInteriorType = 5;
constexpr quint8 kIndexLeafType = 10;
constexpr quint8 kTableLeafType = 13;
constexpr int kSmallestPage = 512;
constexpr int kLargestPage = 65536;
// The page that holds the file's locking bytes belongs to no tree.
constexpr qint64 kLockingBytesAt = 0x40000000;
// No stored value is longer (SQLite's own limit).
constexpr quint64 kLongestPayload = 1000000000;
// No table has more columns (SQLite's own limit).
constexpr qsizetype kMostColumns = 2000;
// Read at once for pages asked for one after another.
constexpr qint64 kReadAheadBytes = 128 * 1024;
// A guessed page size is judged by the pages of the file's first bytes.
constexpr qint64 kGuessFromBytes = 4 * 1024 * 1024;

quint32 BigEndian(const uchar* at, int size) {
    quint32 value = 0;
    for (int i = 0; i < size; ++i)
        value = value << 8 | at[i];
    return value;
}

// A variable-length integer at `at`, not read past `end`.
bool ReadVarint(const uchar*& at, const uchar* end, quint64& value) {
    value = 0;
    for (int i = 0; i < 9; ++i) {
        if (at >= end)
            return false;
        const uchar byte = *at++;
        if (i == 8) {
            value = value << 8 | byte;
            return true;
        }
        value = value << 7 | (byte & 0x7f);
        if (!(byte & 0x80))
            return true;
    }
    return false;
}

// The bytes a value of the serial type takes; nullopt for the reserved types.
std::optional<quint64> ContentSize(quint64 type) {
    static constexpr int kFixed[] = {0, 1, 2, 3, 4, 6, 8, 8, 0, 0};
    if (type < 10)
        return kFixed[type];
    if (type < 12)
        return std::nullopt;
    return (type - 12) / 2;
}

// The size a record's header claims, at most the payload's.
qsizetype ClaimedHeaderSize(QByteArrayView payload) {
    const auto* at = reinterpret_cast<const uchar*>(payload.data());
    quint64 size = 0;
    ReadVarint(at, at + payload.size(), size);
    return qsizetype(std::min<quint64>(size, quint64(payload.size())));
}

// How much of a payload of `size` bytes a cell keeps on its page.
qint64 LocalPayload(quint64 size, int usable, bool tableLeaf) {
    const qint64 most = tableLeaf ? usable - 35 : (usable - 12) * 64 / 255 - 23;
    if (size <= quint64(most))
        return qint64(size);
    const qint64 least = (usable - 12) * 32 / 255 - 23;
    const qint64 kept = least + qint64((size - quint64(least)) % quint64(usable - 4));
    return kept <= most ? kept : least;
}

// A write cut off by a power loss stops at a sector's edge.
constexpr qsizetype kSector = 512;
// Free space between cells shorter than a free block's header.
constexpr qint64 kMostFragment = 3;

// The sector from `from` on, up to the page's usable end, holds nothing but
// zeros.
bool ZeroSector(const uchar* from, const uchar* usableEnd) {
    return std::all_of(from, std::min(from + kSector, usableEnd),
                       [](uchar byte) { return byte == 0; });
}

// The cell from start to end runs over a sector's edge into a sector of
// nothing but zeros: a torn write may have cut it there. On a sound page
// the cells after it fill that sector.
bool MayBeTorn(const uchar* page, const uchar* usableEnd, const uchar* start, const uchar* end) {
    const uchar* sector = page + (end - page - 1) / kSector * kSector;
    return sector > start && ZeroSector(sector, usableEnd);
}

} // namespace

qint64 StoredInteger(quint32 type, const uchar* bytes) {
    static constexpr int kSizes[] = {0, 1, 2, 3, 4, 6, 8};
    if (type == 8 || type == 9)
        return type == 9 ? 1 : 0;
    const int size = kSizes[type];
    quint64 value = bytes[0] & 0x80 ? ~quint64(0) : 0;
    for (int i = 0; i < size; ++i)
        value = value << 8 | bytes[i];
    return static_cast<qint64>(value);
}

double StoredReal(const uchar* bytes) {
    const auto bits = qFromBigEndian<quint64>(bytes);
    double real = 0;
    std::memcpy(&real, &bits, sizeof bits);
    return real;
}

TLeafPageReader::TLeafPageReader(QIODevice& file) : file_(file) {
    if (!ReadHeader())
        GuessPageSize();
}

// The layout is copied, not read again: a guessed page size stays the one
// this reader chose.
TLeafPageReader::TLeafPageReader(std::unique_ptr<QIODevice> file, const TLeafPageReader& layout)
    : ownFile_(std::move(file)), file_(*ownFile_), headerReadable_(layout.headerReadable_),
      pageSize_(layout.pageSize_), usable_(layout.usable_), pageCount_(layout.pageCount_),
      declaredPageCount_(layout.declaredPageCount_), firstFreeTrunk_(layout.firstFreeTrunk_),
      pointerMaps_(layout.pointerMaps_), encoding_(layout.encoding_) {}

std::unique_ptr<TLeafPageReader> TLeafPageReader::Twin() const {
    std::unique_ptr<QIODevice> device;
    if (const auto* file = qobject_cast<const QFile*>(&file_)) {
        auto again = std::make_unique<QFile>(file->fileName());
        if (!again->open(QIODevice::ReadOnly | QIODevice::Unbuffered) ||
            again->size() != file->size())
            return nullptr;
        device = std::move(again);
    } else if (const auto* buffer = qobject_cast<const QBuffer*>(&file_)) {
        auto again = std::make_unique<QBuffer>();
        again->setData(buffer->data());
        again->open(QIODevice::ReadOnly);
        device = std::move(again);
    } else {
        return nullptr;
    }
    return std::unique_ptr<TLeafPageReader>(new TLeafPageReader(std::move(device), *this));
}

bool TLeafPageReader::ReadHeader() {
    if (!file_.seek(0))
        return false;
    const QByteArray header = file_.read(kFileHeaderSize);
    if (header.size() != kFileHeaderSize || std::memcmp(header.constData(), kMagic, 16) != 0)
        return false;
    const auto* bytes = reinterpret_cast<const uchar*>(header.constData());
    const quint32 size = BigEndian(bytes + 16, 2);
    const int pageSize = size == 1 ? kLargestPage : int(size);
    const int reserved = bytes[20];
    // The payload fractions are fixed by the format: other values mean the
    // header is not what it seems.
    if (pageSize < kSmallestPage || pageSize > kLargestPage || (pageSize & (pageSize - 1)) != 0 ||
        pageSize - reserved < 480 || bytes[21] != 64 || bytes[22] != 32 || bytes[23] != 32)
        return false;
    pageSize_ = pageSize;
    usable_ = pageSize - reserved;
    pageCount_ = quint32(std::min<qint64>(file_.size() / pageSize, 0xffffffffLL));
    // The size the header gives is kept up to date by every commit that
    // also stamps the version beside it; a file shorter than that was cut.
    const quint32 declared = BigEndian(bytes + 28, 4);
    if (declared > pageCount_ && BigEndian(bytes + 24, 4) == BigEndian(bytes + 92, 4))
        declaredPageCount_ = declared;
    firstFreeTrunk_ = BigEndian(bytes + 32, 4);
    pointerMaps_ = BigEndian(bytes + 52, 4) != 0;
    const quint32 encoding = BigEndian(bytes + 56, 4);
    encoding_ = encoding == 2   ? TEncoding::Utf16Le
                : encoding == 3 ? TEncoding::Utf16Be
                                : TEncoding::Utf8;
    headerReadable_ = true;
    return true;
}

// The page size under which the most bytes of the file read whole as
// b-tree pages; a larger size that reads as well only skips pages, so the smallest
// of those that come close wins.
void TLeafPageReader::GuessPageSize() {
    const qint64 fileSize = file_.size();
    struct Reading {
        int size;
        qint64 covered;
    };
    QList<Reading> readings;
    qint64 best = 0;
    for (int size = kSmallestPage; size <= kLargestPage; size *= 2) {
        pageSize_ = usable_ = size;
        pageCount_ = quint32(std::min<qint64>(fileSize / size, 0xffffffffLL));
        const quint32 last = quint32(std::min<qint64>(pageCount_, kGuessFromBytes / size));
        qint64 readable = 0;
        for (quint32 page = 2; page <= last; ++page) {
            const std::optional<TTreePage> read = ReadTreePage(page, TReading::Kinds);
            readable += read && read->Gaps.isEmpty() ? 1 : 0;
        }
        readings.append({size, readable * size});
        best = std::max(best, readable * size);
    }
    int chosen = 4096;
    for (const Reading& reading : readings) {
        if (best > 0 && reading.covered * 10 >= best * 9) {
            chosen = reading.size;
            break;
        }
    }
    pageSize_ = usable_ = chosen;
    pageCount_ = quint32(std::min<qint64>(fileSize / chosen, 0xffffffffLL));
}

// A page asked for right after the one before it is read with the pages
// that follow it, as a walk over the whole file asks for them.
bool TLeafPageReader::ReadPage(quint32 page, QByteArray& into) {
    into.resize(pageSize_);
    if (!ValidPage(page))
        return false;
    const qint64 at = qint64(page - 1) * pageSize_;
    const bool inAhead = at >= aheadFrom_ && at + pageSize_ <= aheadFrom_ + ahead_.size();
    if (!inAhead) {
        const qint64 wanted = at == lastAt_ + pageSize_ ? kReadAheadBytes : pageSize_;
        ahead_.resize(std::max<qint64>(wanted, pageSize_));
        const qint64 read = file_.seek(at) ? file_.read(ahead_.data(), ahead_.size()) : -1;
        ahead_.resize(std::max<qint64>(read, 0));
        aheadFrom_ = at;
    }
    lastAt_ = at;
    if (at + pageSize_ > aheadFrom_ + ahead_.size())
        return false;
    std::memcpy(into.data(), ahead_.constData() + (at - aheadFrom_), pageSize_);
    return true;
}

QList<quint32> TLeafPageReader::FreePages() {
    QList<quint32> pages;
    if (!headerReadable_)
        return pages;
    QSet<quint32> trunks;
    const qint64 mostLeaves = usable_ / 4 - 2;
    for (quint32 trunk = firstFreeTrunk_; ValidPage(trunk) && !trunks.contains(trunk);) {
        QByteArray bytes;
        if (!ReadPage(trunk, bytes))
            break;
        trunks.insert(trunk);
        pages.append(trunk);
        const auto* data = reinterpret_cast<const uchar*>(bytes.constData());
        const quint32 leaves = BigEndian(data + 4, 4);
        if (leaves > mostLeaves)
            break;
        for (quint32 i = 0; i < leaves; ++i) {
            const quint32 leaf = BigEndian(data + 8 + 4 * i, 4);
            if (ValidPage(leaf))
                pages.append(leaf);
        }
        trunk = BigEndian(data, 4);
    }
    return pages;
}

QList<quint32> TLeafPageReader::LayoutPages() const {
    QList<quint32> pages;
    const quint32 locking = quint32(kLockingBytesAt / pageSize_ + 1);
    if (locking <= pageCount_)
        pages.append(locking);
    if (!pointerMaps_)
        return pages;
    const quint32 perMap = quint32(usable_ / 5 + 1);
    for (quint64 map = 2; map <= pageCount_; map += perMap)
        pages.append(quint32(map) == locking ? quint32(map + 1) : quint32(map));
    return pages;
}

// Follows an overflow chain for `bytes` more payload bytes, appending them
// to payload when one is given: the pages, or nullopt when a page number is
// out of the file or a page comes twice. As SQLite reads it, the chain ends
// with the page that holds the payload's last byte, whatever that page's
// pointer says.
std::optional<QList<quint32>> TLeafPageReader::OverflowChain(quint32 first, qint64 bytes,
                                                             QByteArray* payload) {
    const qint64 perPage = usable_ - 4;
    const qint64 needed = (bytes + perPage - 1) / perPage;
    if (needed > qint64(pageCount_))
        return std::nullopt;
    QList<quint32> chain;
    QSet<quint32> seen;
    quint32 page = first;
    for (qint64 i = 0; i < needed; ++i) {
        if (page < 2 || seen.contains(page))
            return std::nullopt;
        seen.insert(page);
        if (!ReadPage(page, overflowPage_))
            return std::nullopt;
        const qint64 taken = std::min(perPage, bytes);
        if (payload)
            payload->append(overflowPage_.constData() + 4, taken);
        bytes -= taken;
        chain.append(page);
        page = BigEndian(reinterpret_cast<const uchar*>(overflowPage_.constData()), 4);
    }
    return chain;
}

void TRowShape::Add(const std::vector<quint8>& kinds) {
    const int count = int(kinds.size());
    FewestValues = Rows == 0 ? count : std::min(FewestValues, count);
    MostValues = Rows == 0 ? count : std::max(MostValues, count);
    ++Rows;
    if (Kinds.size() < count)
        Kinds.resize(count, 0);
    quint8* into = Kinds.data();
    for (int i = 0; i < count; ++i)
        into[i] |= kinds[i];
}

void TRowShape::Merge(const TRowShape& other) {
    if (other.Rows == 0)
        return;
    FewestValues = Rows == 0 ? other.FewestValues : std::min(FewestValues, other.FewestValues);
    MostValues = Rows == 0 ? other.MostValues : std::max(MostValues, other.MostValues);
    Rows += other.Rows;
    if (Kinds.size() < other.Kinds.size())
        Kinds.resize(other.Kinds.size(), 0);
    for (qsizetype i = 0; i < other.Kinds.size(); ++i)
        Kinds[i] |= other.Kinds[i];
}

// Calls take(kind, serial type, stored bytes) for each value of a record
// in turn: false when the record does not read whole, some values taken.
template <typename Take>
bool TLeafPageReader::ReadRecord(QByteArrayView payload, Take&& take) const {
    using TKind = TStoredValue::TKind;
    const auto* begin = reinterpret_cast<const uchar*>(payload.data());
    const uchar* end = begin + payload.size();
    const uchar* at = begin;
    quint64 headerSize = 0;
    if (!ReadVarint(at, end, headerSize) || headerSize < quint64(at - begin) ||
        headerSize > quint64(payload.size()))
        return false;
    const uchar* headerEnd = begin + headerSize;
    const uchar* body = headerEnd;
    while (at < headerEnd) {
        quint64 type = 0;
        if (!ReadVarint(at, headerEnd, type))
            return false;
        const std::optional<quint64> size = ContentSize(type);
        if (!size || *size > quint64(end - body))
            return false;
        const QByteArrayView bytes(body, qsizetype(*size));
        TKind kind = TKind::Null;
        if ((type >= 1 && type <= 6) || type == 8 || type == 9) {
            kind = TKind::Integer;
        } else if (type == 7) {
            kind = TKind::Real;
        } else if (type >= 12 && type % 2 == 0) {
            kind = TKind::Blob;
        } else if (type >= 12) {
            // Text that is no UTF-8 was not written by SQLite's callers:
            // the bytes are damaged.
            if (encoding_ == TEncoding::Utf8 ? !bytes.isValidUtf8() : bytes.size() % 2 != 0)
                return false;
            kind = TKind::Text;
        }
        take(kind, type, bytes);
        body += *size;
    }
    return body == end;
}

// Kept bytes are copies, or point into the payload when it outlives the
// values.
bool TLeafPageReader::DecodeRecord(QByteArrayView payload, QList<TStoredValue>& values,
                                   bool intoPayload) const {
    using TKind = TStoredValue::TKind;
    // Each type takes a byte at least; a damaged header may claim any size.
    values.reserve(std::min<qsizetype>(ClaimedHeaderSize(payload), kMostColumns));
    // The values a recycled row already holds are overwritten in place: a
    // table's rows hold the same number of values.
    qsizetype count = 0;
    const auto take = [&](TKind kind, quint64 type, QByteArrayView bytes) {
        if (count == values.size())
            values.emplaceBack();
        TStoredValue& value = values.data()[count++];
        value.Kind = kind;
        value.Integer = 0;
        value.Real = 0;
        if (kind != TKind::Text && kind != TKind::Blob)
            value.Bytes.clear();
        const auto* body = reinterpret_cast<const uchar*>(bytes.data());
        if (kind == TKind::Integer) {
            value.Integer = StoredInteger(quint32(type), body);
        } else if (kind == TKind::Real) {
            value.Real = StoredReal(body);
        } else if (kind == TKind::Text && encoding_ != TEncoding::Utf8) {
            QString text(bytes.size() / 2, Qt::Uninitialized);
            for (qsizetype i = 0; i < text.size(); ++i) {
                const auto high = uchar(bytes[2 * i + (encoding_ == TEncoding::Utf16Le)]);
                const auto low = uchar(bytes[2 * i + (encoding_ == TEncoding::Utf16Be)]);
                text[i] = QChar(char16_t(high << 8 | low));
            }
            value.Bytes = text.toUtf8();
        } else if (kind == TKind::Text || kind == TKind::Blob) {
            value.Bytes = intoPayload ? QByteArray::fromRawData(bytes.data(), bytes.size())
                                      : bytes.toByteArray();
        }
    };
    const bool whole = ReadRecord(payload, take);
    values.resize(count);
    return whole;
}

// Into fields, emptied first, where each value lies in the payload: false
// when the record does not read whole.
bool TLeafPageReader::DecodeFields(QByteArrayView payload, QList<TStoredField>& fields) const {
    // Each type takes a byte at least; a damaged header may claim any size.
    // The room is made once and filled in place: appending field by field
    // costs more than reading the field.
    fields.resize(std::min<qsizetype>(ClaimedHeaderSize(payload), kMostColumns));
    TStoredField* into = fields.data();
    qsizetype count = 0;
    // A payload is at most kLongestPayload bytes: a serial type fits in 32
    // bits.
    const bool whole =
        ReadRecord(payload, [&](TStoredValue::TKind, quint64 type, QByteArrayView bytes) {
            if (count == fields.size()) {
                fields.emplaceBack();
                into = fields.data();
            }
            into[count++] = {quint32(type), quint32(bytes.data() - payload.data())};
        });
    fields.resize(count);
    return whole;
}

void TLeafPageReader::Recycle(QList<TStoredRow>& rows) {
    if (spareRows_.isEmpty()) {
        spareRows_.swap(rows);
        return;
    }
    for (TStoredRow& row : rows)
        spareRows_.append(std::move(row));
    rows.clear();
}

TStoredRow TLeafPageReader::SpareRow() {
    return spareRows_.isEmpty() ? TStoredRow() : spareRows_.takeLast();
}

// The kinds of a record's values into rowKinds_, every value checked.
bool TLeafPageReader::ReadKinds(QByteArrayView payload) {
    rowKinds_.clear();
    return ReadRecord(payload, [&](TStoredValue::TKind kind, quint64, QByteArrayView) {
        rowKinds_.push_back(quint8(kind));
    });
}

// The row's values, or where they lie, as reading asks; only its kinds
// into rowKinds_ for a page's shape.
bool TLeafPageReader::DecodeRow(TReading reading, QByteArrayView payload, TStoredRow& row) {
    switch (reading) {
    case TReading::Kinds:
        return ReadKinds(payload);
    case TReading::Fields:
        row.Values.clear();
        return DecodeFields(payload, row.Fields);
    case TReading::Values:
    case TReading::Entries:
        break;
    }
    row.Fields.clear();
    return DecodeRecord(payload, row.Values, true);
}

std::optional<TTreePage> TLeafPageReader::ReadTreePage(quint32 page, TReading reading) {
    return ReadTreePage(page, reading, treePage_);
}

std::optional<TTreePage> TLeafPageReader::ReadTreePage(quint32 page, TReading reading,
                                                       QByteArray& bytes) {
    if (!ReadPage(page, bytes))
        return std::nullopt;
    return ReadTreePage(page, reading, reinterpret_cast<const uchar*>(bytes.constData()));
}

std::optional<TTreePage> TLeafPageReader::ReadTreePage(quint32 page, TReading reading,
                                                       const uchar* bytes) {
    const std::optional<TPageLayout> layout = LayoutOf(page, bytes);
    if (!layout)
        return std::nullopt;
    TTreePage result;
    result.Kind = layout->Type == kTableInteriorType ? TPageKind::TableInterior
                  : layout->Type == kTableLeafType   ? TPageKind::TableLeaf
                  : layout->Type == kIndexLeafType   ? TPageKind::IndexLeaf
                                                     : TPageKind::IndexInterior;
    if (ReadCells(*layout, reading, result, nullptr))
        return result;
    if (layout->Type != kTableLeafType)
        return std::nullopt;
    // A records leaf keeps the rows whose cells read whole: a damaged cell,
    // or a write cut off part way, costs only the rows it held.
    const std::optional<std::vector<int>> plan = CellPlan(*layout);
    if (!plan || std::all_of(plan->cbegin(), plan->cend(), [](int cell) { return cell < 0; }))
        return std::nullopt;
    Recycle(result.Rows);
    result = TTreePage();
    if (!ReadCells(*layout, reading, result, &*plan))
        return std::nullopt;
    return result;
}

std::optional<TLeafPageReader::TPageLayout> TLeafPageReader::LayoutOf(quint32 page,
                                                                      const uchar* bytes) const {
    TPageLayout layout;
    layout.Page = page;
    layout.Data = bytes;
    layout.Start = page == 1 ? kFileHeaderSize : 0;
    if (layout.Start + 12 > usable_)
        return std::nullopt;
    layout.Type = layout.Data[layout.Start];
    const bool interior = layout.Type == kIndexInteriorType || layout.Type == kTableInteriorType;
    if (!interior && layout.Type != kIndexLeafType && layout.Type != kTableLeafType)
        return std::nullopt;
    layout.Cells = int(BigEndian(layout.Data + layout.Start + 3, 2));
    const quint32 storedStart = BigEndian(layout.Data + layout.Start + 5, 2);
    layout.ContentStart = storedStart == 0 ? kLargestPage : storedStart;
    layout.Pointers = layout.Start + (interior ? 12 : 8);
    if (layout.Pointers + 2 * layout.Cells > usable_ ||
        layout.ContentStart < layout.Pointers + 2 * layout.Cells || layout.ContentStart > usable_)
        return std::nullopt;
    return layout;
}

bool TLeafPageReader::ReadCell(const TPageLayout& layout, int index, TCell& cell) const {
    const uchar* usableEnd = layout.Data + usable_;
    const quint32 offset = BigEndian(layout.Data + layout.Pointers + 2 * index, 2);
    if (offset < layout.ContentStart || offset >= quint32(usable_))
        return false;
    const uchar* at = layout.Data + offset;
    cell.Start = at;
    if (layout.Type == kIndexInteriorType || layout.Type == kTableInteriorType) {
        if (usableEnd - at < 4)
            return false;
        cell.Child = BigEndian(at, 4);
        at += 4;
    }
    if (!ReadVarint(at, usableEnd, cell.Size))
        return false;
    // A table's interior cell holds a key, no payload.
    if (layout.Type == kTableInteriorType)
        return true;
    if (layout.Type == kTableLeafType && !ReadVarint(at, usableEnd, cell.RowId))
        return false;
    cell.At = at;
    if (cell.Size > kLongestPayload || cell.Size > quint64(pageCount_) * quint64(usable_))
        return false;
    cell.Local = LocalPayload(cell.Size, usable_, layout.Type == kTableLeafType);
    const bool overflows = cell.Overflows();
    if (usableEnd - at < cell.Local + (overflows ? 4 : 0))
        return false;
    cell.FirstOverflow = overflows ? BigEndian(at + cell.Local, 4) : 0;
    return true;
}

bool TLeafPageReader::ReadCells(const TPageLayout& layout, TReading reading, TTreePage& result,
                                const std::vector<int>* plan) {
    const bool entries = reading == TReading::Entries;
    const quint8 type = layout.Type;
    const quint32 page = layout.Page;
    QSet<quint32> children;
    const auto addChild = [&](quint32 child, std::optional<qint64> upTo) {
        // A child in the part of the file that was cut off is a page that
        // does not read, not a sign that this page is damaged.
        if (child < 2 || child > std::max(pageCount_, declaredPageCount_) || child == page ||
            children.contains(child))
            return false;
        children.insert(child);
        result.Children.append({child, upTo});
        return true;
    };
    if (type == kTableLeafType)
        result.Rows.reserve(layout.Cells);
    std::optional<qint64> lastKey;
    const int steps = plan ? int(plan->size()) : layout.Cells;
    for (int step = 0; step < steps; ++step) {
        const int i = plan ? (*plan)[std::size_t(step)] : step;
        if (i < 0) {
            // A gap is open until a cell is read after it.
            if (result.Gaps.isEmpty() || result.Gaps.last().Before)
                result.Gaps.append({lastKey, std::nullopt});
            continue;
        }
        TCell cell;
        if (!ReadCell(layout, i, cell))
            return false;
        if (type == kTableInteriorType) {
            const auto key = static_cast<qint64>(cell.Size);
            if ((lastKey && key <= *lastKey) || !addChild(cell.Child, key))
                return false;
            lastKey = key;
            continue;
        }
        const uchar* at = cell.At;
        const qint64 local = cell.Local;
        const bool overflows = cell.Overflows();
        if (type == kIndexInteriorType && !addChild(cell.Child, std::nullopt))
            return false;
        if (type != kTableLeafType) {
            QByteArray entry;
            if (entries)
                entry = QByteArray(reinterpret_cast<const char*>(at), local);
            bool whole = true;
            if (overflows) {
                const auto chain = OverflowChain(cell.FirstOverflow, qint64(cell.Size) - local,
                                                 entries ? &entry : nullptr);
                whole = chain.has_value();
                if (chain)
                    result.OverflowPages += *chain;
            }
            if (entries && whole) {
                if (QList<TStoredValue> values; DecodeRecord(entry, values))
                    result.Entries.append(std::move(values));
            }
            continue;
        }
        const auto id = static_cast<qint64>(cell.RowId);
        if (lastKey && id <= *lastKey)
            return false;
        lastKey = id;
        if (!result.Gaps.isEmpty() && !result.Gaps.last().Before)
            result.Gaps.last().Before = id;
        // Values are read from the row's own copy of its payload, which
        // they point into; kinds alone, and fields, where the payload lies
        // on the page, unless it spills over.
        const bool keep = reading != TReading::Kinds;
        TStoredRow row = keep ? SpareRow() : TStoredRow();
        row.RowId = id;
        if (reading == TReading::Fields && !overflows) {
            row.Storage = QByteArray::fromRawData(reinterpret_cast<const char*>(at), local);
            if (!DecodeFields(row.Storage, row.Fields))
                return false;
            row.Values.clear();
            result.Rows.append(std::move(row));
            continue;
        }
        // Emptied, a spare row's bytes keep their room.
        QByteArray storage = std::move(row.Storage);
        storage.resize(0);
        QByteArrayView payload(at, local);
        std::optional<QList<quint32>> chain;
        if (overflows || keep) {
            storage.append(payload);
            if (overflows) {
                chain = OverflowChain(cell.FirstOverflow, qint64(cell.Size) - local, &storage);
                if (!chain) {
                    result.BrokenRows.append(id);
                    continue;
                }
            }
            payload = storage;
        }
        if (!DecodeRow(reading, payload, row)) {
            // A record that spills over may be damaged in its chain alone.
            if (!overflows)
                return false;
            result.BrokenRows.append(id);
            continue;
        }
        if (chain)
            result.OverflowPages += *chain;
        if (keep)
            row.Storage = std::move(storage);
        else
            result.Shape.Add(rowKinds_);
        result.Rows.append(std::move(row));
    }
    const bool interior = type == kIndexInteriorType || type == kTableInteriorType;
    return !interior || addChild(BigEndian(layout.Data + layout.Start + 8, 4), std::nullopt);
}

// Of a records leaf that does not read whole, the order to read its cells
// in, each cell left out marked kLeftOut where it lay: the cells that do not
// read, those a torn write may have cut, and the cell before damage that may
// have begun in it. Damage such as a torn write, a spoilt cell or a run of
// spoilt bytes lies in one stretch of the page; the cells before and after
// it are whole. nullopt, so that nothing of the page is taken, where the
// cells that do not read lie apart, whole cells overlap, or their row ids do
// not rise: damage all over the page may have changed the values of cells
// that still read. The ids may rise in the order of the cells' places on
// the page rather than of their pointers, as where pointers were swapped:
// the cells are read in that order. Where all but a cell or two rise, those
// are left out: a row id spoilt, or a pointer moved to a neighbour.
std::optional<std::vector<int>> TLeafPageReader::CellPlan(const TPageLayout& layout) const {
    std::vector<TPlacedCell> placed;
    for (int i = 0; i < layout.Cells; ++i) {
        TCell cell;
        TPlacedCell at{i, BigEndian(layout.Data + layout.Pointers + 2 * i, 2)};
        // A spoilt pointer loses its own cell, whose bytes cannot be found.
        if (at.Start < layout.ContentStart || at.Start >= usable_)
            continue;
        at.Framed = ReadCell(layout, i, cell);
        at.End = at.Framed ? cell.At + cell.Local + (cell.Overflows() ? 4 : 0) - layout.Data
                           : at.Start + 1;
        at.RowId = static_cast<qint64>(cell.RowId);
        // A record that spills over is read with its chain, and only its own
        // row is lost where that does not read.
        at.Whole =
            at.Framed &&
            (cell.Overflows() ||
             (ReadRecord(QByteArrayView(cell.At, cell.Local),
                         [](TStoredValue::TKind, quint64, QByteArrayView) {}) &&
              !MayBeTorn(layout.Data, layout.Data + usable_, cell.Start, cell.At + cell.Local)));
        placed.push_back(at);
    }
    std::sort(placed.begin(), placed.end(),
              [](const TPlacedCell& a, const TPlacedCell& b) { return a.Start < b.Start; });
    if (!MarkDamage(layout, placed))
        return std::nullopt;
    for (std::size_t i = 0; i + 1 < placed.size(); ++i) {
        if (placed[i].Whole && placed[i + 1].Whole && placed[i].End > placed[i + 1].Start)
            return std::nullopt;
    }
    const auto rising = [](const std::vector<TPlacedCell>& cells) {
        std::optional<qint64> lastKey;
        for (const TPlacedCell& cell : cells) {
            if (!cell.Whole)
                continue;
            if (lastKey && cell.RowId <= *lastKey)
                return false;
            lastKey = cell.RowId;
        }
        return true;
    };
    const auto byIndex = [](const TPlacedCell& a, const TPlacedCell& b) {
        return a.Index < b.Index;
    };
    std::vector<int> plan;
    // Every cell has its place, so that a cell left out lies between the
    // rows read around it.
    if (int(placed.size()) == layout.Cells) {
        if (!rising(placed))
            std::reverse(placed.begin(), placed.end());
        std::vector<TPlacedCell> inOrder = placed;
        std::sort(inOrder.begin(), inOrder.end(), byIndex);
        if (rising(placed) && !rising(inOrder)) {
            for (const TPlacedCell& cell : placed)
                plan.push_back(cell.Whole ? cell.Index : kLeftOut);
            return plan;
        }
    }
    std::sort(placed.begin(), placed.end(), byIndex);
    if (!rising(placed) && !LeaveOutOfOrder(placed))
        return std::nullopt;
    plan.assign(std::size_t(layout.Cells), kLeftOut);
    for (const TPlacedCell& cell : placed) {
        if (cell.Whole)
            plan[std::size_t(cell.Index)] = cell.Index;
    }
    return plan;
}

// Marks the cells, in the order of their places, that damage in one
// stretch may have reached: false where the cells that do not read lie
// apart.
bool TLeafPageReader::MarkDamage(const TPageLayout& layout,
                                 std::vector<TPlacedCell>& placed) const {
    const auto firstBad = std::find_if(placed.begin(), placed.end(),
                                       [](const TPlacedCell& cell) { return !cell.Whole; });
    if (firstBad == placed.end())
        return true;
    const auto lastBad = std::find_if(placed.rbegin(), placed.rend(),
                                      [](const TPlacedCell& cell) { return !cell.Whole; });
    if (std::any_of(firstBad, lastBad.base(), [](const TPlacedCell& cell) { return cell.Whole; }))
        return false;
    if (firstBad == placed.begin())
        return true;
    // Damage that began before the first cell that does not read has left
    // that cell's framing spoilt, or not ending where the next cell, or
    // free space, begins. The zeros of a torn write begin at a sector's
    // edge: one after the cell before leaves that cell whole.
    const auto next = std::next(firstBad);
    const qint64 nextStart = next == placed.end() ? usable_ : next->Start;
    const bool framed =
        firstBad->Framed && firstBad->End <= nextStart &&
        (nextStart - firstBad->End <= kMostFragment || FreeBlockAt(layout, firstBad->End));
    const auto before = std::prev(firstBad);
    bool tornAfter = false;
    for (qint64 edge = (before->End + kSector - 1) / kSector * kSector;
         !tornAfter && edge <= firstBad->Start && edge < usable_; edge += kSector)
        tornAfter = ZeroSector(layout.Data + edge, layout.Data + usable_);
    if (!framed && !tornAfter)
        before->Whole = false;
    return true;
}

// Leaves out, of whole cells in the order of their pointers whose row ids
// do not rise, each cell without which they would: false when there is no
// such cell.
bool TLeafPageReader::LeaveOutOfOrder(std::vector<TPlacedCell>& cells) {
    std::vector<TPlacedCell*> whole;
    for (TPlacedCell& cell : cells) {
        if (cell.Whole)
            whole.push_back(&cell);
    }
    const std::size_t count = whole.size();
    if (count == 0)
        return false;
    const auto below = [&](std::size_t a, std::size_t b) {
        return whole[a]->RowId < whole[b]->RowId;
    };
    // The ids rise up to each cell, and from each cell on.
    std::vector<bool> risesTo(count + 1, true);
    std::vector<bool> risesFrom(count + 1, true);
    for (std::size_t i = 1; i < count; ++i)
        risesTo[i + 1] = risesTo[i] && below(i - 1, i);
    for (std::size_t i = count - 1; i-- > 0;)
        risesFrom[i] = risesFrom[i + 1] && below(i, i + 1);
    std::vector<std::size_t> outOfOrder;
    for (std::size_t i = 0; i < count; ++i) {
        if (risesTo[i] && risesFrom[i + 1] && (i == 0 || i + 1 == count || below(i - 1, i + 1)))
            outOfOrder.push_back(i);
    }
    for (const std::size_t i : outOfOrder)
        whole[i]->Whole = false;
    return !outOfOrder.empty();
}

// A block of the page's free space, as the chain of free blocks from its
// header gives them, begins at offset.
bool TLeafPageReader::FreeBlockAt(const TPageLayout& layout, qint64 offset) const {
    quint32 block = BigEndian(layout.Data + layout.Start + 1, 2);
    // Each block is four bytes at least and comes after the one before.
    for (quint32 before = 0; block > before && block + 4 <= quint32(usable_);) {
        if (block == offset)
            return true;
        before = block;
        block = BigEndian(layout.Data + block, 2);
    }
    return false;
}

} // namespace kx::db
