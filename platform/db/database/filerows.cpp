/*
 * Reads a whole query result from a database file through a connection opened only for this call.
 * Each cell becomes a QVariant chosen by its stored type, and the statement and connection are
 * released when the function returns.
 */
#include "platform/db/database/filerows.h"

#include "platform/db/database/connection.h"
#include "platform/db/sql/dberrors.h"
#include "platform/db/sql/sqlitecalls.h"

#include <sqlite3.h>

namespace kx::db {

QList<QVariantList> FileRows(const QString& path, const QString& sql) {
    const TConnection db = OpenConnection(TConnectionUse::WholeFileRead, path);
    sqlite3* raw = db.get();
    Statement statement = PrepareSql(raw, sql);
    QList<QVariantList> rows;
    int step = SQLITE_OK;
    while ((step = sqlite3_step(statement.get())) == SQLITE_ROW) {
        QVariantList row;
        for (int column = 0; column < sqlite3_column_count(statement.get()); ++column) {
            // Integers become qint64 and reals double. Text and blobs both come back as UTF-8
            // text.
            switch (sqlite3_column_type(statement.get(), column)) {
            case SQLITE_INTEGER:
                row.append(qint64(sqlite3_column_int64(statement.get(), column)));
                break;
            case SQLITE_FLOAT:
                row.append(sqlite3_column_double(statement.get(), column));
                break;
            case SQLITE_NULL:
                row.append(QVariant());
                break;
            default:
                row.append(QString::fromUtf8(sqlite3_column_text(statement.get(), column)));
            }
        }
        rows.append(row);
    }
    // The loop stops on any code other than a row. Anything but SQLITE_DONE is an engine failure
    // and raises with the query text.
    if (step != SQLITE_DONE)
        throw SqliteError(raw, step, sql);
    return rows;
}

} // namespace kx::db
