#include "platform/db/database/tabledigest.h"

#include "platform/db/database/database.h"
#include "platform/db/sql/sqlquote.h"

#include <QCryptographicHash>
#include <QtEndian>

#include <sqlite3.h>

#include <bit>
#include <future>
#include <memory>
#include <utility>
#include <vector>

namespace kx::db {
namespace {

// The ways a digest has been taken; a digest names its way in its first
// byte, except those of the first way, which records kept by earlier
// versions carry as the bare SHA-256 result.
enum class TDigestWay : char {
    // Each value as SQLite gives its text (numbers too), after its type
    // and its length in eight bytes, into SHA-256.
    ValuesAsText = 1,
    // Numbers as their eight bytes, texts and blobs after their length
    // (seven bits a byte, low first), each after its type, into BLAKE2b in
    // two lanes of alternate stretches: no number turned into text, fewer
    // bytes, and a hash several times as fast as Qt's SHA-256.
    ValuesAsStored = 2,
};
constexpr qsizetype kFirstWayBytes = 32;

// Rows are gathered into a stretch of about this many bytes, which is
// hashed beside the reading of the next one.
constexpr qsizetype kStretchBytes = 1 << 20;
// Two hashes of the second way keep up with the reading of the rows.
constexpr int kStoredWayLanes = 2;

template <typename Number> void AppendLittleEndian(QByteArray& bytes, Number value) {
    const Number stored = qToLittleEndian(value);
    bytes.append(reinterpret_cast<const char*>(&stored), sizeof stored);
}

void AppendAsText(QByteArray& bytes, sqlite3_stmt* row, int column) {
    const char type = char(sqlite3_column_type(row, column));
    const auto* value = static_cast<const char*>(sqlite3_column_blob(row, column));
    const int length = sqlite3_column_bytes(row, column);
    bytes.append(type);
    const qint64 size = qToBigEndian(qint64(length));
    bytes.append(reinterpret_cast<const char*>(&size), sizeof size);
    bytes.append(value, length);
}

void AppendLength(QByteArray& bytes, quint32 length) {
    for (; length >= 0x80; length >>= 7)
        bytes.append(char((length & 0x7f) | 0x80));
    bytes.append(char(length));
}

void AppendAsStored(QByteArray& bytes, sqlite3_stmt* row, int column) {
    const int type = sqlite3_column_type(row, column);
    bytes.append(char(type));
    switch (type) {
    case SQLITE_INTEGER:
        AppendLittleEndian(bytes, qint64(sqlite3_column_int64(row, column)));
        return;
    case SQLITE_FLOAT:
        AppendLittleEndian(bytes, std::bit_cast<quint64>(sqlite3_column_double(row, column)));
        return;
    case SQLITE_NULL:
        return;
    default: {
        const auto* value = static_cast<const char*>(sqlite3_column_blob(row, column));
        const int length = sqlite3_column_bytes(row, column);
        AppendLength(bytes, quint32(length));
        bytes.append(value, length);
    }
    }
}

// The hash fed stretch by stretch, each on a thread of its own while the
// next is read. With more than one lane, the stretches go to the lanes in
// turn, each lane hashing its own in order, and the digest is the hash of
// the lanes' hashes.
class TStretchHash {
public:
    TStretchHash(QCryptographicHash::Algorithm algorithm, int lanes) : algorithm_(algorithm) {
        for (int lane = 0; lane < lanes; ++lane)
            lanes_.push_back(std::make_unique<TLane>(algorithm));
    }
    ~TStretchHash() { Wait(); }

    void Add(QByteArray stretch) {
        TLane& lane = *lanes_[next_++ % lanes_.size()];
        lane.Wait();
        lane.hashing = std::async(std::launch::async, [&lane, stretch = std::move(stretch)] {
            lane.hash.addData(stretch);
        });
    }
    QByteArray Result() {
        Wait();
        if (lanes_.size() == 1)
            return lanes_.front()->hash.result();
        QCryptographicHash whole(algorithm_);
        for (const std::unique_ptr<TLane>& lane : lanes_)
            whole.addData(lane->hash.result());
        return whole.result();
    }

private:
    struct TLane {
        explicit TLane(QCryptographicHash::Algorithm algorithm) : hash(algorithm) {}
        void Wait() {
            if (hashing.valid())
                hashing.get();
        }
        QCryptographicHash hash;
        std::future<void> hashing;
    };
    void Wait() {
        for (const std::unique_ptr<TLane>& lane : lanes_)
            lane->Wait();
    }

    QCryptographicHash::Algorithm algorithm_;
    std::vector<std::unique_ptr<TLane>> lanes_;
    std::size_t next_ = 0;
};

QByteArray Digest(sqlite3* db, const QString& tableName, TDigestWay way) {
    const QByteArray sql = QStringLiteral("SELECT rowid, * FROM %1 ORDER BY rowid")
                               .arg(SqlQuotedName(tableName))
                               .toUtf8();
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db, sql.constData(), -1, &raw, nullptr) != SQLITE_OK) {
        sqlite3_finalize(raw);
        return {};
    }
    const std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> statement(raw, sqlite3_finalize);
    const bool asText = way == TDigestWay::ValuesAsText;
    const auto append = asText ? AppendAsText : AppendAsStored;
    TStretchHash hash(asText ? QCryptographicHash::Sha256 : QCryptographicHash::Blake2b_256,
                      asText ? 1 : kStoredWayLanes);
    const int columns = sqlite3_column_count(raw);
    QByteArray stretch;
    stretch.reserve(kStretchBytes + kStretchBytes / 4);
    int rc = sqlite3_step(raw);
    for (; rc == SQLITE_ROW; rc = sqlite3_step(raw)) {
        for (int column = 0; column < columns; ++column)
            append(stretch, raw, column);
        if (stretch.size() >= kStretchBytes) {
            hash.Add(std::exchange(stretch, QByteArray()));
            stretch.reserve(kStretchBytes + kStretchBytes / 4);
        }
    }
    hash.Add(std::move(stretch));
    if (rc != SQLITE_DONE)
        return {};
    const QByteArray result = hash.Result();
    return asText ? result : char(way) + result;
}

} // namespace

QByteArray TableDigest(TDatabase& database, const QString& tableName) {
    return Digest(database.Handle(), tableName, TDigestWay::ValuesAsStored);
}

QByteArray TableDigestLike(TDatabase& database, const QString& tableName, const QByteArray& kept) {
    if (kept.size() == kFirstWayBytes)
        return Digest(database.Handle(), tableName, TDigestWay::ValuesAsText);
    if (kept.startsWith(char(TDigestWay::ValuesAsStored)))
        return TableDigest(database, tableName);
    return {};
}

} // namespace kx::db
