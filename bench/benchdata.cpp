/*
 * Makes and fills the data folder the benchmarks share. The constructor sets the private
 * configuration folder in the environment first, then makes the data folder from the schema and
 * points the alias at it. FillMoneyRecords writes generated rows straight into the database file
 * over a bare SQLite connection, and ExecSql runs one statement through the program's query by
 * database name.
 */
#include "bench/benchdata.h"

#include "bench/benchsupport.h"

#include "platform/db/database/query.h"
#include "platform/db/sql/collation.h"
#include "platform/sys/configstore.h"
#include "tools/mkdatafolder/datafolder.h"

#include <QDir>
#include <QFile>

#include <sqlite3.h>

#include <algorithm>
#include <stdexcept>
#include <string>

namespace kx::bench {

TBenchDataFolder::TBenchDataFolder() {
    // Set before the data folder is made and the alias is written, so that both happen with the
    // private configuration folder in place.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(ConfigFolder()));
    const QString error = tools::CreateDataFolder(QStringLiteral(KX_SOURCE_SCHEMA_DIR), Folder());
    // An empty message means the folder was made.
    if (!error.isEmpty())
        throw std::runtime_error(error.toStdString());
    // The alias is set only after the folder exists.
    sys::SetAliasPath(QStringLiteral("RUReravezLink"), Folder());
}

QString TBenchDataFolder::File() const {
    // The database file sits directly in the data folder, under the tools' file name.
    return QDir(Folder()).filePath(tools::kDatabaseFileName);
}

void CheckSqlite(int rc, sqlite3* db) {
    // SQLITE_DONE and SQLITE_ROW are what sqlite3_step answers on success, so they pass as well as
    // SQLITE_OK.
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW)
        throw std::runtime_error(sqlite3_errmsg(db));
}

int MoneyRecords() {
    return Sized(100000, 2000);
}

void FillMoneyRecords(const QString& file) {
    const int records = MoneyRecords();
    // A day for each 140 records of the full data: the records span 24
    // months at any size.
    const int perDay = std::max(1, records / 714);
    sqlite3* db = nullptr;
    CheckSqlite(sqlite3_open(QFile::encodeName(file).constData(), &db), db);
    // This bare connection knows only SQLite's built-in collations until the program's own are
    // registered here.
    db::RegisterCollations(db);
    const std::string last = std::to_string(records - 1);
    const std::string day = std::to_string(perDay);
    // The recursive n yields i from 0 to records - 1, one row each. For i = 2345: record id
    // 070305002345, money id 200502002345 (year 2005 + 0, month 1 + 1), type 001003, account 001,
    // date 2345 / 140 = 16 days after 2005-01-01.
    const std::string sql =
        "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < " + last +
        ") "
        "INSERT INTO KX_INTO_OUT_MONEY_TABLE (MONEY_RECORD_ID, MONEY_ID, MONEY_TYPE_ID, "
        "MONEY_ACCOUNT_ID, MONEY_DATE, MONEY_INTO_NUMBER, MONEY_OUT_NUMBER, "
        "MONEY_NUMBER_FIELD1, MONEY_NUMBER_FIELD2, MONEY_NUMBER_FIELD3, MONEY_TEXT_NOTE, "
        "STATUS, CREATE_NAME, CREATE_DATE) "
        "SELECT printf('070305%06d', i), "
        "printf('%04d%02d%06d', 2005 + i / 50000, 1 + (i / 2000) % 12, i % 50000), "
        "printf('%03d%03d', 1 + i % 7, 1 + i % 11), printf('%03d', 1 + i % 5), "
        "date('2005-01-01', '+' || (i / " +
        day +
        ") || ' days'), "
        "(i % 977) * 10.25, (i % 613) * 3.5, i % 10, (i % 89) / 100.0, (i % 7) * 100, "
        "'收到货款', '未审核', '张三', date('2005-01-01', '+' || (i / " +
        day +
        ") || ' days') "
        "FROM n";
    // One statement inserts every row in one implicit transaction, so the file is written once.
    CheckSqlite(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), db);
    sqlite3_close(db);
}

void ExecSql(const QString& sql) {
    db::TQuery statement;
    statement.SetDatabaseName(QStringLiteral("RUReravezDataBase"));
    // Parameter checking is switched off before the text is added.
    statement.SetParamCheck(false);
    statement.SQL().Add(sql);
    statement.ExecSQL();
}

} // namespace kx::bench
