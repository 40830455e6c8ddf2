#include "platform/db/database/tablemaintenance.h"

#include "platform/db/database/database.h"
#include "platform/db/database/tablesalvage.h"
#include "platform/db/sql/collation.h"
#include "platform/db/sql/dberrors.h"
#include "platform/db/sql/progresshook.h"
#include "platform/db/sql/savepoint.h"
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

QString BareName(const QString& tableName) {
    return tableName.endsWith(QLatin1String(".DB"), Qt::CaseInsensitive) ? tableName.chopped(3)
                                                                         : tableName;
}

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

QStringList Column(sqlite3* db, const QString& sql, const QString& argument = {}) {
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

bool IsDamage(int rc) {
    return (rc & 0xff) == SQLITE_CORRUPT;
}

QString QuotedColumns(sqlite3* db, const QString& table) {
    QStringList names =
        Column(db, QStringLiteral("SELECT name FROM pragma_table_info(?) ORDER BY cid"), table);
    for (QString& name : names)
        name = SqlQuotedName(name);
    return names.join(u',');
}

// Reads the table's rows from the database file page by page, so that rows
// under a damaged page of the tree are found on their own leaf pages, and
// copies them into `to` (written into the SQL as it is) with their row ids.
TSalvagedRows CopyReadableRows(sqlite3* db, const QString& from, const QString& to) {
    const QList<TSalvageTable> tables = SalvageTablesOf(db);
    const auto table = std::find_if(tables.cbegin(), tables.cend(),
                                    [&](const TSalvageTable& t) { return t.Name == from; });
    if (table == tables.cend())
        throw EngineError(kErrGeneralSql, QStringLiteral("Table does not exist: %1").arg(from));
    QList<quint32> otherRoots{1};
    for (const QString& root :
         Column(db, QStringLiteral("SELECT rootpage FROM sqlite_master WHERE type <> 'table' "
                                   "AND rootpage > 0")))
        otherRoots.append(root.toUInt());
    QFile file(QString::fromUtf8(sqlite3_db_filename(db, "main")));
    // Whole pages where the reader wants them, with no buffer between.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        throw EngineError(
            kErrCannotOpen,
            QStringLiteral("Cannot read %1: %2").arg(file.fileName(), file.errorString()));
    TLeafPageReader reader(file);
    TTableSalvage salvage(reader, tables, otherRoots);
    salvage.Survey(CallProgressHook);
    const qsizetype columns = table->DeclaredTypes.size();
    QStringList marks;
    for (qsizetype i = 0; i <= columns; ++i)
        marks.append(QStringLiteral("?"));
    const QString insertSql = QStringLiteral("INSERT INTO %1 (rowid, %2) VALUES (%3)")
                                  .arg(to, QuotedColumns(db, from), marks.join(u','));
    StatementGuard insert = Prepare(db, insertSql);
    return salvage.ReadRows(
        int(table - tables.cbegin()),
        [&](const TStoredRow& row) {
            sqlite3_reset(insert.get());
            sqlite3_clear_bindings(insert.get());
            sqlite3_bind_int64(insert.get(), 1, row.RowId);
            for (qsizetype i = 0; i < row.Values.size(); ++i)
                BindStoredValue(insert.get(), int(i) + 2, row.Values[i]);
            const int rc = sqlite3_step(insert.get());
            if (rc != SQLITE_DONE)
                throw SqliteError(db, rc, insertSql);
            return true;
        },
        CallProgressHook);
}

// Takes a table whose pages are too damaged to free, with its indexes and
// triggers, out of the schema; its pages stay unused until a VACUUM.
void ForgetTable(sqlite3* db, const QString& table) {
    sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 0, nullptr);
    Exec(db, QStringLiteral("PRAGMA writable_schema = ON"));
    try {
        Exec(db, QStringLiteral("DELETE FROM sqlite_master WHERE tbl_name = %1")
                     .arg(SqlQuotedText(table)));
    } catch (...) {
        sqlite3_exec(db, "PRAGMA writable_schema = RESET", nullptr, nullptr, nullptr);
        throw;
    }
    // Also reads the schema again, without the table.
    Exec(db, QStringLiteral("PRAGMA writable_schema = RESET"));
}

// The readable rows go to a temporary table outside any transaction; then,
// in one savepoint, the damaged table leaves the schema and a new one of
// the same definition takes them in. Its old pages stay unused, in no tree
// and not free, until the file is packed.
TSalvagedRows RebuildDamagedTable(sqlite3* db, const QString& name, const QString& definition,
                                  const QStringList& indexes, const TBeforeCommit& beforeCommit) {
    if (sqlite3_get_autocommit(db) == 0)
        throw EngineError(kErrTablesOpen,
                          QStringLiteral("A damaged table cannot be rebuilt inside a transaction"));
    const QString aside = QStringLiteral("temp.kx_readable_rows");
    Exec(db, QStringLiteral("DROP TABLE IF EXISTS %1").arg(aside));
    Exec(db, QStringLiteral("CREATE TABLE %1 AS SELECT * FROM %2 WHERE 0")
                 .arg(aside, SqlQuotedName(name)));
    const auto dropAside = [&] {
        sqlite3_exec(db, "DROP TABLE IF EXISTS temp.kx_readable_rows", nullptr, nullptr, nullptr);
    };
    TSalvagedRows unreadable;
    try {
        unreadable = CopyReadableRows(db, name, aside);
        Savepoint rebuild(db, "kx_rebuild");
        Exec(db, QStringLiteral("PRAGMA defer_foreign_keys = ON"));
        ForgetTable(db, name);
        Exec(db, definition);
        Exec(db, QStringLiteral("INSERT INTO %1 (rowid, %2) SELECT rowid, * FROM %3")
                     .arg(SqlQuotedName(name), QuotedColumns(db, name), aside));
        for (const QString& index : indexes)
            Exec(db, index);
        if (beforeCommit)
            beforeCommit(unreadable);
        rebuild.Release();
    } catch (...) {
        dropAside();
        throw;
    }
    dropAside();
    return unreadable;
}

} // namespace

QStringList TableNames(TDatabase& database, bool withExtensions) {
    QStringList names = Column(database.Handle(),
                               QStringLiteral("SELECT name FROM sqlite_master WHERE type = "
                                              "'table' AND name NOT LIKE 'sqlite%' ORDER BY name"));
    if (withExtensions) {
        for (QString& name : names)
            name += QLatin1String(".DB");
    }
    return names;
}

void VerifyTable(TDatabase& database, const QString& tableName) {
    const QString name = BareName(tableName);
    const QStringList findings = Column(
        database.Handle(), QStringLiteral("PRAGMA integrity_check(%1)").arg(SqlQuotedName(name)));
    if (findings != QStringList{QStringLiteral("ok")})
        throw EngineError(kErrCannotOpen, name + QStringLiteral(": ") + findings.join(u'\n'));
}

QStringList TableFindings(TDatabase& database, const QString& tableName) {
    sqlite3* db = database.Handle();
    const QString sql =
        QStringLiteral("PRAGMA integrity_check(%1)").arg(SqlQuotedName(BareName(tableName)));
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

TSalvagedRows RebuildTable(TDatabase& database, const QString& tableName,
                           const TBeforeCommit& beforeCommit,
                           const std::optional<QStringList>& shippedIndexes) {
    sqlite3* db = database.Handle();
    const QStringList stored = Column(db,
                                      QStringLiteral("SELECT name FROM sqlite_master WHERE type = "
                                                     "'table' AND name = ? COLLATE NOCASE"),
                                      BareName(tableName));
    if (stored.isEmpty())
        throw EngineError(kErrGeneralSql,
                          QStringLiteral("Table does not exist: %1").arg(BareName(tableName)));
    const QString name = stored.first();
    const QStringList indexes =
        shippedIndexes ? *shippedIndexes
                       : Column(db,
                                QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'index' "
                                               "AND tbl_name = ? AND sql IS NOT NULL"),
                                name);
    // A write that follows a read of a damaged page in the same transaction
    // fails: a damaged table's readable rows are first copied aside, and its
    // pages are never touched again.
    if (!TableFindings(database, name).isEmpty()) {
        const QStringList definitions = Column(
            db, QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = ?"),
            name);
        return RebuildDamagedTable(db, name, definitions.first(), indexes, beforeCommit);
    }
    // The check has read every row of a sound table: on fresh pages they
    // would hold the same. Its indexes are made again, in the shape asked
    // for.
    Savepoint rebuild(db, "kx_rebuild");
    for (const QString& index :
         Column(db,
                QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index' AND "
                               "tbl_name = ? AND sql IS NOT NULL"),
                name))
        Exec(db, QStringLiteral("DROP INDEX %1").arg(SqlQuotedName(index)));
    for (const QString& index : indexes)
        Exec(db, index);
    rebuild.Release();
    TSalvagedRows rows;
    rows.Whole = true;
    return rows;
}

qint64 RestoreShippedRows(TDatabase& database, const QString& tableName, const QString& shipped) {
    sqlite3* db = database.Handle();
    const QString name = BareName(tableName);
    if (Column(db, QStringLiteral("SELECT name FROM pragma_table_info(?) WHERE pk > 0"), name)
            .isEmpty())
        return 0;
    Exec(db, QStringLiteral("ATTACH %1 AS kx_shipped").arg(SqlQuotedText(shipped)));
    const auto detach =
        qScopeGuard([db] { sqlite3_exec(db, "DETACH kx_shipped", nullptr, nullptr, nullptr); });
    const QString columns = QuotedColumns(db, name);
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
    if ((rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED)
        throw EngineError(kErrTablesOpen, QString::fromUtf8(sqlite3_errmsg(db)));
    throw SqliteError(db, rc, QString::fromUtf8(sql));
}

int StopWhenAsked(void* stop) {
    return static_cast<const std::atomic<bool>*>(stop)->load() ? 1 : 0;
}

// Seldom enough to cost nothing, often enough to stop within moments.
constexpr int kRebuildStepsBetweenStopChecks = 10000;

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
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &raw,
                                   SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
    const std::unique_ptr<sqlite3, int (*)(sqlite3*)> connection(raw, sqlite3_close_v2);
    sqlite3_stmt* counts = nullptr;
    if (rc != SQLITE_OK || sqlite3_prepare_v2(raw, kCounts, -1, &counts, nullptr) != SQLITE_OK)
        return true;
    const StatementGuard statement(counts, sqlite3_finalize);
    sqlite3_busy_timeout(raw, 5000);
    sqlite3_progress_handler(raw, kRebuildStepsBetweenStopChecks, StopWhenAsked,
                             const_cast<std::atomic<bool>*>(&stop));
    return sqlite3_step(counts) != SQLITE_ROW || sqlite3_column_int64(counts, 0) != 0 ||
           sqlite3_column_int64(counts, 1) != 0;
}

quint32 PackDatabaseInto(const QString& path, const QString& target,
                         const std::atomic<bool>& stop) {
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &raw,
                                   SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
    const std::unique_ptr<sqlite3, int (*)(sqlite3*)> connection(raw, sqlite3_close_v2);
    if (rc != SQLITE_OK)
        throw SqliteError(raw, rc, path);
    // The same collations and waits as the program's own connection; no
    // memory map, whose pages of a whole large file would all count as the
    // program's memory while it packs.
    RegisterCollations(raw);
    sqlite3_busy_timeout(raw, 5000);
    sqlite3_progress_handler(raw, kRebuildStepsBetweenStopChecks, StopWhenAsked,
                             const_cast<std::atomic<bool>*>(&stop));
    const quint32 counter = ChangeCounter(raw, path);
    const QByteArray sql = (QStringLiteral("VACUUM INTO ") + SqlQuotedText(target)).toUtf8();
    Vacuum(raw, sql.constData());
    return counter;
}

quint32 ChangeCounter(TDatabase& database) {
    return ChangeCounter(database.Handle(), database.FileName());
}

void RemoveSpentJournal(TDatabase& database) {
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(QFile::encodeName(database.FileName()).constData(), &raw,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    const std::unique_ptr<sqlite3, int (*)(sqlite3*)> db(raw, sqlite3_close);
    // Without a busy handler the lock is had at once or not at all: while
    // any other connection holds a lock of the file it may be writing the
    // journal, which is then its own. Taking the lock rolls back a journal
    // that still may roll back, so one left under it is never read again.
    if (rc != SQLITE_OK ||
        sqlite3_exec(raw, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) != SQLITE_OK)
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
    sqlite3* raw = nullptr;
    const int opened = sqlite3_open_v2(QFile::encodeName(path).constData(), &raw,
                                       SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
    const std::unique_ptr<sqlite3, int (*)(sqlite3*)> connection(raw, sqlite3_close_v2);
    if (opened != SQLITE_OK)
        throw SqliteError(raw, opened, path);
    // A commit under way is waited for as the program's own connection
    // waits.
    sqlite3_busy_timeout(raw, 5000);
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
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &db,
                                   SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
    // The program's tables compare text by its own collation. The quick
    // check reads every page once: through the memory map it costs a
    // fraction of the full check, which also reads each index against its
    // table.
    if (rc == SQLITE_OK) {
        RegisterCollations(db);
        SizeForFile(db, QFileInfo(path).size());
        // A save being committed is waited for, as the program's own
        // connections wait.
        sqlite3_busy_timeout(db, 5000);
        watch(db);
    }
    const TFileCheck check =
        rc == SQLITE_OK ? Checked(db, tables)
                        : TFileCheck{TFileFault::CannotOpen, QString::fromUtf8(sqlite3_errstr(rc))};
    if (rc == SQLITE_OK)
        unwatch(db);
    sqlite3_close(db);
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
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    // Read-only: the engine reads the caller's bytes and never writes them.
    if (rc == SQLITE_OK)
        rc = sqlite3_deserialize(
            db, "main", reinterpret_cast<unsigned char*>(const_cast<char*>(image.constData())),
            image.size(), image.size(), SQLITE_DESERIALIZE_READONLY);
    if (rc == SQLITE_OK) {
        RegisterCollations(db);
        AttachProgressHook(db);
    }
    const TFileCheck check =
        rc == SQLITE_OK ? Checked(db, tables)
                        : TFileCheck{TFileFault::CannotOpen, QString::fromUtf8(sqlite3_errstr(rc))};
    sqlite3_close(db);
    RethrowProgressHookFailure();
    return check;
}

} // namespace kx::db
