/*
 * Holds the program's connection to the books file in the alias's folder. The connection opens
 * lazily through Handle() and closes by itself once no query is active, unless the connection is
 * kept. It also keeps prepared statements keyed by their SQL text, lends a read-only reader
 * connection for reads beside the program's connection, and caches each table's declared columns
 * for as long as the connection lives. The session is told of each database and each query
 * registers here, so Disconnect() can warn every query before the handle closes.
 */
#include "platform/db/database/database.h"

#include "platform/db/database/query.h"
#include "platform/db/database/session.h"
#include "platform/db/datasets/params.h"
#include "platform/db/datasets/variants.h"
#include "platform/db/sql/dberrors.h"
#include "platform/db/sql/progresshook.h"
#include "platform/db/sql/sqlquote.h"
#include "platform/sys/finally.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

#include <memory>

namespace kx::db {
namespace {

// On reaching this count every kept statement is finalized at once: the 257th distinct SQL text
// starts over with just itself kept.
constexpr qsizetype kMaxKept = 256;

// Text is decoded with its byte count, so an embedded NUL survives; the default case covers blobs.
QVariant ColumnValue(sqlite3_stmt* statement, int column) {
    switch (sqlite3_column_type(statement, column)) {
    case SQLITE_NULL:
        return NullVariant();
    case SQLITE_INTEGER:
        return static_cast<qint64>(sqlite3_column_int64(statement, column));
    case SQLITE_FLOAT:
        return sqlite3_column_double(statement, column);
    case SQLITE_TEXT:
        return QString::fromUtf8(
            reinterpret_cast<const char*>(sqlite3_column_text(statement, column)),
            sqlite3_column_bytes(statement, column));
    default:
        return QByteArray(static_cast<const char*>(sqlite3_column_blob(statement, column)),
                          sqlite3_column_bytes(statement, column));
    }
}

// Leaves a kept statement reset on every path, so that no read stays open
// behind it and its next run starts afresh.
struct TResetAfter {
    sqlite3_stmt* statement;
    ~TResetAfter() { sqlite3_reset(statement); }
};

} // namespace

TDatabase::TDatabase(QObject* owner) : QObject(owner) {
    TSession::Default().AddDatabase(this);
}

// The loop runs over a copy, so a query that leaves queries_ during its callback does not disturb
// it.
TDatabase::~TDatabase() {
    // Each query's controls hear of its close; a failure of theirs is told
    // later, and the other queries still let go of the connection.
    for (TQuery* query : QList<TQuery*>(queries_))
        sys::RunTellingLater([query] { query->DatabaseDestroyed(); });
    Disconnect();
    TSession::Default().RemoveDatabase(this);
}

// A new alias means another folder, so whatever was open on the old one is closed first; the same
// alias leaves everything open.
void TDatabase::SetAliasName(const QString& alias) {
    if (alias == aliasName_)
        return;
    Close();
    aliasName_ = alias;
}

void TDatabase::SetDatabaseName(const QString& name) {
    databaseName_ = name;
}

// Turning keep off may disconnect at once, when nothing is open.
void TDatabase::SetKeepConnection(bool keep) {
    keepConnection_ = keep;
    if (!keep)
        QueryClosed();
}

// Queries close before the connection they read goes.
void TDatabase::SetConnected(bool connected) {
    if (connected == Connected())
        return;
    if (connected) {
        Connect();
    } else {
        CloseDataSets();
        Disconnect();
    }
}

QString TDatabase::Directory() const {
    return TSession::Default().AliasPath(aliasName_);
}

QString TDatabase::FileName() const {
    return QDir(Directory()).filePath(QLatin1String(kFileName));
}

// The file must already exist: the program's connection never creates one, and a missing file gets
// the engine's own cannot-open error.
void TDatabase::Connect() {
    const QString path = FileName();
    if (!QFileInfo(path).isFile())
        throw EngineError(kErrCannotOpen, QStringLiteral("Cannot open %1").arg(path));
    // A file opened anew is judged afresh: it may have been repaired or
    // replaced meanwhile.
    ForgetDamageFound(path);
    TConnection db = OpenConnection(TConnectionUse::Program, path);
    db_ = db.get();
    try {
        if (!mappedReads_)
            Exec("PRAGMA mmap_size=0");
        if (exclusive_)
            Exec("PRAGMA locking_mode=EXCLUSIVE");
        // Reading the schema makes a file that is not a database fail here rather than at its
        // first query.
        Exec("SELECT count(*) FROM sqlite_master");
    } catch (...) {
        db_ = nullptr;
        throw;
    }
    // From here on db_ owns the handle, and only Disconnect() closes it.
    db.release();
}

// The order matters: interrupt a lent read, drop the loan and the reader (a running read still
// holds it), warn the queries, then finalize kept statements before the handle closes. Cached
// columns belong to the closed connection.
void TDatabase::Disconnect() {
    if (!db_)
        return;
    // A read still running closes the reader when it ends.
    if (const std::shared_ptr<sqlite3> lent = lent_.lock())
        sqlite3_interrupt(lent.get());
    lent_.reset();
    reader_.reset();
    for (TQuery* query : queries_)
        query->ConnectionClosing();
    FinalizeKept();
    sqlite3_close_v2(db_);
    db_ = nullptr;
    declaredColumns_.clear();
}

void TDatabase::Exec(const char* sql) {
    const int rc = sqlite3_exec(db_, sql, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        throw SqliteError(db_, rc, QString::fromLatin1(sql));
}

void TDatabase::CloseDataSets() {
    for (TQuery* query : QList<TQuery*>(queries_))
        query->Close();
}

QList<TDataSet*> TDatabase::DataSets() const {
    QList<TDataSet*> open;
    for (TQuery* query : queries_) {
        if (query->Active())
            open.append(query);
    }
    return open;
}

// BEGIN IMMEDIATE takes the write lock now rather than at the first write; Handle() connects first
// when needed.
void TDatabase::StartTransaction() {
    if (InTransaction())
        DatabaseError(QStringLiteral("A transaction is already active"));
    Handle();
    Exec("BEGIN IMMEDIATE");
}

void TDatabase::StartReadTransaction() {
    if (InTransaction())
        DatabaseError(QStringLiteral("A transaction is already active"));
    Handle();
    Exec("BEGIN");
}

void TDatabase::StartExclusiveTransaction() {
    if (InTransaction())
        DatabaseError(QStringLiteral("A transaction is already active"));
    Handle();
    Exec("BEGIN EXCLUSIVE");
}

// Commit and Rollback do nothing outside a transaction.
void TDatabase::Commit() {
    if (InTransaction())
        Exec("COMMIT");
}

void TDatabase::Rollback() {
    if (InTransaction())
        Exec("ROLLBACK");
}

// Autocommit off on an open connection means a transaction is under way.
bool TDatabase::InTransaction() const {
    return db_ && !sqlite3_get_autocommit(db_);
}

// The setting is kept for the next Connect() and applied at once to a live connection; mapping
// again also resizes the page cache through SizeForFile().
void TDatabase::SetMappedReads(bool mapped) {
    mappedReads_ = mapped;
    if (!db_)
        return;
    if (mapped)
        SizeForFile(db_, QFileInfo(FileName()).size());
    else
        Exec("PRAGMA mmap_size=0");
}

sqlite3* TDatabase::Handle() {
    if (!db_)
        Connect();
    return db_;
}

// No reader is lent without a connection, in exclusive locking mode, while a loan is still out
// (one read at a time), or inside a transaction that has written, whose rows a reader would not
// see.
std::shared_ptr<sqlite3> TDatabase::ReaderConnection() {
    // A transaction that has only read holds the file's shared lock: no
    // connection commits until it ends, so another reads the same.
    if (!db_ || exclusive_ || !lent_.expired() ||
        (InTransaction() && sqlite3_txn_state(db_, "main") != SQLITE_TXN_READ))
        return nullptr;
    if (!reader_) {
        try {
            reader_ = OpenConnection(TConnectionUse::Reader, FileName());
        } catch (const EDBEngineError&) {
            // The read is made on the program's connection instead.
            return nullptr;
        }
    }
    // The loan keeps the reader open until the read ends, even when the
    // books close meanwhile; what the read filled the cache with is let go.
    std::shared_ptr<sqlite3> lent(
        reader_.get(), [reader = reader_](sqlite3* db) { sqlite3_db_release_memory(db); });
    // The loan is held weakly, so its expiry marks the read's end.
    lent_ = lent;
    return lent;
}

// Statements are found by exact SQL text. Old bindings are cleared and values are bound from
// parameter 1. The statement is not reset here: callers reset it with TResetAfter.
sqlite3_stmt* TDatabase::KeptStatement(const QString& sql, const QVariantList& values) {
    sqlite3* db = Handle();
    sqlite3_stmt* statement = kept_.value(sql);
    if (!statement) {
        // Saves of many different column sets must not keep statements
        // without end.
        if (kept_.size() >= kMaxKept)
            FinalizeKept();
        const QByteArray text = sql.toUtf8();
        const int rc = sqlite3_prepare_v2(db, text.constData(), static_cast<int>(text.size()),
                                          &statement, nullptr);
        if (rc != SQLITE_OK) {
            // The error is built before finalizing, while the connection still reports this
            // failure.
            const EDBEngineError error = SqliteError(db, rc, sql);
            sqlite3_finalize(statement);
            throw error;
        }
        // SQL holding only whitespace or comments prepares without error but yields no statement.
        if (!statement)
            DatabaseError(QStringLiteral("No SQL statement available"));
        kept_.insert(sql, statement);
    }
    sqlite3_clear_bindings(statement);
    for (int i = 0; i < values.size(); ++i)
        BindValue(statement, i + 1, values[i]);
    return statement;
}

// Every row is read into memory; the statement is reset on return and on throw alike.
QList<QVariantList> TDatabase::KeptRows(const QString& sql, const QVariantList& values) {
    sqlite3_stmt* statement = KeptStatement(sql, values);
    const TResetAfter reset{statement};
    const int columns = sqlite3_column_count(statement);
    QList<QVariantList> rows;
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
        QVariantList row;
        row.reserve(columns);
        for (int column = 0; column < columns; ++column)
            row.append(ColumnValue(statement, column));
        rows.append(std::move(row));
    }
    if (rc != SQLITE_DONE)
        throw SqliteError(db_, rc, sql);
    return rows;
}

// Rows a statement returns are stepped through and dropped. Read-only statements return 0, because
// sqlite3_changes() would otherwise report the last write's count.
int TDatabase::KeptExec(const QString& sql, const QVariantList& values) {
    sqlite3_stmt* statement = KeptStatement(sql, values);
    const TResetAfter reset{statement};
    int rc = SQLITE_ROW;
    while (rc == SQLITE_ROW)
        rc = sqlite3_step(statement);
    if (rc != SQLITE_DONE)
        throw SqliteError(db_, rc, sql);
    return sqlite3_stmt_readonly(statement) ? 0 : sqlite3_changes(db_);
}

void TDatabase::FinalizeKept() {
    for (sqlite3_stmt* statement : std::as_const(kept_))
        sqlite3_finalize(statement);
    kept_.clear();
}

// The key is upper-cased, so names differing only in case share one entry. table_info's columns 1,
// 2 and 5 give the name, the declared type and the primary-key position.
TDeclaredColumns TDatabase::DeclaredColumns(const QString& table) {
    const QString key = table.toUpper();
    if (const auto known = declaredColumns_.constFind(key); known != declaredColumns_.cend())
        return *known;
    sqlite3* db = Handle();
    const QString sql = QStringLiteral("PRAGMA table_info(%1)").arg(SqlQuotedName(table));
    sqlite3_stmt* raw = nullptr;
    int rc = sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &raw, nullptr);
    if (rc != SQLITE_OK)
        throw SqliteError(db, rc, sql);
    const std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> statement(raw, sqlite3_finalize);
    TDeclaredColumns columns;
    while ((rc = sqlite3_step(raw)) == SQLITE_ROW) {
        columns.append({QString::fromUtf8(sqlite3_column_text(raw, 1)),
                        QString::fromUtf8(sqlite3_column_text(raw, 2)),
                        sqlite3_column_int(raw, 5)});
    }
    if (rc != SQLITE_DONE)
        throw SqliteError(db, rc, sql);
    // A table that is missing now may be made later on this connection.
    if (!columns.isEmpty())
        declaredColumns_.insert(key, columns);
    return columns;
}

// A query added twice is listed once.
void TDatabase::AddQuery(TQuery* query) {
    if (!queries_.contains(query))
        queries_.append(query);
}

void TDatabase::RemoveQuery(TQuery* query) {
    queries_.removeOne(query);
    QueryClosed();
}

// Disconnects only when keep is off, a connection is open, no transaction is under way and no
// query is active.
void TDatabase::QueryClosed() {
    if (!keepConnection_ && db_ && !InTransaction() && DataSets().isEmpty())
        Disconnect();
}

} // namespace kx::db

#include "moc_database.cpp"
