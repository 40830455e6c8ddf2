/*
 * Salvages a damaged file into an existing target database. It reads the damaged file's pages
 * directly, not through SQLite, and writes to the target through an SQLite connection. Each target
 * table is matched to its tree root through the damaged file's own schema. The pages are surveyed,
 * and then each table's found rows are copied inside one immediate transaction. Every table is
 * replaced under its own savepoint, so a table with nothing found can keep its earlier rows. An
 * exception from the copy, or from step, rolls the whole transaction back.
 */
#include "platform/db/database/databasesalvage.h"

#include "platform/db/sql/collation.h"
#include "platform/db/sql/dberrors.h"
#include "platform/db/sql/sqlquote.h"

#include <QFile>
#include <QHash>

#include <sqlite3.h>

#include <algorithm>
#include <memory>

namespace kx::db {
namespace {

using Connection = std::unique_ptr<sqlite3, int (*)(sqlite3*)>;
using Statement = std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)>;

// Result rows are discarded; a failure raises SqliteError carrying the statement text.
void RunSql(sqlite3* db, const QString& sql) {
    const int rc = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        throw SqliteError(db, rc, sql);
}

// The statement is owned by the returned pointer and finalized when it leaves scope, even when an
// exception unwinds.
Statement PrepareSql(sqlite3* db, const QString& sql) {
    sqlite3_stmt* statement = nullptr;
    const int rc = sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &statement, nullptr);
    if (rc != SQLITE_OK)
        throw SqliteError(db, rc, sql);
    return Statement(statement, sqlite3_finalize);
}

// The names come back already quoted and in cid order, ready to join into an INSERT column list. A
// table the file lacks gives an empty list.
QStringList ColumnNames(sqlite3* db, const QString& table) {
    Statement statement =
        PrepareSql(db, QStringLiteral("SELECT name FROM pragma_table_info(%1) ORDER BY cid")
                           .arg(SqlQuotedText(table)));
    QStringList names;
    while (sqlite3_step(statement.get()) == SQLITE_ROW)
        names.append(SqlQuotedName(QString::fromUtf8(sqlite3_column_text(statement.get(), 0))));
    return names;
}

// The roots the damaged file's schema gives the fresh file's tables; the
// roots of every other tree of the file go to otherRoots.
void FindRoots(const TFileSchema& schema, QList<TSalvageTable>& tables,
               QList<quint32>& otherRoots) {
    // Keyed by upper-case name because SQLite matches table names without regard to case. Roots
    // are reset so a table absent from the damaged schema ends with none.
    QHash<QString, int> byName;
    for (int i = 0; i < tables.size(); ++i) {
        tables[i].Root.reset();
        byName.insert(tables[i].Name.toUpper(), i);
    }
    for (const TSchemaEntry& entry : schema.Entries) {
        // A schema entry with root 0 owns no tree, as with views and triggers, so it has nothing
        // to claim.
        if (entry.Root == 0)
            continue;
        const auto table = byName.constFind(entry.Name.toUpper());
        // Indexes, and tables the fresh file does not have, go to otherRoots, so their pages are
        // kept apart from the tables' rows.
        if (entry.Type == QLatin1String("table") && table != byName.cend())
            tables[*table].Root = entry.Root;
        else
            otherRoots.append(entry.Root);
    }
}

// Inserts a table's rows in place of the schema's first rows, or keeps
// those when nothing was found.
TSalvagedRows CopyTable(sqlite3* db, TTableSalvage& salvage, int index, const QString& name,
                        const std::function<void()>& step) {
    const QStringList columns = ColumnNames(db, name);
    // One more mark than columns, for the rowid: three columns give "?,?,?,?".
    QStringList marks(columns.size() + 1, QStringLiteral("?"));
    const QString insertSql = QStringLiteral("INSERT INTO %1 (rowid, %2) VALUES (%3)")
                                  .arg(SqlQuotedName(name), columns.join(u','), marks.join(u','));
    // The savepoint lets the DELETE be undone when nothing is found for the table.
    RunSql(db, QStringLiteral("SAVEPOINT kx_salvage_table"));
    RunSql(db, QStringLiteral("DELETE FROM %1").arg(SqlQuotedName(name)));
    Statement insert = PrepareSql(db, insertSql);
    const TSalvagedRows rows = salvage.ReadRows(
        index,
        [&](const TStoredRow& row) {
            sqlite3_stmt* statement = insert.get();
            // The one statement is reused for every row. Clearing the bindings means a short row
            // leaves its trailing columns NULL instead of carrying over the previous row's values.
            sqlite3_reset(statement);
            sqlite3_clear_bindings(statement);
            sqlite3_bind_int64(statement, 1, row.RowId);
            for (qsizetype i = 0; i < row.Values.size(); ++i)
                BindStoredValue(statement, int(i) + 2, row.Values[i]);
            const int rc = sqlite3_step(statement);
            // The low byte is the primary code of an extended result. A refused row, such as a
            // duplicate key, returns false and is counted as unreadable instead of stopping the
            // copy.
            if ((rc & 0xff) == SQLITE_CONSTRAINT)
                return false;
            if (rc != SQLITE_DONE)
                throw SqliteError(db, rc, insertSql);
            return true;
        },
        step);
    // Restores the schema's first rows, unless the tree read whole and was genuinely empty.
    if (rows.Kept == 0 && !rows.Whole)
        RunSql(db, QStringLiteral("ROLLBACK TO kx_salvage_table"));
    // The savepoint still stands after ROLLBACK TO, so it is released on both paths.
    RunSql(db, QStringLiteral("RELEASE kx_salvage_table"));
    return rows;
}

} // namespace

TDatabaseSalvage SalvageDatabase(const QString& damaged, const QString& target,
                                 const std::function<void()>& step) {
    QFile file(damaged);
    if (!file.open(QIODevice::ReadOnly))
        throw EngineError(kErrCannotOpen,
                          QStringLiteral("Cannot read %1: %2").arg(damaged, file.errorString()));
    sqlite3* raw = nullptr;
    // Opened without SQLITE_OPEN_CREATE, so the target file must already exist.
    const int rc = sqlite3_open_v2(QFile::encodeName(target).constData(), &raw,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    // Takes ownership before the check so the handle is closed on failure as well, and SqliteError
    // can still read its message first.
    const Connection db(raw, sqlite3_close);
    if (rc != SQLITE_OK)
        throw SqliteError(raw, rc, target);
    // Lets the copy write into tables and indexes declared with the program's collations.
    RegisterCollations(raw);
    QList<TSalvageTable> tables = SalvageTablesOf(raw);
    // Sorting gives the result its promised name order; the sqlite_ tables are SQLite's own and
    // are not copied.
    std::sort(tables.begin(), tables.end(),
              [](const TSalvageTable& a, const TSalvageTable& b) { return a.Name < b.Name; });
    tables.erase(std::remove_if(tables.begin(), tables.end(),
                                [](const TSalvageTable& table) {
                                    return table.Name.startsWith(QLatin1String("sqlite_"));
                                }),
                 tables.end());

    TLeafPageReader reader(file);
    const TFileSchema schema = ReadFileSchema(reader, step);
    // Page 1 roots the schema tree. Together with the schema's own pages, it holds no table rows.
    QList<quint32> otherRoots{1};
    otherRoots += schema.Pages;
    FindRoots(schema, tables, otherRoots);
    TTableSalvage salvage(reader, tables, otherRoots);
    salvage.Survey(step);

    TDatabaseSalvage result;
    // IMMEDIATE takes the write lock at the start, so a busy target fails before any copying.
    RunSql(raw, QStringLiteral("BEGIN IMMEDIATE"));
    try {
        for (int index = 0; index < tables.size(); ++index)
            result.Tables.append(
                {tables[index].Name, CopyTable(raw, salvage, index, tables[index].Name, step)});
        result.Unplaced = salvage.Unplaced(step);
        RunSql(raw, QStringLiteral("COMMIT"));
    } catch (...) {
        // The ROLLBACK result is ignored so that the original exception is the one that
        // propagates.
        sqlite3_exec(raw, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
    return result;
}

} // namespace kx::db
