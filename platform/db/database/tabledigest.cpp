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

// The way a digest is taken, named in its first byte: numbers as their
// eight bytes, texts and blobs after their length (seven bits a byte, low
// first), each after its type, into BLAKE2b in two lanes of alternate
// stretches: no number turned into text, and a hash that keeps up with the
// reading of the rows.
constexpr char kValuesAsStored = 2;

// Rows are gathered into a stretch of about this many bytes, which is
// hashed beside the reading of the next one.
constexpr qsizetype kStretchBytes = 1 << 20;
// Two hashes keep up with the reading of the rows.
constexpr int kLanes = 2;

template <typename Number> void AppendLittleEndian(QByteArray& bytes, Number value) {
    const Number stored = qToLittleEndian(value);
    bytes.append(reinterpret_cast<const char*>(&stored), sizeof stored);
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
// next is read. The stretches go to the lanes in turn, each lane hashing
// its own in order, and the digest is the hash of the lanes' hashes.
class TStretchHash {
public:
    TStretchHash() {
        for (int lane = 0; lane < kLanes; ++lane)
            lanes_.push_back(std::make_unique<TLane>());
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
        QCryptographicHash whole(kAlgorithm);
        for (const std::unique_ptr<TLane>& lane : lanes_)
            whole.addData(lane->hash.result());
        return whole.result();
    }

private:
    static constexpr QCryptographicHash::Algorithm kAlgorithm = QCryptographicHash::Blake2b_256;
    struct TLane {
        void Wait() {
            if (hashing.valid())
                hashing.get();
        }
        QCryptographicHash hash{kAlgorithm};
        std::future<void> hashing;
    };
    void Wait() {
        for (const std::unique_ptr<TLane>& lane : lanes_)
            lane->Wait();
    }

    std::vector<std::unique_ptr<TLane>> lanes_;
    std::size_t next_ = 0;
};

} // namespace

QByteArray TableDigest(TDatabase& database, const QString& tableName) {
    sqlite3* db = database.Handle();
    const QByteArray sql = QStringLiteral("SELECT rowid, * FROM %1 ORDER BY rowid")
                               .arg(SqlQuotedName(tableName))
                               .toUtf8();
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db, sql.constData(), -1, &raw, nullptr) != SQLITE_OK) {
        sqlite3_finalize(raw);
        return {};
    }
    const std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> statement(raw, sqlite3_finalize);
    TStretchHash hash;
    const int columns = sqlite3_column_count(raw);
    QByteArray stretch;
    stretch.reserve(kStretchBytes + kStretchBytes / 4);
    int rc = sqlite3_step(raw);
    for (; rc == SQLITE_ROW; rc = sqlite3_step(raw)) {
        for (int column = 0; column < columns; ++column)
            AppendAsStored(stretch, raw, column);
        if (stretch.size() >= kStretchBytes) {
            hash.Add(std::exchange(stretch, QByteArray()));
            stretch.reserve(kStretchBytes + kStretchBytes / 4);
        }
    }
    hash.Add(std::move(stretch));
    if (rc != SQLITE_DONE)
        return {};
    return kValuesAsStored + hash.Result();
}

} // namespace kx::db
