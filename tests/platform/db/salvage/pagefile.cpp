/*
 * Test support that builds a SQLite file with a chosen page size, reserved bytes and text
 * encoding, runs SQL on it, and reads back through SQLite the rows, root pages and raw bytes that
 * the page reader's results are compared against. Bytes closes the connection, so it comes after
 * every Exec, Rows and Root call on the file. The equality operators and PrintTo let gtest compare
 * and print stored rows.
 */
#include "tests/platform/db/salvage/pagefile.h"

#include <QFile>

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <cmath>

namespace kx::db {

// Every field is compared whatever the kind, so unused fields must match too; two NaN reals count
// as equal, since NaN never equals itself.
bool operator==(const TStoredValue& a, const TStoredValue& b) {
    return a.Kind == b.Kind && a.Integer == b.Integer &&
           (a.Real == b.Real || (std::isnan(a.Real) && std::isnan(b.Real))) && a.Bytes == b.Bytes;
}

bool operator==(const TStoredRow& a, const TStoredRow& b) {
    return a.RowId == b.RowId && a.Values == b.Values;
}

void PrintTo(const TStoredRow& row, std::ostream* out) {
    *out << "row " << row.RowId << " with " << row.Values.size() << " values";
}

} // namespace kx::db

namespace kx::test {

using TKind = db::TStoredValue::TKind;

PageFile::PageFile(int pageSize, int reserved, const char* encoding) {
    path_ = dir_.filePath("pages.sqlite");
    sqlite3_open(QFile::encodeName(path_).constData(), &db_);
    // SQLite honours page_size and encoding only before the first table is written, so these run
    // before any caller's SQL.
    Exec(QStringLiteral("PRAGMA page_size=%1; PRAGMA encoding='%2'")
             .arg(pageSize)
             .arg(QLatin1String(encoding)));
    if (reserved > 0) {
        int bytes = reserved;
        // The file control takes the reserve through a pointer, and it has to be set while the
        // file is still empty.
        sqlite3_file_control(db_, "main", SQLITE_FCNTL_RESERVE_BYTES, &bytes);
    }
}

PageFile::~PageFile() {
    sqlite3_close(db_);
}

void PageFile::Exec(const QString& sql) {
    char* error = nullptr;
    sqlite3_exec(db_, sql.toUtf8().constData(), nullptr, nullptr, &error);
    // A failed ASSERT returns only from Exec, so the calling test runs on and fails at its own
    // checks.
    ASSERT_EQ(error, nullptr) << error << " in " << sql.toStdString();
}

QList<db::TStoredRow> PageFile::Rows(const QString& table) {
    QList<db::TStoredRow> rows;
    sqlite3_stmt* statement = nullptr;
    // Values come back in the table's column order after the rowid, matching the order the page
    // reader gives them.
    sqlite3_prepare_v2(db_, QStringLiteral("SELECT rowid, * FROM %1").arg(table).toUtf8(), -1,
                       &statement, nullptr);
    while (sqlite3_step(statement) == SQLITE_ROW) {
        db::TStoredRow row;
        row.RowId = sqlite3_column_int64(statement, 0);
        for (int i = 1; i < sqlite3_column_count(statement); ++i) {
            db::TStoredValue value;
            switch (sqlite3_column_type(statement, i)) {
            case SQLITE_INTEGER:
                value = {TKind::Integer, sqlite3_column_int64(statement, i), 0, {}};
                break;
            case SQLITE_FLOAT:
                value = {TKind::Real, 0, sqlite3_column_double(statement, i), {}};
                break;
            case SQLITE_TEXT:
                value = {
                    TKind::Text, 0, 0,
                    QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(statement, i)),
                               sqlite3_column_bytes(statement, i))};
                break;
            case SQLITE_BLOB:
                value = {TKind::Blob, 0, 0,
                         QByteArray(static_cast<const char*>(sqlite3_column_blob(statement, i)),
                                    sqlite3_column_bytes(statement, i))};
                break;
            // A NULL column keeps a default-constructed value.
            default:
                break;
            }
            row.Values.append(value);
        }
        rows.append(row);
    }
    sqlite3_finalize(statement);
    return rows;
}

quint32 PageFile::Root(const QString& name) {
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db_, "SELECT rootpage FROM sqlite_master WHERE name = ?", -1, &statement,
                       nullptr);
    const QByteArray utf8 = name.toUtf8();
    sqlite3_bind_text(statement, 1, utf8.constData(), int(utf8.size()), SQLITE_STATIC);
    // Root gives 0 when no object has that name; SQLite numbers pages from 1, so 0 names no page.
    const quint32 root =
        sqlite3_step(statement) == SQLITE_ROW ? quint32(sqlite3_column_int64(statement, 0)) : 0;
    sqlite3_finalize(statement);
    return root;
}

QByteArray PageFile::Bytes() {
    // Closing first leaves everything written in the file before it is read; db_ is null
    // afterwards.
    sqlite3_close(db_);
    db_ = nullptr;
    QFile file(path_);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

// 3000 three-byte characters plus "end" come to 9003 UTF-8 bytes, so the text spills onto overflow
// pages for page sizes up to 8192.
const QString kLongText = QString(u'长').repeated(3000) + "end";

void FillValues(PageFile& file) {
    file.Exec("CREATE TABLE t (a, b, c)");
    // The integers sit on either side of each stored integer width, and 0 and 1 have serial types
    // of their own. The ten rows here, one long row and 300 generated rows make the 311 the tests
    // expect.
    file.Exec("INSERT INTO t VALUES (0, 1, -1), (127, 128, -129), (32767, 32768, -32769), "
              "(8388607, 8388608, -8388609), (2147483647, 2147483648, -2147483649), "
              "(140737488355327, 140737488355328, -140737488355329), "
              "(9223372036854775807, -9223372036854775808, NULL), "
              "(1.5, -0.25, 1e300), ('', x'', '中文 text'), (x'00ff10', 'it''s', NULL)");
    file.Exec("INSERT INTO t VALUES ('" + kLongText + "', 2, x'" + QString("ab").repeated(5000) +
              "')");
    file.Exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 300) "
              "INSERT INTO t SELECT i, printf('row %d', i), i * 0.5 FROM n");
}

} // namespace kx::test
