#include "platform/db/database/tablemaintenance.h"

#include "platform/db/database/connection.h"
#include "platform/db/database/database.h"
#include "platform/db/sql/dberrors.h"
#include "platform/db/sql/progresshook.h"
#include "platform/db/sql/sqlquote.h"
#include "platform/sys/files.h"

#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QtEndian>

#include <sqlite3.h>

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

namespace kx::db {
namespace {

using StatementGuard = std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)>;

StatementGuard Prepare(sqlite3* db, const QString& sql) {
    sqlite3_stmt* statement = nullptr;
    const QByteArray utf8 = sql.toUtf8();
    const int rc = sqlite3_prepare_v2(db, utf8.constData(), static_cast<int>(utf8.size()),
                                      &statement, nullptr);
    if (rc != SQLITE_OK)
        throw SqliteError(db, rc, sql);
    return StatementGuard(statement, sqlite3_finalize);
}

void Exec(sqlite3* db, const QString& sql) {
    const int rc = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        throw SqliteError(db, rc, sql);
}

bool IsDamage(int rc) {
    return (rc & 0xff) == SQLITE_CORRUPT;
}

bool IsBusyCode(int rc) {
    return (rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED;
}

} // namespace

QString BareTableName(const QString& tableName) {
    return tableName.endsWith(QLatin1String(".DB"), Qt::CaseInsensitive) ? tableName.chopped(3)
                                                                         : tableName;
}

QStringList SqlColumn(sqlite3* db, const QString& sql, const QString& argument) {
    StatementGuard statement = Prepare(db, sql);
    const QByteArray utf8 = argument.toUtf8();
    if (sqlite3_bind_parameter_count(statement.get()) > 0)
        sqlite3_bind_text(statement.get(), 1, utf8.constData(), static_cast<int>(utf8.size()),
                          SQLITE_STATIC);
    QStringList values;
    int rc = sqlite3_step(statement.get());
    while (rc == SQLITE_ROW) {
        values.append(QString::fromUtf8(sqlite3_column_text(statement.get(), 0)));
        rc = sqlite3_step(statement.get());
    }
    if (rc != SQLITE_DONE)
        throw SqliteError(db, rc, sql);
    return values;
}

QString QuotedColumnList(sqlite3* db, const QString& table) {
    QStringList names =
        SqlColumn(db, QStringLiteral("SELECT name FROM pragma_table_info(?) ORDER BY cid"), table);
    for (QString& name : names)
        name = SqlQuotedName(name);
    return names.join(u',');
}

QStringList TableNames(TDatabase& database, bool withExtensions) {
    QStringList names = SqlColumn(
        database.Handle(), QStringLiteral("SELECT name FROM sqlite_master WHERE type = "
                                          "'table' AND name NOT LIKE 'sqlite%' ORDER BY name"));
    if (withExtensions) {
        for (QString& name : names)
            name += QLatin1String(".DB");
    }
    return names;
}

void VerifyTable(TDatabase& database, const QString& tableName) {
    const QString name = BareTableName(tableName);
    const QStringList findings = SqlColumn(
        database.Handle(), QStringLiteral("PRAGMA integrity_check(%1)").arg(SqlQuotedName(name)));
    if (findings != QStringList{QStringLiteral("ok")})
        throw EngineError(kErrCannotOpen, name + QStringLiteral(": ") + findings.join(u'\n'));
}

QStringList TableFindings(TDatabase& database, const QString& tableName) {
    sqlite3* db = database.Handle();
    const QString sql =
        QStringLiteral("PRAGMA integrity_check(%1)").arg(SqlQuotedName(BareTableName(tableName)));
    StatementGuard statement = Prepare(db, sql);
    QStringList findings;
    int rc = sqlite3_step(statement.get());
    for (; rc == SQLITE_ROW; rc = sqlite3_step(statement.get()))
        findings.append(QString::fromUtf8(sqlite3_column_text(statement.get(), 0)));
    if (IsDamage(rc))
        return {QString::fromUtf8(sqlite3_errmsg(db))};
    if (rc != SQLITE_DONE)
        throw SqliteError(db, rc, sql);
    return findings == QStringList{QStringLiteral("ok")} ? QStringList() : findings;
}

qint64 RestoreShippedRows(TDatabase& database, const QString& tableName, const QString& shipped) {
    sqlite3* db = database.Handle();
    const QString name = BareTableName(tableName);
    if (SqlColumn(db, QStringLiteral("SELECT name FROM pragma_table_info(?) WHERE pk > 0"), name)
            .isEmpty())
        return 0;
    Exec(db, QStringLiteral("ATTACH %1 AS kx_shipped").arg(SqlQuotedText(shipped)));
    const auto detach =
        qScopeGuard([db] { sqlite3_exec(db, "DETACH kx_shipped", nullptr, nullptr, nullptr); });
    const QString columns = QuotedColumnList(db, name);
    Exec(db, QStringLiteral("INSERT OR IGNORE INTO main.%1 (%2) SELECT %2 FROM kx_shipped.%1")
                 .arg(SqlQuotedName(name), columns));
    return sqlite3_changes(db);
}

namespace {

// VACUUM builds its copy in a temporary file: in memory it would take as
// much again as the whole database.
void Vacuum(sqlite3* db, const char* sql) {
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK)
        return;
    // Kept as a lock, so that no caller takes it for damage.
    if (IsBusyCode(rc))
        throw EDBEngineError({TDBError{kErrTablesOpen, kErrTablesOpen >> 8, kErrTablesOpen & 0xff,
                                       0, QString::fromUtf8(sqlite3_errmsg(db)), rc}});
    throw SqliteError(db, rc, QString::fromUtf8(sql));
}

sqlite3_file* OpenFileOf(sqlite3* db) {
    sqlite3_file* file = nullptr;
    int rc = sqlite3_file_control(db, "main", SQLITE_FCNTL_FILE_POINTER, &file);
    if (rc == SQLITE_OK && !(file && file->pMethods))
        rc = SQLITE_ERROR;
    if (rc != SQLITE_OK)
        throw SqliteError(db, rc, QStringLiteral("SQLITE_FCNTL_FILE_POINTER"));
    return file;
}

// Read through the connection's own handle: closing another handle on the
// file would drop every lock this process holds on it.
quint32 ChangeCounter(sqlite3* db, const QString& path) {
    Exec(db, QStringLiteral("SELECT count(*) FROM sqlite_master"));
    sqlite3_file* file = OpenFileOf(db);
    unsigned char bytes[4] = {};
    constexpr sqlite3_int64 kCounterAt = 24;
    const int rc = file->pMethods->xRead(file, bytes, sizeof bytes, kCounterAt);
    if (rc != SQLITE_OK)
        throw SqliteError(db, rc, QStringLiteral("reading ") + path);
    return quint32(bytes[0]) << 24 | quint32(bytes[1]) << 16 | quint32(bytes[2]) << 8 |
           quint32(bytes[3]);
}

} // namespace

void PackDatabase(TDatabase& database) {
    if (!database.DataSets().isEmpty() || database.InTransaction())
        throw EngineError(kErrTablesOpen,
                          QStringLiteral("Tables are open: close every data set before packing"));
    Vacuum(database.Handle(), "VACUUM");
}

bool PagesOutsideTables(const QString& path, const std::atomic<bool>& stop) {
    // One statement, so that every count is of the same state of the file;
    // the pointer-map pages of an auto-vacuum file and the page of the lock
    // bytes at 1 GiB are in no tree either.
    static const char* const kCounts =
        "SELECT (SELECT page_count FROM pragma_page_count()) - (SELECT freelist_count FROM "
        "pragma_freelist_count()) - (SELECT count(*) FROM dbstat) - (SELECT page_count >= "
        "1073741824 / page_size + 1 FROM pragma_page_count(), pragma_page_size()), "
        "(SELECT auto_vacuum FROM pragma_auto_vacuum())";
    TConnection connection;
    try {
        connection = OpenConnection(TConnectionUse::WholeFileRead, path, &stop);
    } catch (const EDBEngineError&) {
        // Uncounted pages are taken to be there.
        return true;
    }
    sqlite3_stmt* counts = nullptr;
    if (sqlite3_prepare_v2(connection.get(), kCounts, -1, &counts, nullptr) != SQLITE_OK)
        return true;
    const StatementGuard statement(counts, sqlite3_finalize);
    return sqlite3_step(counts) != SQLITE_ROW || sqlite3_column_int64(counts, 0) != 0 ||
           sqlite3_column_int64(counts, 1) != 0;
}

quint32 PackDatabaseInto(const QString& path, const QString& target,
                         const std::atomic<bool>& stop) {
    const TConnection connection = OpenConnection(TConnectionUse::WholeFileRead, path, &stop);
    sqlite3* raw = connection.get();
    const quint32 counter = ChangeCounter(raw, path);
    const QByteArray sql = (QStringLiteral("VACUUM INTO ") + SqlQuotedText(target)).toUtf8();
    Vacuum(raw, sql.constData());
    return counter;
}

quint32 ChangeCounter(TDatabase& database) {
    return ChangeCounter(database.Handle(), database.FileName());
}

void RemoveSpentJournal(TDatabase& database) {
    TConnection db;
    try {
        db = OpenConnection(TConnectionUse::Probe, database.FileName());
    } catch (const EDBEngineError&) {
        // A file that cannot be opened has no journal SQLite would read.
        return;
    }
    sqlite3* raw = db.get();
    // Whatever the journal holds is looked at only under the file's
    // exclusive lock: while any other connection holds a lock of the file
    // it may be writing the journal, which is then its own. Taking the lock
    // rolls back a journal that still may roll back, so one left under it
    // is never read again.
    if (sqlite3_exec(raw, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) != SQLITE_OK)
        return;
    const auto unlock =
        qScopeGuard([raw] { sqlite3_exec(raw, "ROLLBACK", nullptr, nullptr, nullptr); });
    const QString journal = database.FileName() + QStringLiteral("-journal");
    QFile file(journal);
    if (!file.open(QIODevice::ReadOnly))
        return;
    // SQLite rolls back only a journal that begins with its magic bytes.
    static const QByteArray kJournalMagic = QByteArray::fromHex("d9d505f920a163d7");
    const bool spent = file.read(kJournalMagic.size()) != kJournalMagic;
    file.close();
    if (spent && QFile::remove(journal))
        sys::SyncToDisk(QFileInfo(journal).absolutePath());
}

std::optional<quint32> FileChangeCounter(const QString& path) {
    QFile file(path);
    constexpr qint64 kCounterAt = 24;
    if (!file.open(QIODevice::ReadOnly) || !file.seek(kCounterAt))
        return std::nullopt;
    const QByteArray counter = file.read(4);
    if (counter.size() != 4)
        return std::nullopt;
    return qFromBigEndian<quint32>(counter.constData());
}

namespace {

// Copies the bytes in [done, done + length) of the file that db holds open.
using TCopyPart = std::function<void(sqlite3* db, sqlite3_file* file, qint64 done, qint64 length)>;

// The committed file at path, copied part by part inside a read transaction
// of a connection of its own.
QDateTime CopyCommittedParts(const QString& path, qint64 partSize, const std::atomic<bool>& stop,
                             const TCommittedFileBegan& began, const TCopyPart& copyPart) {
    // A commit under way is waited for.
    const TConnection connection = OpenConnection(TConnectionUse::WholeFileRead, path);
    sqlite3* raw = connection.get();
    Exec(raw, QStringLiteral("BEGIN"));
    // The first read takes the shared lock that the transaction keeps until
    // the connection closes.
    Exec(raw, QStringLiteral("SELECT count(*) FROM sqlite_master"));
    const QDateTime modified = QFileInfo(path).lastModified();
    sqlite3_file* file = OpenFileOf(raw);
    sqlite3_int64 size = 0;
    const int rc = file->pMethods->xFileSize(file, &size);
    if (rc != SQLITE_OK)
        throw SqliteError(raw, rc, QStringLiteral("reading ") + path);
    if (began)
        began(size, modified);
    for (qint64 done = 0; done < size; done += partSize) {
        if (stop)
            DatabaseError(QStringLiteral("Copying %1 was stopped").arg(path));
        copyPart(raw, file, done, std::min(partSize, size - done));
    }
    return modified;
}

} // namespace

QDateTime CopyCommittedFile(const QString& path, QIODevice& target, const std::atomic<bool>& stop,
                            const TCommittedFileBegan& began) {
    constexpr qint64 kChunk = 4 * 1024 * 1024;
    QByteArray chunk(kChunk, Qt::Uninitialized);
    return CopyCommittedParts(
        path, kChunk, stop, began,
        [&](sqlite3* db, sqlite3_file* file, qint64 done, qint64 length) {
            const int rc = file->pMethods->xRead(file, chunk.data(), int(length), done);
            if (rc != SQLITE_OK)
                throw SqliteError(db, rc, QStringLiteral("reading ") + path);
            if (target.write(chunk.constData(), length) != length)
                DatabaseError(QStringLiteral("Cannot copy %1: %2").arg(path, target.errorString()));
        });
}

QDateTime CopyCommittedFile(const QString& path, QFileDevice& source, QFileDevice& target,
                            const std::atomic<bool>& stop, const TCommittedFileBegan& began,
                            const std::function<void(qint64 bytes)>& grew) {
    // Parts of this size let a reader of the copy follow closely.
    constexpr qint64 kPart = 16 * 1024 * 1024;
    return CopyCommittedParts(
        path, kPart, stop, began, [&](sqlite3*, sqlite3_file*, qint64 done, qint64 length) {
            if (!sys::AppendFileBytes(source.handle(), done, length, target.handle()))
                DatabaseError(
                    QStringLiteral("Cannot copy %1 into %2").arg(path, target.fileName()));
            if (grew)
                grew(length);
        });
}

namespace {

// The first column of every row; the result code of the run.
int ReadColumn(sqlite3* db, const char* sql, QStringList& values) {
    sqlite3_stmt* statement = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
    if (rc == SQLITE_OK) {
        while ((rc = sqlite3_step(statement)) == SQLITE_ROW)
            values.append(QString::fromUtf8(
                reinterpret_cast<const char*>(sqlite3_column_text(statement, 0))));
    }
    sqlite3_finalize(statement);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

TFileCheck Checked(sqlite3* db, const QStringList& tables) {
    QStringList names;
    int rc = ReadColumn(db, "SELECT name FROM sqlite_master WHERE type = 'table'", names);
    if ((rc & 0xff) == SQLITE_NOTADB)
        return {TFileFault::NotADatabase, QString::fromUtf8(sqlite3_errmsg(db))};
    QStringList findings;
    if (rc == SQLITE_OK)
        rc = ReadColumn(db, "PRAGMA quick_check", findings);
    if ((rc & 0xff) == SQLITE_CORRUPT || (rc == SQLITE_OK && findings != QStringList{"ok"}))
        return {TFileFault::Damaged,
                rc == SQLITE_OK ? findings.value(0) : QString::fromUtf8(sqlite3_errmsg(db))};
    if (IsBusyCode(rc))
        return {TFileFault::Busy, QString::fromUtf8(sqlite3_errmsg(db))};
    if (rc != SQLITE_OK)
        return {TFileFault::CannotOpen, QString::fromUtf8(sqlite3_errmsg(db))};
    for (const QString& table : tables) {
        if (!names.contains(table, Qt::CaseInsensitive))
            return {TFileFault::TableMissing, table};
    }
    return {};
}

} // namespace

namespace {

// Opens the file read-only as the program's connection reads it and looks
// at it as Checked does; watch and unwatch see the connection before the
// look and before it closes.
TFileCheck CheckFile(const QString& path, const QStringList& tables,
                     const std::function<void(sqlite3*)>& watch,
                     const std::function<void(sqlite3*)>& unwatch) {
    if (!QFileInfo(path).isFile())
        return {TFileFault::Missing, {}};
    // The quick check reads every page once: through the reader's memory
    // map it costs a fraction of the full check, which also reads each
    // index against its table.
    TConnection db;
    try {
        db = OpenConnection(TConnectionUse::Reader, path);
    } catch (const EDBEngineError& error) {
        return {TFileFault::CannotOpen, CauseText(error)};
    }
    watch(db.get());
    const TFileCheck check = Checked(db.get(), tables);
    unwatch(db.get());
    return check;
}

// The device and inode of the file: a file put in its place has others.
std::optional<std::pair<dev_t, ino_t>> FileIdentity(const QString& path) {
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return std::nullopt;
    return std::pair(status.st_dev, status.st_ino);
}

// The saves must have paused this long before the check begins again.
constexpr auto kQuietBeforeCheck = std::chrono::seconds(1);

} // namespace

TFileCheck CheckDatabaseFile(const QString& path, const QStringList& tables) {
    // Seen with the busy window's progress hook, so that its picture moves.
    const TFileCheck check = CheckFile(path, tables, AttachProgressHook, [](sqlite3*) {});
    RethrowProgressHookFailure();
    return check;
}

std::optional<TFileCheck> TCheckBeside::Run() {
    constexpr auto kPoll = std::chrono::milliseconds(50);
    for (;;) {
        while (!stop_ && TStatementClock::now() - LastLockWait() < kQuietBeforeCheck)
            std::this_thread::sleep_for(kPoll);
        if (stop_)
            return std::nullopt;
        const auto before = FileIdentity(path_);
        const TStatementClock::time_point began = TStatementClock::now();
        const TFileCheck check = CheckFile(
            path_, {},
            [this](sqlite3* db) {
                // Beside the work, time matters less than memory: every page
                // read through the map would count as the program's memory
                // until the check ends, as much as the whole file.
                sqlite3_exec(db, "PRAGMA mmap_size=0", nullptr, nullptr, nullptr);
                const QMutexLocker lock(&lock_);
                running_ = db;
                GiveWayToLockWaits(db);
            },
            [this](sqlite3* db) {
                const QMutexLocker lock(&lock_);
                StopGivingWay(db);
                running_ = nullptr;
            });
        if (stop_)
            return std::nullopt;
        if (LastLockWait() < began && FileIdentity(path_) == before)
            return check;
    }
}

void TCheckBeside::Stop() {
    stop_ = true;
    const QMutexLocker lock(&lock_);
    if (running_)
        sqlite3_interrupt(running_);
}

QStringList FileFindings(TDatabase& database) {
    sqlite3* db = database.Handle();
    const QString sql = QStringLiteral("PRAGMA integrity_check");
    StatementGuard statement = Prepare(db, sql);
    QStringList findings;
    int rc = sqlite3_step(statement.get());
    for (; rc == SQLITE_ROW; rc = sqlite3_step(statement.get()))
        findings.append(QString::fromUtf8(sqlite3_column_text(statement.get(), 0)));
    if (IsDamage(rc) || (rc & 0xff) == SQLITE_NOTADB)
        return {QString::fromUtf8(sqlite3_errmsg(db))};
    if (rc != SQLITE_DONE)
        throw SqliteError(db, rc, sql);
    return findings == QStringList{QStringLiteral("ok")} ? QStringList() : findings;
}

TFileCheck CheckDatabaseImage(const QByteArray& image, const QStringList& tables) {
    const TConnection db = OpenConnection(TConnectionUse::Memory, {});
    // Read-only: the engine reads the caller's bytes and never writes them.
    const int rc = sqlite3_deserialize(
        db.get(), "main", reinterpret_cast<unsigned char*>(const_cast<char*>(image.constData())),
        image.size(), image.size(), SQLITE_DESERIALIZE_READONLY);
    if (rc != SQLITE_OK)
        return {TFileFault::CannotOpen, QString::fromUtf8(sqlite3_errstr(rc))};
    AttachProgressHook(db.get());
    const TFileCheck check = Checked(db.get(), tables);
    RethrowProgressHookFailure();
    return check;
}

} // namespace kx::db
