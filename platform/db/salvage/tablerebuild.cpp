#include "platform/db/salvage/tablerebuild.h"

#include "platform/db/database/database.h"
#include "platform/db/database/tablemaintenance.h"
#include "platform/db/sql/dberrors.h"
#include "platform/db/sql/progresshook.h"
#include "platform/db/sql/savepoint.h"
#include "platform/db/sql/sqlitecalls.h"
#include "platform/db/sql/sqlquote.h"

#include <QFile>

#include <sqlite3.h>

#include <algorithm>

namespace kx::db {
namespace {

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
         SqlColumn(db, QStringLiteral("SELECT rootpage FROM sqlite_master WHERE type <> 'table' "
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
                                  .arg(to, QuotedColumnList(db, from), marks.join(u','));
    Statement insert = PrepareSql(db, insertSql);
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
    RunSql(db, QStringLiteral("PRAGMA writable_schema = ON"));
    try {
        RunSql(db, QStringLiteral("DELETE FROM sqlite_master WHERE tbl_name = %1")
                       .arg(SqlQuotedText(table)));
    } catch (...) {
        sqlite3_exec(db, "PRAGMA writable_schema = RESET", nullptr, nullptr, nullptr);
        throw;
    }
    // Also reads the schema again, without the table.
    RunSql(db, QStringLiteral("PRAGMA writable_schema = RESET"));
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
    RunSql(db, QStringLiteral("DROP TABLE IF EXISTS %1").arg(aside));
    RunSql(db, QStringLiteral("CREATE TABLE %1 AS SELECT * FROM %2 WHERE 0")
                   .arg(aside, SqlQuotedName(name)));
    const auto dropAside = [&] {
        sqlite3_exec(db, "DROP TABLE IF EXISTS temp.kx_readable_rows", nullptr, nullptr, nullptr);
    };
    TSalvagedRows unreadable;
    try {
        unreadable = CopyReadableRows(db, name, aside);
        TSavepoint rebuild(db, "kx_rebuild");
        RunSql(db, QStringLiteral("PRAGMA defer_foreign_keys = ON"));
        ForgetTable(db, name);
        RunSql(db, definition);
        RunSql(db, QStringLiteral("INSERT INTO %1 (rowid, %2) SELECT rowid, * FROM %3")
                       .arg(SqlQuotedName(name), QuotedColumnList(db, name), aside));
        for (const QString& index : indexes)
            RunSql(db, index);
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

TSalvagedRows RebuildTable(TDatabase& database, const QString& tableName,
                           const TBeforeCommit& beforeCommit,
                           const std::optional<QStringList>& shippedIndexes) {
    sqlite3* db = database.Handle();
    const QStringList stored =
        SqlColumn(db,
                  QStringLiteral("SELECT name FROM sqlite_master WHERE type = "
                                 "'table' AND name = ? COLLATE NOCASE"),
                  BareTableName(tableName));
    if (stored.isEmpty())
        throw EngineError(kErrGeneralSql,
                          QStringLiteral("Table does not exist: %1").arg(BareTableName(tableName)));
    const QString name = stored.first();
    const QStringList indexes =
        shippedIndexes
            ? *shippedIndexes
            : SqlColumn(db,
                        QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'index' "
                                       "AND tbl_name = ? AND sql IS NOT NULL"),
                        name);
    // A write that follows a read of a damaged page in the same transaction
    // fails: a damaged table's readable rows are first copied aside, and its
    // pages are never touched again.
    if (!TableFindings(database, name).isEmpty()) {
        const QStringList definitions = SqlColumn(
            db, QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = ?"),
            name);
        return RebuildDamagedTable(db, name, definitions.first(), indexes, beforeCommit);
    }
    // The check has read every row of a sound table: on fresh pages they
    // would hold the same. Its indexes are made again, in the shape asked
    // for.
    TSavepoint rebuild(db, "kx_rebuild");
    for (const QString& index :
         SqlColumn(db,
                   QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index' AND "
                                  "tbl_name = ? AND sql IS NOT NULL"),
                   name))
        RunSql(db, QStringLiteral("DROP INDEX %1").arg(SqlQuotedName(index)));
    for (const QString& index : indexes)
        RunSql(db, index);
    rebuild.Release();
    TSalvagedRows rows;
    rows.Whole = true;
    return rows;
}

} // namespace kx::db
