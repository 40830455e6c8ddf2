#include "platform/db/database/tabledigest.h"

#include "platform/db/database/database.h"
#include "platform/db/sql/sqlquote.h"

#include <QCryptographicHash>
#include <QtEndian>

#include <sqlite3.h>

#include <array>
#include <bit>
#include <cstring>
#include <memory>

namespace kx::db {
namespace {

// The way a digest is taken, named in its first byte: numbers as their
// eight bytes, texts and blobs after their length (seven bits a byte, low
// first), each after its type, into BLAKE2b in two lanes of alternate
// stretches of rows: no number turned into text. The lanes are kept so
// that the digests records already hold still compare.
constexpr char kValuesAsStored = 2;

// A lane takes rows until it has had this many bytes, then the other one.
constexpr qsizetype kStretchBytes = 1 << 20;
constexpr int kLanes = 2;

// Values no longer than this go into the hash with their type and length
// in one piece; longer ones are hashed where SQLite holds them.
constexpr int kGatheredValueBytes = 64;

// The hash fed value by value straight from the statement's row: the only
// bytes copied are a value's type and length, and short values with them,
// gathered into a small block so that each call to the hash takes many.
class TRowHash {
public:
    void AddValue(sqlite3_stmt* row, int column) {
        if (gathered_ > kBlockBytes - kMostGatheredPerValue)
            Flush();
        const int type = sqlite3_column_type(row, column);
        Gather(char(type));
        switch (type) {
        case SQLITE_INTEGER:
            GatherLittleEndian(qint64(sqlite3_column_int64(row, column)));
            return;
        case SQLITE_FLOAT:
            GatherLittleEndian(std::bit_cast<quint64>(sqlite3_column_double(row, column)));
            return;
        case SQLITE_NULL:
            return;
        default: {
            const auto* value = static_cast<const char*>(sqlite3_column_blob(row, column));
            const int length = sqlite3_column_bytes(row, column);
            GatherLength(quint32(length));
            if (length <= kGatheredValueBytes) {
                Gather(value, length);
                return;
            }
            Flush();
            lanes_[lane_].addData(QByteArrayView(value, length));
            stretch_ += length;
        }
        }
    }

    // Rows go to a lane until it has had a stretch's bytes.
    void EndRow() {
        if (stretch_ + gathered_ < kStretchBytes)
            return;
        Flush();
        lane_ = (lane_ + 1) % kLanes;
        stretch_ = 0;
    }

    QByteArray Result() {
        Flush();
        QCryptographicHash whole(kAlgorithm);
        for (const QCryptographicHash& lane : lanes_)
            whole.addData(lane.resultView());
        return whole.result();
    }

private:
    static constexpr QCryptographicHash::Algorithm kAlgorithm = QCryptographicHash::Blake2b_256;
    static constexpr int kBlockBytes = 4096;
    // A value's type, its length in up to five bytes and its gathered bytes.
    static constexpr int kMostGatheredPerValue = 1 + 5 + kGatheredValueBytes;

    void Gather(char byte) { block_[gathered_++] = byte; }
    // An empty value may have no bytes at all.
    void Gather(const char* bytes, int length) {
        if (length > 0)
            std::memcpy(block_.data() + gathered_, bytes, std::size_t(length));
        gathered_ += length;
    }
    template <typename Number> void GatherLittleEndian(Number value) {
        const Number stored = qToLittleEndian(value);
        Gather(reinterpret_cast<const char*>(&stored), int(sizeof stored));
    }
    void GatherLength(quint32 length) {
        for (; length >= 0x80; length >>= 7)
            Gather(char((length & 0x7f) | 0x80));
        Gather(char(length));
    }
    void Flush() {
        lanes_[lane_].addData(QByteArrayView(block_.data(), gathered_));
        stretch_ += gathered_;
        gathered_ = 0;
    }

    std::array<QCryptographicHash, kLanes> lanes_{QCryptographicHash(kAlgorithm),
                                                  QCryptographicHash(kAlgorithm)};
    int lane_ = 0;
    qsizetype stretch_ = 0;
    std::array<char, kBlockBytes> block_;
    int gathered_ = 0;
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
    TRowHash hash;
    const int columns = sqlite3_column_count(raw);
    int rc = sqlite3_step(raw);
    for (; rc == SQLITE_ROW; rc = sqlite3_step(raw)) {
        for (int column = 0; column < columns; ++column)
            hash.AddValue(raw, column);
        hash.EndRow();
    }
    if (rc != SQLITE_DONE)
        return {};
    return kValuesAsStored + hash.Result();
}

} // namespace kx::db
