#include "platform/db/database/schemaindexes.h"

#include "platform/db/database/connection.h"
#include "platform/db/database/database.h"
#include "platform/db/database/newdatabase.h"
#include "platform/db/sql/dberrors.h"
#include "platform/db/sql/savepoint.h"
#include "platform/db/sql/sqlitecalls.h"
#include "platform/db/sql/sqlquote.h"
#include "platform/sys/exception.h"

#include <QScopeGuard>
#include <QSet>

#include <sqlite3.h>

namespace kx::db {
namespace {

// The rows of a query whose every column is text.
QList<QStringList> TextRows(sqlite3* db, const QString& sql) {
    const Statement statement = PrepareSql(db, sql);
    QList<QStringList> rows;
    int rc;
    while ((rc = sqlite3_step(statement.get())) == SQLITE_ROW) {
        QStringList row;
        for (int column = 0; column < sqlite3_column_count(statement.get()); ++column)
            row.append(QString::fromUtf8(sqlite3_column_text(statement.get(), column)));
        rows.append(row);
    }
    if (rc != SQLITE_DONE)
        throw SqliteError(db, rc, sql);
    return rows;
}

// Name, table and statement of each index a statement made (not those a
// key makes of itself).
QList<QStringList> MadeIndexes(sqlite3* db) {
    return TextRows(db, QStringLiteral("SELECT name, tbl_name, sql FROM sqlite_master WHERE type = "
                                       "'index' AND sql IS NOT NULL ORDER BY name"));
}

QSet<QString> UpperTableNames(sqlite3* db) {
    QSet<QString> names;
    for (const QStringList& row :
         TextRows(db, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'")))
        names.insert(row.first().toUpper());
    return names;
}

// Two statements make the same index when they differ in spacing only.
bool SameShape(const QString& a, const QString& b) {
    return a.simplified() == b.simplified();
}

// The size of each sorted run an index's making writes.
constexpr int kSortRunKiB = 2 * 1024;

} // namespace

TSchemaIndexes::TSchemaIndexes(const QString& schemaDir) {
    const TConnection db = OpenConnection(TConnectionUse::Memory, {});
    sqlite3* raw = db.get();
    if (const QString error = RunSchemaFiles(raw, schemaDir); !error.isEmpty())
        DatabaseError(error);
    for (const QString& table : UpperTableNames(raw))
        byTable_.insert(table, {});
    for (const QStringList& index : MadeIndexes(raw)) {
        indexes_.insert(index[0].toUpper(), {index[1], index[2]});
        byTable_[index[1].toUpper()].append(index[2]);
    }
}

std::optional<QStringList> TSchemaIndexes::Of(const QString& table) const {
    const auto found = byTable_.constFind(table.toUpper());
    if (found == byTable_.cend())
        return std::nullopt;
    return *found;
}

TIndexChanges TSchemaIndexes::ChangesFor(TDatabase& database) const {
    sqlite3* db = database.Handle();
    TIndexChanges changes;
    QSet<QString> kept;
    for (const QStringList& index : MadeIndexes(db)) {
        const QString name = index[0].toUpper();
        const auto shipped = indexes_.constFind(name);
        if (shipped != indexes_.cend() &&
            shipped->Table.compare(index[1], Qt::CaseInsensitive) == 0 &&
            SameShape(shipped->Sql, index[2]))
            kept.insert(name);
        else if (shipped != indexes_.cend() || byTable_.contains(index[1].toUpper()))
            changes.Drop.append(index[0]);
    }
    const QSet<QString> tables = UpperTableNames(db);
    for (auto index = indexes_.cbegin(); index != indexes_.cend(); ++index) {
        if (!kept.contains(index.key()) && tables.contains(index->Table.toUpper()))
            changes.Create.append(index->Sql);
    }
    changes.Create.sort();
    return changes;
}

void TIndexChangesStop::Ask() {
    asked_ = true;
    const std::lock_guard<std::mutex> running(lock_);
    if (running_)
        sqlite3_interrupt(running_);
}

void TIndexChangesStop::Running(sqlite3* connection) {
    const std::lock_guard<std::mutex> running(lock_);
    running_ = connection;
}

void ApplyIndexChanges(const QString& path, const TIndexChanges& changes, TIndexChangesStop& stop,
                       const std::function<void()>& step) {
    const TConnection db = OpenConnection(TConnectionUse::WholeFileWrite, path, &stop.Flag());
    sqlite3* raw = db.get();
    // No page reaches the file before the commit: a stop then rolls back
    // in memory, writing no page back, however far the index has got. The
    // new index's pages wait in memory meanwhile, beyond the cache's size.
    RunSql(raw, QStringLiteral("PRAGMA cache_spill=OFF"));
    // The index's sort writes its runs at the cache's size, each in one
    // step that no stop breaks into: a small cache keeps each step short.
    RunSql(raw, QStringLiteral("PRAGMA cache_size=-%1").arg(kSortRunKiB));
    // A stop breaks into the statement under way, which then fails as
    // interrupted; no stop reaches the connection once it is closing.
    stop.Running(raw);
    const auto notRunning = qScopeGuard([&stop] { stop.Running(nullptr); });
    const auto next = [&stop, &step] {
        if (stop.Asked())
            throw EAbort();
        if (step)
            step();
    };
    try {
        TSavepoint change(raw, "kx_schema_indexes");
        for (const QString& name : changes.Drop) {
            next();
            RunSql(raw, QStringLiteral("DROP INDEX %1").arg(SqlQuotedName(name)));
        }
        for (const QString& sql : changes.Create) {
            next();
            RunSql(raw, sql);
        }
        if (stop.Asked())
            throw EAbort();
        change.Release();
    } catch (const EDBEngineError&) {
        // Stopped within a statement, which then failed as interrupted.
        if (stop.Asked())
            throw EAbort();
        throw;
    }
}

} // namespace kx::db
