#include "platform/db/salvage/databasesalvage.h"

#include "platform/db/database/connection.h"
#include "platform/db/salvage/rowfeed.h"
#include "platform/db/sql/dberrors.h"
#include "platform/db/sql/sqlitecalls.h"
#include "platform/db/sql/sqlquote.h"

#include <QFile>
#include <QHash>

#include <sqlite3.h>

#include <algorithm>
#include <map>
#include <memory>

namespace kx::db {
namespace {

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
    QHash<QString, int> byName;
    // An index by its name, with its table's index.
    QHash<QString, std::pair<int, TSalvageIndex*>> indexes;
    for (int i = 0; i < tables.size(); ++i) {
        tables[i].Root.reset();
        byName.insert(tables[i].Name.toUpper(), i);
        for (TSalvageIndex& index : tables[i].Indexes) {
            index.Root.reset();
            indexes.insert(index.Name.toUpper(), {i, &index});
        }
    }
    for (const TSchemaEntry& entry : schema.Entries) {
        if (entry.Root == 0)
            continue;
        const auto table = byName.constFind(entry.Name.toUpper());
        if (entry.Type == QLatin1String("table") && table != byName.cend()) {
            tables[*table].Root = entry.Root;
            continue;
        }
        otherRoots.append(entry.Root);
        const auto index = indexes.constFind(entry.Name.toUpper());
        if (entry.Type == QLatin1String("index") && index != indexes.cend() &&
            tables[index->first].Name.compare(entry.Table, Qt::CaseInsensitive) == 0)
            index->second->Root = entry.Root;
    }
}

bool HasPrimaryKey(sqlite3* db, const QString& table) {
    Statement statement =
        PrepareSql(db, QStringLiteral("SELECT count(*) FROM pragma_table_info(%1) WHERE pk > 0")
                           .arg(SqlQuotedText(table)));
    return sqlite3_step(statement.get()) == SQLITE_ROW &&
           sqlite3_column_int(statement.get(), 0) > 0;
}

// Inserts a table's rows in place of the schema's first rows, or keeps
// those when nothing was found. Where rows were lost, a first row whose key
// the rows found lack comes back as the schema gives it.
TSalvagedTable CopyTable(sqlite3* db, TTableSalvage& salvage, int index, const QString& name,
                         const std::function<void()>& step) {
    const QStringList columns = ColumnNames(db, name);
    RunSql(db, QStringLiteral("SAVEPOINT kx_salvage_table"));
    const bool keyed = HasPrimaryKey(db, name);
    if (keyed)
        RunSql(db, QStringLiteral("CREATE TEMP TABLE kx_first_rows AS SELECT * FROM %1")
                       .arg(SqlQuotedName(name)));
    RunSql(db, QStringLiteral("DELETE FROM %1").arg(SqlQuotedName(name)));
    TSalvagedTable table{name, {}, 0};
    TTableRows rows = salvage.Rows(index);
    FeedRows(db, name, columns, rows, step);
    table.Rows = rows.Finish(step);
    if (table.Rows.Kept == 0 && !table.Rows.Whole) {
        // Also takes the copy of the first rows away.
        RunSql(db, QStringLiteral("ROLLBACK TO kx_salvage_table"));
    } else if (keyed) {
        if (!table.Rows.Whole) {
            RunSql(db,
                   QStringLiteral("INSERT OR IGNORE INTO %1 (%2) SELECT %2 FROM temp.kx_first_rows")
                       .arg(SqlQuotedName(name), columns.join(u',')));
            table.FirstRowsBack = sqlite3_changes(db);
        }
        RunSql(db, QStringLiteral("DROP TABLE temp.kx_first_rows"));
    }
    RunSql(db, QStringLiteral("RELEASE kx_salvage_table"));
    return table;
}

// The statements that make the schema's indexes; the indexes themselves
// are dropped, to be made again once every row is in: one sorted pass over
// a table's rows costs a fraction of keeping each index in order row by
// row.
QStringList TakeIndexesAway(sqlite3* db) {
    Statement statement = PrepareSql(
        db, QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type = 'index' AND sql IS "
                           "NOT NULL ORDER BY name"));
    QStringList names;
    QStringList definitions;
    while (sqlite3_step(statement.get()) == SQLITE_ROW) {
        names.append(QString::fromUtf8(sqlite3_column_text(statement.get(), 0)));
        definitions.append(QString::fromUtf8(sqlite3_column_text(statement.get(), 1)));
    }
    statement.reset();
    for (const QString& name : std::as_const(names))
        RunSql(db, QStringLiteral("DROP INDEX %1").arg(SqlQuotedName(name)));
    return definitions;
}

// The statement that finds a row of the table with the row id and the
// first count values given (?1, then ?2 ...); count never exceeds the
// table's columns.
Statement HeldRowStatement(sqlite3* db, const QString& table, qsizetype count) {
    const QStringList columns = ColumnNames(db, table);
    QString sql = QStringLiteral("SELECT 1 FROM %1 WHERE rowid = ?1").arg(SqlQuotedName(table));
    for (qsizetype i = 0; i < count && i < columns.size(); ++i)
        sql += QStringLiteral(" AND %1 IS ?%2").arg(columns[i]).arg(i + 2);
    return PrepareSql(db, sql);
}

// A row that some table it fits already holds, with the same row id and
// values, was read again from pages its table left behind: it is not a
// row of no table.
bool HeldByATable(sqlite3* db, const QStringList& tables, const TStoredRow& row,
                  std::map<QString, Statement>& statements) {
    for (const QString& table : tables) {
        const QString key = table + u'/' + QString::number(row.Values.size());
        auto statement = statements.find(key);
        if (statement == statements.end())
            statement =
                statements.emplace(key, HeldRowStatement(db, table, row.Values.size())).first;
        sqlite3_stmt* lookup = statement->second.get();
        sqlite3_reset(lookup);
        sqlite3_clear_bindings(lookup);
        sqlite3_bind_int64(lookup, 1, row.RowId);
        for (qsizetype i = 0;
             i < row.Values.size() && i + 2 <= sqlite3_bind_parameter_count(lookup); ++i)
            BindStoredValue(lookup, int(i) + 2, row.Values[i]);
        const int rc = sqlite3_step(lookup);
        if (rc == SQLITE_ROW)
            return true;
        if (rc != SQLITE_DONE)
            throw SqliteError(db, rc, QString::fromUtf8(sqlite3_sql(lookup)));
    }
    return false;
}

// Leaves out of the unplaced rows those that the fresh file's tables hold.
void DropHeldRows(sqlite3* db, QList<TUnplacedRows>& unplaced, const std::function<void()>& step) {
    std::map<QString, Statement> statements;
    for (TUnplacedRows& rows : unplaced) {
        if (step)
            step();
        rows.Rows.removeIf(
            [&](const TStoredRow& row) { return HeldByATable(db, rows.Tables, row, statements); });
    }
    unplaced.removeIf([](const TUnplacedRows& rows) { return rows.Rows.isEmpty(); });
}

// The statement that finds a row of the table where each term holds; none
// when the table or a column is not there.
Statement RowWhereStatement(sqlite3* db, const QString& table, QStringList terms) {
    if (terms.isEmpty())
        terms << QStringLiteral("1");
    const QByteArray sql = QStringLiteral("SELECT 1 FROM %1 WHERE %2 LIMIT 1")
                               .arg(SqlQuotedName(table), terms.join(QStringLiteral(" AND ")))
                               .toUtf8();
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql.constData(), -1, &statement, nullptr) != SQLITE_OK) {
        sqlite3_finalize(statement);
        statement = nullptr;
    }
    return Statement(statement, sqlite3_finalize);
}

// The statement, bound, finds a row; a page that does not read may hold
// one.
bool FindsARow(sqlite3_stmt* statement) {
    if (!statement)
        return false;
    const int rc = sqlite3_step(statement);
    sqlite3_reset(statement);
    return rc == SQLITE_ROW || (rc & 0xff) == SQLITE_CORRUPT;
}

bool HoldsNamedRow(sqlite3* db, const QString& table, const TLostRow& row,
                   std::map<QStringList, Statement>& statements) {
    const QStringList columns = row.Values.keys();
    auto statement = statements.find(columns);
    if (statement == statements.end()) {
        QStringList terms;
        for (const QString& column : columns)
            terms << QStringLiteral("%1 IS ?%2").arg(SqlQuotedName(column)).arg(terms.size() + 1);
        if (terms.isEmpty())
            terms << QStringLiteral("rowid = ?1");
        statement = statements.emplace(columns, RowWhereStatement(db, table, terms)).first;
    }
    sqlite3_stmt* lookup = statement->second.get();
    if (lookup && columns.isEmpty())
        sqlite3_bind_int64(lookup, 1, row.RowId);
    int at = 0;
    for (auto value = row.Values.cbegin(); lookup && value != row.Values.cend(); ++value)
        BindStoredValue(lookup, ++at, value.value());
    return FindsARow(lookup);
}

bool HoldsRowInside(sqlite3* db, const QString& table, const TUnreadableRows& stretch) {
    QStringList terms;
    if (stretch.After)
        terms << QStringLiteral("rowid > %1").arg(*stretch.After);
    if (stretch.Before)
        terms << QStringLiteral("rowid < %1").arg(*stretch.Before);
    return FindsARow(RowWhereStatement(db, table, terms).get());
}

} // namespace

TDatabaseSalvage SalvageDatabase(const QString& damaged, const QString& target,
                                 const std::function<void()>& step) {
    QFile file(damaged);
    // The reader takes whole pages where it wants them: a buffer would only
    // copy each page once more, and read pages it does not want.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        throw EngineError(kErrCannotOpen,
                          QStringLiteral("Cannot read %1: %2").arg(damaged, file.errorString()));
    const TConnection db = OpenConnection(TConnectionUse::WholeFileWrite, target);
    sqlite3* raw = db.get();
    QList<TSalvageTable> tables = SalvageTablesOf(raw);
    std::sort(tables.begin(), tables.end(),
              [](const TSalvageTable& a, const TSalvageTable& b) { return a.Name < b.Name; });
    tables.erase(std::remove_if(tables.begin(), tables.end(),
                                [](const TSalvageTable& table) {
                                    return table.Name.startsWith(QLatin1String("sqlite_"));
                                }),
                 tables.end());

    TLeafPageReader reader(file);
    const TFileSchema schema = ReadFileSchema(reader, step);
    QList<quint32> otherRoots{1};
    otherRoots += schema.Pages;
    FindRoots(schema, tables, otherRoots);
    TTableSalvage salvage(reader, tables, otherRoots);
    salvage.Survey(step);

    TDatabaseSalvage result;
    RunSql(raw, QStringLiteral("PRAGMA cache_size = -%1").arg(kSalvageCacheKiB));
    RunSql(raw, QStringLiteral("BEGIN IMMEDIATE"));
    try {
        const QStringList indexes = TakeIndexesAway(raw);
        for (int index = 0; index < tables.size(); ++index)
            result.Tables.append(CopyTable(raw, salvage, index, tables[index].Name, step));
        for (const QString& index : indexes) {
            if (step)
                step();
            RunSql(raw, index);
        }
        result.Unplaced = salvage.Unplaced(step);
        DropHeldRows(raw, result.Unplaced, step);
        RunSql(raw, QStringLiteral("COMMIT"));
    } catch (...) {
        sqlite3_exec(raw, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
    return result;
}

TSalvagedRows RowsNotHeld(const QString& path, const QString& table, const TSalvagedRows& rows) {
    TSalvagedRows lacking;
    lacking.Named = rows.Named;
    lacking.Lost = rows.Lost;
    TConnection db;
    try {
        db = OpenConnection(TConnectionUse::WholeFileRead, path);
    } catch (const EDBEngineError&) {
        // Nothing is known to be held: every row is named.
        return lacking;
    }
    sqlite3* raw = db.get();
    std::map<QStringList, Statement> statements;
    lacking.Named.removeIf(
        [&](const TLostRow& row) { return HoldsNamedRow(raw, table, row, statements); });
    lacking.Lost.removeIf(
        [&](const TUnreadableRows& stretch) { return HoldsRowInside(raw, table, stretch); });
    return lacking;
}

} // namespace kx::db
