#include "platform/db/database/filerows.h"

#include "platform/db/sql/collation.h"
#include "platform/db/sql/dberrors.h"
#include "platform/db/sql/moneyfunctions.h"
#include "platform/db/sql/sqlitecalls.h"

#include <QFile>

#include <sqlite3.h>

#include <memory>

namespace kx::db {

QList<QVariantList> FileRows(const QString& path, const QString& sql) {
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &raw,
                                   SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
    const std::unique_ptr<sqlite3, int (*)(sqlite3*)> db(raw, sqlite3_close);
    if (rc != SQLITE_OK)
        throw SqliteError(raw, rc, path);
    RegisterCollations(raw);
    RegisterMoneyFunctions(raw);
    Statement statement = PrepareSql(raw, sql);
    QList<QVariantList> rows;
    int step = SQLITE_OK;
    while ((step = sqlite3_step(statement.get())) == SQLITE_ROW) {
        QVariantList row;
        for (int column = 0; column < sqlite3_column_count(statement.get()); ++column) {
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
    if (step != SQLITE_DONE)
        throw SqliteError(raw, step, sql);
    return rows;
}

} // namespace kx::db
