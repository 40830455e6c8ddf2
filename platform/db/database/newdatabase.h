#pragma once
// A fresh database file from the program's schema: the launcher's data
// folder maker and the start's repair of damaged books both make it so.

#include <QString>

struct sqlite3;

namespace kx::db {

// Runs every *.sql file of schemaDir (a folder or a resource folder), in
// name order, inside one transaction into the database file at path,
// which is made when it is not there. Returns an empty string on success,
// else the reason.
QString CreateDatabaseFromSchema(const QString& schemaDir, const QString& path);

// Runs every *.sql file of schemaDir, in name order, over the open
// connection db, which has the program's collations. Returns an empty
// string on success, else the reason.
QString RunSchemaFiles(sqlite3* db, const QString& schemaDir);

} // namespace kx::db
