#pragma once
// The two raw SQLite calls the file-level work (salvage, index upgrade)
// makes outside a TDatabase's statements, each throwing SqliteError with
// the statement when the engine refuses it.

#include <QString>

#include <memory>

struct sqlite3;
struct sqlite3_stmt;

namespace kx::db {

using Statement = std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)>;

void RunSql(sqlite3* db, const QString& sql);
Statement PrepareSql(sqlite3* db, const QString& sql);

} // namespace kx::db
