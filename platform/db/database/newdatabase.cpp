#include "platform/db/database/newdatabase.h"

#include "platform/db/sql/collation.h"
#include "platform/db/sql/moneyfunctions.h"

#include <QDir>
#include <QFile>

#include <sqlite3.h>

#include <memory>

namespace kx::db {
namespace {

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
    const QStringList files = schema.entryList({"*.sql"}, QDir::Files, QDir::Name);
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
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open(QFile::encodeName(path).constData(), &raw);
    const std::unique_ptr<sqlite3, int (*)(sqlite3*)> db(raw, sqlite3_close);
    if (rc != SQLITE_OK)
        return QStringLiteral("cannot create %1").arg(path);
    RegisterCollations(raw);
    RegisterMoneyFunctions(raw);
    QString error = ExecSchemaSql(raw, "PRAGMA journal_mode=DELETE; BEGIN;");
    if (error.isEmpty())
        error = RunSchemaFiles(raw, schemaDir);
    return error.isEmpty() ? ExecSchemaSql(raw, "COMMIT;") : error;
}

} // namespace kx::db
