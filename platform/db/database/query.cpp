/*
 * Runs a query's SQL text on the SQLite connection of a database found by name in the default
 * session, reads a SELECT's whole result into rows, and writes edited rows back with INSERT,
 * UPDATE and DELETE statements it builds itself. An open goes through OpenCursor, which prepares
 * the statement, binds parameters, describes the columns and steps the rows (on a reader
 * connection on another thread when the read is long). It then resets the statement and finalizes
 * it unless it had been prepared before the open. The column description, table and key columns
 * are kept in known_, keyed by SQLite's own column texts, so a reopen that returns the same
 * columns skips that work. The prepared statement, the update statements and known_ are all
 * dropped when the connection closes or the database is gone.
 */
#include "platform/db/database/query.h"

#include "platform/db/database/database.h"
#include "platform/db/database/longread.h"
#include "platform/db/database/session.h"
#include "platform/db/datasets/variants.h"
#include "platform/db/sql/progresshook.h"
#include "platform/db/sql/sqlquote.h"
#include "platform/db/sql/sqltranslate.h"
#include "platform/sys/finally.h"

#include <QHash>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSet>

#include <sqlite3.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <optional>

namespace kx::db {
namespace {

using StatementGuard = std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)>;

// How often a long read on its own thread looks whether it was stopped.
constexpr int kStepsBetweenStopChecks = 1000;

// The field type a declared column type stands for, and its size.
TFieldType DeclaredType(const QString& declared, int& size) {
    // Takes the digits after the first parenthesis: "VARCHAR(40)" gives 40, "NUMERIC(10,2)" gives
    // 10, and no parenthesis gives 0.
    static const QRegularExpression sizePattern(QStringLiteral(R"(\(\s*(\d+))"));
    const QString type = declared.toUpper();
    const QRegularExpressionMatch match = sizePattern.match(type);
    size = match.hasMatch() ? match.captured(1).toInt() : 0;
    const auto has = [&type](const char* word) { return type.contains(QLatin1String(word)); };
    // The tests look for substrings and the first match wins, so the longer words come first:
    // "TIMESTAMP" would otherwise meet "TIME", and "SMALLINT" or "BIGINT" would meet "INT".
    if (has("DATETIME") || has("TIMESTAMP"))
        return ftDateTime;
    if (has("DATE"))
        return ftDate;
    if (has("TIME"))
        return ftTime;
    if (has("BOOL") || has("LOGICAL"))
        return ftBoolean;
    if (has("CURRENCY") || has("MONEY"))
        return ftCurrency;
    if (has("SMALLINT"))
        return ftSmallint;
    if (has("BIGINT") || has("LARGEINT"))
        return ftLargeint;
    if (has("AUTOINC"))
        return ftAutoInc;
    if (has("INT"))
        return ftInteger;
    // A sized TEXT is a string: "TEXT(40)" gives ftString of 40, a bare "VARCHAR" gets 255, and a
    // bare "TEXT" falls through to memo.
    if (has("CHAR") || has("STRING") || (has("TEXT") && size > 0)) {
        size = size > 0 ? size : 255;
        return ftString;
    }
    if (has("MEMO") || has("CLOB") || has("TEXT"))
        return ftMemo;
    if (has("GRAPHIC") || has("IMAGE"))
        return ftGraphic;
    if (has("BLOB") || has("BINARY"))
        return ftBlob;
    // The prefixes catch FLOAT, DOUBLE, NUMERIC and DECIMAL. A null or empty declaration, as an
    // expression column has, ends as ftUnknown with size 0.
    if (has("REAL") || has("FLOA") || has("DOUB") || has("NUM") || has("DEC"))
        return ftFloat;
    return ftUnknown;
}

// A name case-folded; column names are nearly always ASCII, folded here
// without the full Unicode tables.
QString FoldedName(const QString& name) {
    QString folded = name;
    for (QChar& c : folded) {
        // At the first non-ASCII character the partly folded copy is dropped and the whole
        // original name is folded by Qt.
        if (c.unicode() >= 0x80)
            return name.toCaseFolded();
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + (u'a' - u'A'));
    }
    return folded;
}

// The name itself, or with the first "_N" suffix no earlier column took;
// `taken` holds the taken names case-folded, the new one added.
QString UniqueName(const QString& name, QSet<QString>& taken) {
    QString candidate = name;
    // The suffix goes on the original name, not on the last candidate, so "A", "A", "A" give "A",
    // "A_1", "A_2", and "id" after "ID" gives "id_1".
    for (int suffix = 1; taken.contains(FoldedName(candidate)); ++suffix)
        candidate = QStringLiteral("%1_%2").arg(name).arg(suffix);
    taken.insert(FoldedName(candidate));
    return candidate;
}

// The field type and size of a declared column type. Results repeat the
// same few declarations, column after column, result after result.
TFieldType CachedDeclaredType(const char* declared, int& size) {
    struct TKnown {
        TFieldType Type;
        int Size;
    };
    // Each thread has its own table, which needs no lock and is never emptied. A null declaration
    // and "" share the empty key.
    thread_local QHash<QByteArray, TKnown> known;
    const QByteArray key(declared ? declared : "");
    if (const auto found = known.constFind(key); found != known.cend()) {
        // The size is written to the out parameter on the cached path too, so the caller gets it
        // either way.
        size = found->Size;
        return found->Type;
    }
    const TFieldType type = DeclaredType(QString::fromUtf8(key), size);
    known.insert(key, {type, size});
    return type;
}

// Everything SQLite says about a result's columns, in one string: a flag
// byte tells a missing text from an empty one.
template <typename TAdd> void ForEachColumnText(sqlite3_stmt* statement, const TAdd& add) {
    const int count = sqlite3_column_count(statement);
    for (int i = 0; i < count; ++i) {
        // Each column adds four texts in a fixed order. Any of them may be null, as the table and
        // origin are for an expression column.
        add(sqlite3_column_name(statement, i));
        add(sqlite3_column_decltype(statement, i));
        add(sqlite3_column_table_name(statement, i));
        add(sqlite3_column_origin_name(statement, i));
    }
}

QByteArray ColumnNames(sqlite3_stmt* statement) {
    QByteArray names;
    ForEachColumnText(statement, [&names](const char* text) {
        // Each present text becomes a 1 byte followed by its bytes and the closing NUL, and a null
        // text becomes one 0 byte. An expression column "a" gives 1,'a',0 then 0,0,0: six bytes.
        names.append(text ? '\1' : '\0');
        if (text)
            names.append(text, qsizetype(std::strlen(text) + 1));
    });
    return names;
}

// The same as names == ColumnNames(statement), without building the string.
bool HasColumnNames(sqlite3_stmt* statement, const QByteArray& names) {
    qsizetype at = 0;
    // An empty stored string never matches, so the first open after known_ is reset always
    // describes the columns.
    bool same = !names.isEmpty();
    ForEachColumnText(statement, [&](const char* text) {
        if (!same)
            return;
        const qsizetype length = text ? qsizetype(std::strlen(text) + 1) : 0;
        // The bounds are tested before names[at] is read, and after the first mismatch the
        // remaining texts are skipped.
        same = at + 1 + length <= names.size() && names[at] == (text ? '\1' : '\0') &&
               (!text || std::memcmp(names.constData() + at + 1, text, std::size_t(length)) == 0);
        at += 1 + length;
    });
    // Requiring the end to be reached rejects a stored string longer than the statement's, such as
    // one from a result with one column more.
    return same && at == names.size();
}

} // namespace

TQuery::TQuery(QObject* owner) : TDataSet(owner) {
    sql_.OnChange = [this] { SqlChanged(); };
}

TQuery::~TQuery() {
    // Cleared first so the close handlers do not run for a query being destroyed.
    BeforeClose = nullptr;
    AfterClose = nullptr;
    // The data sources and their controls hear of the close; a failure of
    // theirs is told later, as no exception may leave a destructor.
    sys::RunTellingLater([this] { Close(); });
    // The statement is finalized before the query leaves its database, and RemoveQuery ends the
    // registration that Database() made.
    ConnectionClosing();
    if (database_)
        database_->RemoveQuery(this);
}

void TQuery::SetDatabaseName(const QString& name) {
    // The same name keeps an open query open.
    if (name == databaseName_)
        return;
    Close();
    ConnectionClosing();
    if (database_)
        database_->RemoveQuery(this);
    // The next Database() call looks up the new name.
    database_ = nullptr;
    databaseName_ = name;
}

TDatabase* TQuery::Database() {
    if (!database_) {
        database_ = TSession::Default().OpenDatabase(databaseName_);
        // Registered with the database on first use; SetDatabaseName and the destructor undo this
        // with RemoveQuery.
        database_->AddQuery(this);
    }
    return database_;
}

void TQuery::DatabaseDestroyed() {
    Close();
    ConnectionClosing();
    database_ = nullptr;
}

void TQuery::ConnectionClosing() {
    UnPrepare();
    ForgetUpdateStatements();
    // Resetting known_ makes the next open describe its columns anew.
    known_ = {};
}

void TQuery::SetParamCheck(bool check) {
    paramCheck_ = check;
    if (paramCheck_)
        params_.ParseSQL(sql_.Text());
    else
        params_.Clear();
}

void TQuery::SqlChanged() {
    // The open rows and the prepared statement both belong to the old text.
    Close();
    UnPrepare();
    if (paramCheck_)
        params_.ParseSQL(sql_.Text());
    else
        params_.Clear();
}

sqlite3_stmt* TQuery::PrepareStatement(sqlite3* db, const QByteArray& sql,
                                       const char** tail) const {
    sqlite3_stmt* statement = nullptr;
    // tail receives where the text after the first statement starts. For text that is only
    // whitespace or comments SQLite returns SQLITE_OK with a null statement.
    const int rc =
        sqlite3_prepare_v2(db, sql.constData(), static_cast<int>(sql.size()), &statement, tail);
    if (rc != SQLITE_OK)
        throw SqliteError(db, rc, QString::fromUtf8(sql));
    return statement;
}

void TQuery::Prepare() {
    // A statement already prepared is kept; OpenCursor rebinds its parameters each time.
    if (statement_)
        return;
    sqlite3* db = Database()->Handle();
    statement_ = PrepareStatement(db, TranslatedText().toUtf8(), nullptr);
    if (!statement_)
        DatabaseError(QStringLiteral("No SQL statement available"));
}

void TQuery::UnPrepare() {
    sqlite3_finalize(statement_);
    statement_ = nullptr;
}

void TQuery::OpenCursor() {
    readStopped_ = false;
    // True when the caller prepared beforehand; then the statement outlives the open. Otherwise it
    // is finalized on every way out, failures included.
    const bool keepPrepared = Prepared();
    Prepare();
    sqlite3* db = Database()->Handle();
    // Reset and cleared so a kept statement starts at its first row and carries no value from the
    // last open; a parameter params_ does not bind stays NULL.
    sqlite3_reset(statement_);
    sqlite3_clear_bindings(statement_);
    if (paramCheck_)
        params_.Bind(statement_);
    // A statement with no result columns, such as an UPDATE, is refused without being stepped.
    if (sqlite3_column_count(statement_) == 0) {
        if (!keepPrepared)
            UnPrepare();
        DatabaseError(QStringLiteral("Error creating cursor handle"));
    }
    // On a reopen of the same SELECT the stored columns, table and keys are used, and ReadColumns
    // and FindKeyColumns are skipped.
    const bool known = HasColumnNames(statement_, known_.Names);
    QByteArray names;
    if (known) {
        SetColumns(known_.Columns);
    } else {
        names = ColumnNames(statement_);
        ReadColumns(statement_);
    }
    TReadRows rows = StartRows();
    std::optional<EDBEngineError> error;
    try {
        const int rc = ReadRows(rows, known ? known_.Names : names);
        // The error is built here but thrown only after the statement is reset and finalized.
        if (rc != SQLITE_DONE)
            error = SqliteError(db, rc, Text());
    } catch (...) {
        // Reset so the failed statement holds no read on the connection before the exception goes
        // on.
        sqlite3_reset(statement_);
        if (!keepPrepared)
            UnPrepare();
        throw;
    }
    sqlite3_reset(statement_);
    if (!keepPrepared)
        UnPrepare();
    if (error)
        throw *error;
    // Rows are adopted only after a whole read succeeded, so a failed open keeps no row.
    AdoptRows(std::move(rows));
    if (known) {
        tableName_ = known_.TableName;
        keyColumns_ = known_.KeyColumns;
        return;
    }
    FindKeyColumns();
    // known_ is refreshed only after a full describe and read.
    known_ = {std::move(names), Columns(), tableName_, keyColumns_};
}

int TQuery::ReadRows(TReadRows& rows, const QByteArray& columnNames) {
    // When a long read cannot move, or the statement writes, every row is stepped here.
    if (!CanReadLong() || !sqlite3_stmt_readonly(statement_))
        return StepRows(statement_, rows);
    if (!knownLong_) {
        // Steps here until LongReadAfter has passed. If the statement ends or fails first, that
        // result stands; otherwise the rows read so far are thrown away and the read starts again
        // elsewhere.
        const int rc = StepRowsUntil(rows, TStatementClock::now() + LongReadAfter());
        if (rc != SQLITE_ROW)
            return rc;
        sqlite3_reset(statement_);
        rows = StartRows();
    }
    // When the reader connection cannot take the read, the statement (reset, or never stepped) is
    // read whole on this connection.
    if (ReadElsewhere(rows, columnNames))
        return SQLITE_DONE;
    return StepRows(statement_, rows);
}

int TQuery::StepRowsUntil(TReadRows& rows, TStatementClock::time_point deadline) {
    SetStatementDeadline(deadline);
    // The deadline is cleared on every way out, including an exception from rows.Add.
    const auto noDeadline = qScopeGuard([] { SetStatementDeadline({}); });
    int read = 0;
    int rc = SQLITE_ROW;
    // The clock is looked at after rows 64, 128 and so on, so up to 63 rows may be read after the
    // deadline.
    while ((rc = sqlite3_step(statement_)) == SQLITE_ROW) {
        rows.Add(statement_);
        // The clock is read once in a while only: it costs as much as a row.
        if (++read % 64 == 0 && TStatementClock::now() >= deadline)
            return SQLITE_ROW;
    }
    // An interrupt that TakeDeadlinePassed puts down to the deadline, for example during a long
    // sort that yields no row, counts as the deadline passing. Any other interrupt stays an error.
    return rc == SQLITE_INTERRUPT && TakeDeadlinePassed() ? SQLITE_ROW : rc;
}

int TQuery::StepRows(sqlite3_stmt* statement, TReadRows& rows) {
    int rc = sqlite3_step(statement);
    while (rc == SQLITE_ROW) {
        rows.Add(statement);
        rc = sqlite3_step(statement);
    }
    return rc;
}

// The result read again from its start, through the database's reader
// connection on a thread of its own, while this thread waits with its
// events handled. False when that connection cannot read the same: a
// transaction is open, or the statement reads what only this connection
// knows (temporary tables).
bool TQuery::ReadElsewhere(TReadRows& rows, const QByteArray& columnNames) {
    const std::shared_ptr<sqlite3> reader = Database()->ReaderConnection();
    // With no reader connection the caller reads on its own connection.
    if (!reader)
        return false;
    sqlite3_stmt* raw = nullptr;
    const QByteArray sql = TranslatedText().toUtf8();
    // A failed prepare means the caller falls back to its own connection, for instance when a
    // table exists only there.
    if (sqlite3_prepare_v2(reader.get(), sql.constData(), static_cast<int>(sql.size()), &raw,
                           nullptr) != SQLITE_OK) {
        sqlite3_finalize(raw);
        return false;
    }
    const StatementGuard statement(raw, sqlite3_finalize);
    // Compared with the columns described on this query's own connection, so the rows fit the
    // columns already set.
    if (!HasColumnNames(raw, columnNames))
        return false;
    if (paramCheck_)
        params_.Bind(raw);
    const QString text = Text();
    // A stop asked for before the reading starts still stops it, unlike an
    // interruption of the connection.
    std::atomic<bool> stop = false;
    // SQLite calls the handler every kStepsBetweenStopChecks virtual-machine steps, and a nonzero
    // return interrupts the statement with SQLITE_INTERRUPT.
    sqlite3_progress_handler(
        reader.get(), kStepsBetweenStopChecks,
        +[](void* flag) {
            const auto& stop = *static_cast<std::atomic<bool>*>(flag);
            LongReadCheckpoint(stop);
            return stop.load() ? 1 : 0;
        },
        &stop);
    // The handler is removed on every way out, so the reader connection never calls back into the
    // local flag after it is gone.
    const auto noHandler =
        qScopeGuard([&reader] { sqlite3_progress_handler(reader.get(), 0, nullptr, nullptr); });
    bool stopped = false;
    // The second callable sets the flag the progress handler reads.
    ReadLong(
        [&] {
            const int rc = StepRows(raw, rows);
            // A stop on a list that keeps its rows ends the read with the rows so far. Any other
            // result, including a stop on a query that keeps no rows, raises the reader's error.
            if (rc == SQLITE_INTERRUPT && stop && keepsRowsOnStop_)
                stopped = true;
            else if (rc != SQLITE_DONE)
                throw SqliteError(reader.get(), rc, text);
        },
        [&stop] { stop = true; });
    readStopped_ = stopped;
    return true;
}

void TQuery::CloseCursor() {
    // Cleared so a closed query cannot be written back.
    tableName_.clear();
    keyColumns_.clear();
    if (database_)
        database_->QueryClosed();
}

void TQuery::ReadColumns(sqlite3_stmt* statement) {
    QList<TColumnInfo> columns;
    QSet<QString> names;
    const int count = sqlite3_column_count(statement);
    columns.reserve(count);
    for (int i = 0; i < count; ++i) {
        TColumnInfo column;
        // Duplicate names get suffixes so that every name differs ignoring case: "SELECT a, a"
        // gives "a" and "a_1".
        column.Name = UniqueName(QString::fromUtf8(sqlite3_column_name(statement, i)), names);
        column.DataType = CachedDeclaredType(sqlite3_column_decltype(statement, i), column.Size);
        column.TableName = QString::fromUtf8(sqlite3_column_table_name(statement, i));
        column.OriginName = QString::fromUtf8(sqlite3_column_origin_name(statement, i));
        columns.append(column);
    }
    SetColumns(columns);
}

void TQuery::FindKeyColumns() {
    tableName_.clear();
    keyColumns_.clear();
    const QList<TColumnInfo>& columns = Columns();
    QSet<QString> origins;
    for (const TColumnInfo& column : columns) {
        const QString origin = FoldedName(column.OriginName);
        // The result cannot be written back when a column has no table (an expression), an origin
        // column repeats, or a second table appears; tables differing only in case count as one.
        if (column.TableName.isEmpty() || origins.contains(origin) ||
            (!tableName_.isEmpty() && column.TableName != tableName_ &&
             column.TableName.compare(tableName_, Qt::CaseInsensitive)))
            return tableName_.clear();
        tableName_ = column.TableName;
        origins.insert(origin);
    }
    if (tableName_.isEmpty())
        return;
    // Ordered by KeyOrder, so keyColumns_ follows the key's declared order: order 1 "B" and order
    // 2 "A" give B's index, then A's.
    QMap<int, QString> keyNames;
    for (const TDeclaredColumn& declared : DeclaredColumns(tableName_)) {
        if (declared.KeyOrder > 0)
            keyNames.insert(declared.KeyOrder, declared.Name);
    }
    for (const QString& key : keyNames) {
        const auto found =
            std::find_if(columns.begin(), columns.end(), [&key](const TColumnInfo& column) {
                return column.OriginName.compare(key, Qt::CaseInsensitive) == 0;
            });
        // If any key column is missing from the result, no key is used, though the table stays
        // writable; WhereClause then compares every column.
        if (found == columns.end()) {
            keyColumns_.clear();
            return;
        }
        keyColumns_.append(static_cast<int>(found - columns.begin()));
    }
}

bool TQuery::CanWriteDirectly() const {
    return requestLive_ && !tableName_.isEmpty();
}

sqlite3* TQuery::Connection() const {
    return const_cast<TQuery*>(this)->Database()->Handle();
}

TDeclaredColumns TQuery::DeclaredColumns(const QString& table) const {
    return const_cast<TQuery*>(this)->Database()->DeclaredColumns(table);
}

QString TQuery::TranslatedText() const {
    return TranslateSql(Text(), [this](const QString& table) { return DeclaredColumns(table); });
}

QString TQuery::WhereClause(const TRowChange& change, QList<QVariant>& bindings) const {
    const QList<TColumnInfo>& columns = Columns();
    QList<int> compared;
    for (int i = 0; i < columns.size(); ++i) {
        const TFieldType type = columns[i].DataType;
        // Blob and memo columns are never compared.
        if (type == ftBlob || type == ftGraphic || type == ftMemo || type == ftFmtMemo)
            continue;
        const bool key = keyColumns_.contains(i);
        const bool changed =
            change.Kind == ukModify && change.OldValues[static_cast<std::size_t>(i)] !=
                                           change.NewValues[static_cast<std::size_t>(i)];
        // Every column is compared when there is no key or the mode is upWhereAll. Key columns are
        // always compared, and upWhereChanged adds the modified ones: with key 0 and column 2
        // changed, columns 0 and 2 are compared.
        if (keyColumns_.isEmpty() || UpdateMode() == upWhereAll || key ||
            (UpdateMode() == upWhereChanged && changed))
            compared.append(i);
    }
    QStringList terms;
    for (int i : compared) {
        const QVariant& old = change.OldValues[static_cast<std::size_t>(i)];
        const QString name = SqlQuotedName(columns[i].OriginName);
        // "= NULL" never matches in SQL, so a null old value gets IS NULL and no binding, which
        // keeps the bindings in step with the ? marks.
        if (VarIsNullOrEmpty(old)) {
            terms.append(name + QStringLiteral(" IS NULL"));
        } else {
            terms.append(name + QStringLiteral(" = ?"));
            bindings.append(old);
        }
    }
    return QStringLiteral(" WHERE ") + terms.join(QStringLiteral(" AND "));
}

// A save by key writes the same columns again and again: the statement
// stays prepared on the connection.
int TQuery::Execute(const QString& sql, const QList<QVariant>& bindings) const {
    return const_cast<TQuery*>(this)->Database()->KeptExec(sql, bindings);
}

void TQuery::WriteChange(const TRowChange& change) {
    if (!CanWriteDirectly())
        DatabaseError(QStringLiteral("Cannot modify a read-only dataset"));
    const QList<TColumnInfo>& columns = Columns();
    const QString table = SqlQuotedName(tableName_);
    QList<QVariant> bindings;
    QString sql;
    if (change.Kind == ukInsert) {
        QStringList names;
        QStringList marks;
        for (int i = 0; i < columns.size(); ++i) {
            names.append(SqlQuotedName(columns[i].OriginName));
            marks.append(QStringLiteral("?"));
            // An insert writes every column, unchanged and null ones too.
            bindings.append(change.NewValues[static_cast<std::size_t>(i)]);
        }
        sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                  .arg(table, names.join(u','), marks.join(u','));
    } else if (change.Kind == ukModify) {
        QStringList sets;
        for (int i = 0; i < columns.size(); ++i) {
            const QVariant& value = change.NewValues[static_cast<std::size_t>(i)];
            if (value == change.OldValues[static_cast<std::size_t>(i)])
                continue;
            sets.append(SqlQuotedName(columns[i].OriginName) + QStringLiteral(" = ?"));
            bindings.append(value);
        }
        if (sets.isEmpty()) {
            // With nothing changed, the first column is set to its old value so the UPDATE is
            // still valid and still finds a deleted row.
            sets.append(SqlQuotedName(columns[0].OriginName) + QStringLiteral(" = ?"));
            bindings.append(change.OldValues[0]);
        }
        sql = QStringLiteral("UPDATE %1 SET %2").arg(table, sets.join(u','));
        // The WHERE bindings follow the SET bindings, in the order of their ? marks.
        sql += WhereClause(change, bindings);
    } else {
        sql = QStringLiteral("DELETE FROM %1").arg(table) + WhereClause(change, bindings);
    }
    // An UPDATE or DELETE that touched no row means its WHERE found the row changed or gone since
    // it was read. Inserts are not checked.
    if (Execute(sql, bindings) == 0 && change.Kind != ukInsert)
        throw EngineError(kErrRecordChanged,
                          QStringLiteral("The record was changed or deleted by another user"));
}

void TQuery::ExecSQL() {
    sqlite3* db = Database()->Handle();
    const QByteArray sql = TranslatedText().toUtf8();
    const char* tail = sql.constData();
    const char* end = sql.constData() + sql.size();
    bool ran = false;
    rowsAffected_ = 0;
    while (tail < end) {
        // tail moves through the text one statement at a time; fromRawData wraps the remaining
        // bytes of sql, which outlives the loop.
        sqlite3_stmt* raw = PrepareStatement(
            db, QByteArray::fromRawData(tail, static_cast<qsizetype>(end - tail)), &tail);
        // A null statement means the rest was whitespace or comments.
        if (!raw)
            break;
        StatementGuard statement(raw, sqlite3_finalize);
        if (paramCheck_)
            params_.Bind(raw);
        int rc = SQLITE_ROW;
        // Rows a statement returns are stepped through and discarded.
        while (rc == SQLITE_ROW)
            rc = sqlite3_step(raw);
        if (rc != SQLITE_DONE)
            throw SqliteError(db, rc, Text());
        // The count left is that of the last statement. A read-only one gives 0 because
        // sqlite3_changes would still report an earlier write: "UPDATE …; SELECT …" gives 0.
        rowsAffected_ = sqlite3_stmt_readonly(raw) ? 0 : sqlite3_changes(db);
        ran = true;
    }
    // Text with no statement at all is an error.
    if (!ran)
        DatabaseError(QStringLiteral("No SQL statement available"));
}

} // namespace kx::db

#include "moc_query.cpp"
