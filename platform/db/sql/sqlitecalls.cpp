/*
 * Runs one SQL string (sqlite3_exec) or prepares one statement (sqlite3_prepare_v2) from UTF-8
 * text, and turns any result other than SQLITE_OK into a SqliteError carrying the handle, the code
 * and the SQL.
 */
#include "platform/db/sql/sqlitecalls.h"

#include "platform/db/sql/dberrors.h"

#include <sqlite3.h>

namespace kx::db {

void RunSql(sqlite3* db, const QString& sql) {
    const int rc = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        throw SqliteError(db, rc, sql);
}

Statement PrepareSql(sqlite3* db, const QString& sql) {
    sqlite3_stmt* statement = nullptr;
    const int rc = sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &statement, nullptr);
    if (rc != SQLITE_OK)
        throw SqliteError(db, rc, sql);
    // The deleter is sqlite3_finalize, so the statement is finalized when the returned pointer is
    // destroyed.
    return Statement(statement, sqlite3_finalize);
}

} // namespace kx::db
