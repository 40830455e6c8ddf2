/*
 * Builds the schema by running each .sql file's whole text through sqlite3_exec. Failures are
 * reported as returned text, never as exceptions. CreateDatabaseFromSchema opens a new-file
 * connection and wraps every file in a single BEGIN/COMMIT.
 */
#include "platform/db/database/newdatabase.h"

#include "platform/db/database/connection.h"
#include "platform/db/sql/dberrors.h"

#include <QDir>
#include <QFile>

#include <sqlite3.h>

namespace kx::db {
namespace {

// Returns empty on success. The engine's message is freed with sqlite3_free, and a missing message
// reads "unknown error".
QString ExecSchemaSql(sqlite3* db, const QByteArray& sql) {
    char* message = nullptr;
    if (sqlite3_exec(db, sql.constData(), nullptr, nullptr, &message) == SQLITE_OK)
        return {};
    QString error = QString::fromUtf8(message ? message : "unknown error");
    sqlite3_free(message);
    return error;
}

} // namespace

QString RunSchemaFiles(sqlite3* db, const QString& schemaDir) {
    const QDir schema(schemaDir);
    // Name order decides which runs first, so 01_tables.sql runs before 02_indexes.sql.
    const QStringList files = schema.entryList({"*.sql"}, QDir::Files, QDir::Name);
    // A folder with no schema files counts as failure, so an empty database is never reported as
    // made.
    if (files.isEmpty())
        return QStringLiteral("no schema files in %1").arg(schema.path());
    for (const QString& name : files) {
        QFile file(schema.filePath(name));
        if (!file.open(QIODevice::ReadOnly))
            return QStringLiteral("cannot read %1").arg(file.fileName());
        const QString error = ExecSchemaSql(db, file.readAll());
        if (!error.isEmpty())
            return QStringLiteral("%1: %2").arg(name, error);
    }
    return {};
}

QString CreateDatabaseFromSchema(const QString& schemaDir, const QString& path) {
    TConnection db;
    try {
        db = OpenConnection(TConnectionUse::NewFile, path);
    } catch (const EDBEngineError& error) {
        return QStringLiteral("cannot create %1: %2").arg(path, CauseText(error));
    }
    sqlite3* raw = db.get();
    QString error = ExecSchemaSql(raw, "BEGIN;");
    if (error.isEmpty())
        error = RunSchemaFiles(raw, schemaDir);
    // On failure no COMMIT runs, and the transaction is still open when the connection closes,
    // which SQLite rolls back.
    return error.isEmpty() ? ExecSchemaSql(raw, "COMMIT;") : error;
}

} // namespace kx::db
