// The repair offered at start for books whose records table has a damaged
// root page, on generated books of 100,000 and 1,000,000 in/out records
// (or a tenth of KX_BENCH_RECORDS and KX_BENCH_RECORDS), against the
// engine copying the same books while they were whole, in turns:
//   salvage/engine_copy  the start-up repair itself (SalvageBooks): the
//                        fresh database made from the schema, every page
//                        of the damaged file read by our page reader, the
//                        rows written, the indexes made, the files
//                        exchanged; over a fresh database made from the
//                        schema into which SQLite copies every row of the
//                        sound file (one INSERT … SELECT per table, with
//                        the program's collation), building the indexes
//                        after the rows, in one transaction with the same
//                        page cache.
// The engine's own recovery command (.recover of its shell) does not run
// in Debian's build, which lacks the page table it reads through; the
// engine's copy of the sound file is the least work any recovery of the
// same rows can do, so it is the anchor. Beside the ratios: the repair's
// growth from the smaller books to the larger, the anchor's, the repair's
// own peak memory against the size of the larger file, and that of 数据修复
// (every table rebuilt in place, the damaged one from its readable pages,
// then the file packed) run once over the same damaged books.

#include "bench/benchdata.h"
#include "bench/benchsupport.h"
#include "core/booksholding.h"
#include "core/datamodule.h"
#include "frame/admin/repair/datarepair.h"
#include "frame/app/booksalvage.h"
#include "platform/db/database/database.h"
#include "platform/db/database/newdatabase.h"
#include "platform/db/salvage/databasesalvage.h"
#include "platform/db/sql/collation.h"
#include "tools/moneygen/moneygenerator.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>

namespace {

using kx::bench::CheckSqlite;

const QString kSchema = QStringLiteral(KX_SOURCE_SCHEMA_DIR);

void Check(const QString& error) {
    if (!error.isEmpty())
        throw std::runtime_error(error.toStdString());
}

// A statement's first value.
qint64 FirstInteger(sqlite3* db, const char* sql) {
    sqlite3_stmt* statement = nullptr;
    CheckSqlite(sqlite3_prepare_v2(db, sql, -1, &statement, nullptr), db);
    const int rc = sqlite3_step(statement);
    const qint64 value = rc == SQLITE_ROW ? sqlite3_column_int64(statement, 0) : 0;
    sqlite3_finalize(statement);
    CheckSqlite(rc, db);
    return value;
}

// Books of generated records, kept sound, and a copy whose records table
// has its root page overwritten as a failing disk would.
struct Books {
    kx::bench::TBenchDataFolder data;
    int records = 0;
    QString sound;
    QString damaged;

    explicit Books(int count) : records(count) {
        kx::tools::TMoneyGenOptions options;
        options.Records = count;
        Check(kx::tools::GenerateMoneyRecords(data.File(), options));
        sound = data.Path(QStringLiteral("sound.sqlite"));
        damaged = data.Path(QStringLiteral("damaged.sqlite"));
        if (!QFile::copy(data.File(), sound) || !QFile::copy(data.File(), damaged))
            throw std::runtime_error("cannot copy the books");
        sqlite3* db = nullptr;
        CheckSqlite(sqlite3_open_v2(QFile::encodeName(sound).constData(), &db, SQLITE_OPEN_READONLY,
                                    nullptr),
                    db);
        const qint64 root = FirstInteger(db, "SELECT rootpage FROM sqlite_master WHERE name = "
                                             "'KX_INTO_OUT_MONEY_TABLE'");
        const qint64 pageSize = FirstInteger(db, "PRAGMA page_size");
        sqlite3_close(db);
        QFile file(damaged);
        if (!file.open(QIODevice::ReadWrite) || !file.seek((root - 1) * pageSize) ||
            file.write(QByteArray(int(pageSize), '\xff')) != pageSize)
            throw std::runtime_error("cannot damage the books");
        std::printf("%d records, %lld bytes, records root page %lld\n", count,
                    static_cast<long long>(QFileInfo(sound).size()), static_cast<long long>(root));
        std::fflush(stdout);
    }
    QString Fresh() const { return data.Path(QStringLiteral("fresh.sqlite")); }
};

void Exec(sqlite3* db, const QString& sql) {
    CheckSqlite(sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr), db);
}

QStringList Column(sqlite3* db, const char* sql) {
    sqlite3_stmt* statement = nullptr;
    CheckSqlite(sqlite3_prepare_v2(db, sql, -1, &statement, nullptr), db);
    QStringList values;
    while (sqlite3_step(statement) == SQLITE_ROW)
        values << QString::fromUtf8(sqlite3_column_text(statement, 0));
    sqlite3_finalize(statement);
    return values;
}

QString Quoted(const QString& name) {
    return u'"' + name + u'"';
}

// The engine's own copy of the sound books into a fresh database made from
// the schema.
void EngineCopy(const Books& books) {
    Check(kx::db::CreateDatabaseFromSchema(kSchema, books.Fresh()));
    sqlite3* db = nullptr;
    // Opened as the repair opens the fresh file.
    CheckSqlite(sqlite3_open_v2(QFile::encodeName(books.Fresh()).constData(), &db,
                                SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr),
                db);
    const std::unique_ptr<sqlite3, int (*)(sqlite3*)> guard(db, sqlite3_close);
    kx::db::RegisterCollations(db);
    Exec(db, QStringLiteral("PRAGMA cache_size = -%1").arg(kx::db::kSalvageCacheKiB));
    Exec(db, QStringLiteral("ATTACH '%1' AS sound").arg(books.sound));
    Exec(db, QStringLiteral("BEGIN IMMEDIATE"));
    const QStringList indexes =
        Column(db, "SELECT sql FROM main.sqlite_master WHERE type = 'index' AND sql IS NOT NULL");
    for (const QString& name :
         Column(db, "SELECT name FROM main.sqlite_master WHERE type = 'index' AND sql IS NOT NULL"))
        Exec(db, QStringLiteral("DROP INDEX main.%1").arg(Quoted(name)));
    for (const QString& table : Column(db, "SELECT name FROM main.sqlite_master WHERE type = "
                                           "'table' AND name NOT LIKE 'sqlite%'")) {
        const QString columns =
            Column(db, QStringLiteral("SELECT group_concat('\"' || name || '\"') FROM "
                                      "pragma_table_info('%1')")
                           .arg(table)
                           .toUtf8()
                           .constData())
                .value(0);
        // A column list keeps SQLite from copying the stored rows as they
        // are: every row is read and written as a recovery must.
        Exec(db, QStringLiteral("DELETE FROM main.%1").arg(Quoted(table)));
        Exec(db, QStringLiteral("INSERT INTO main.%1 (rowid, %2) SELECT rowid, %2 FROM sound.%1")
                     .arg(Quoted(table), columns));
    }
    for (const QString& index : indexes)
        Exec(db, index);
    Exec(db, QStringLiteral("COMMIT"));
}

// One value as the engine's shell writes it into a statement.
void AppendValue(std::string& sql, sqlite3_stmt* row, int column) {
    switch (sqlite3_column_type(row, column)) {
    case SQLITE_NULL:
        sql += "NULL";
        break;
    case SQLITE_INTEGER:
        sql += std::to_string(sqlite3_column_int64(row, column));
        break;
    case SQLITE_FLOAT: {
        char number[32];
        std::snprintf(number, sizeof number, "%.17g", sqlite3_column_double(row, column));
        sql += number;
        break;
    }
    case SQLITE_TEXT: {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(row, column));
        sql += '\'';
        for (const char* at = text; *at; ++at) {
            sql += *at;
            if (*at == '\'')
                sql += '\'';
        }
        sql += '\'';
        break;
    }
    default: {
        const auto* bytes = static_cast<const unsigned char*>(sqlite3_column_blob(row, column));
        static const char digits[] = "0123456789ABCDEF";
        sql += "X'";
        for (int i = 0; i < sqlite3_column_bytes(row, column); ++i) {
            sql += digits[bytes[i] >> 4];
            sql += digits[bytes[i] & 15];
        }
        sql += '\'';
    }
    }
}

// What the engine's recovery command piped into its shell does with the
// same rows, read here through the sound file's own tree: every row written
// out as an INSERT statement that the new file's connection parses and
// runs, the indexes made after the rows, in one transaction.
void StatementCopy(const Books& books) {
    Check(kx::db::CreateDatabaseFromSchema(kSchema, books.Fresh()));
    sqlite3* db = nullptr;
    CheckSqlite(sqlite3_open_v2(QFile::encodeName(books.Fresh()).constData(), &db,
                                SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr),
                db);
    const std::unique_ptr<sqlite3, int (*)(sqlite3*)> guard(db, sqlite3_close);
    sqlite3* sound = nullptr;
    CheckSqlite(sqlite3_open_v2(QFile::encodeName(books.sound).constData(), &sound,
                                SQLITE_OPEN_READONLY, nullptr),
                sound);
    const std::unique_ptr<sqlite3, int (*)(sqlite3*)> soundGuard(sound, sqlite3_close);
    kx::db::RegisterCollations(db);
    kx::db::RegisterCollations(sound);
    Exec(db, QStringLiteral("PRAGMA cache_size = -%1").arg(kx::db::kSalvageCacheKiB));
    Exec(db, QStringLiteral("BEGIN IMMEDIATE"));
    const QStringList indexes =
        Column(db, "SELECT sql FROM sqlite_master WHERE type = 'index' AND sql IS NOT NULL");
    for (const QString& name :
         Column(db, "SELECT name FROM sqlite_master WHERE type = 'index' AND sql IS NOT NULL"))
        Exec(db, QStringLiteral("DROP INDEX %1").arg(Quoted(name)));
    for (const QString& table : Column(db, "SELECT name FROM sqlite_master WHERE type = "
                                           "'table' AND name NOT LIKE 'sqlite%'")) {
        Exec(db, QStringLiteral("DELETE FROM %1").arg(Quoted(table)));
        sqlite3_stmt* rows = nullptr;
        const QByteArray select =
            QStringLiteral("SELECT rowid, * FROM %1").arg(Quoted(table)).toUtf8();
        CheckSqlite(sqlite3_prepare_v2(sound, select.constData(), -1, &rows, nullptr), sound);
        const std::string head = "INSERT INTO " + Quoted(table).toStdString() + " VALUES(";
        std::string sql;
        while (sqlite3_step(rows) == SQLITE_ROW) {
            sql = head;
            for (int column = 1; column < sqlite3_column_count(rows); ++column) {
                if (column > 1)
                    sql += ',';
                AppendValue(sql, rows, column);
            }
            sql += ");";
            CheckSqlite(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), db);
        }
        sqlite3_finalize(rows);
    }
    for (const QString& index : indexes)
        Exec(db, index);
    Exec(db, QStringLiteral("COMMIT"));
}

qint64 StatusBytes(const char* name) {
    std::ifstream status("/proc/self/status");
    const std::string key = std::string(name) + ':';
    for (std::string line; std::getline(status, line);) {
        if (line.rfind(key, 0) == 0)
            return std::stoll(line.substr(key.size())) * 1024;
    }
    return 0;
}

// What a run takes above what the process held when it began. Memory that
// earlier runs freed goes back to the system first: reused, it would not
// count.
class OwnPeakMemory {
public:
    OwnPeakMemory() {
        malloc_trim(0);
        std::ofstream("/proc/self/clear_refs") << "5";
        base_ = StatusBytes("VmRSS");
    }
    qint64 Bytes() const { return StatusBytes("VmHWM") - base_; }

private:
    qint64 base_ = 0;
};

std::unique_ptr<Books> books[2];
kx::bench::Turns turns[2] = {kx::bench::Turns(kx::bench::Clock::Wall),
                             kx::bench::Turns(kx::bench::Clock::Wall)};
kx::bench::Turns statementTurns[2] = {kx::bench::Turns(kx::bench::Clock::Wall),
                                      kx::bench::Turns(kx::bench::Clock::Wall)};
qint64 peak[2] = {0, 0};

void RemoveFile(const QString& path) {
    QFile::remove(path);
    QFile::remove(path + QStringLiteral("-journal"));
}

// A file is put in the books' place only by the run that holds them, as the
// program holds them from its start.
void HoldAsTheProgram(const Books& on) {
    if (!kx::HoldBooks(QFileInfo(on.data.File()).absolutePath()).isEmpty())
        throw std::runtime_error("the books are held by another program");
}

double Repair(int size) {
    const Books& on = *books[size];
    RemoveFile(on.data.File());
    if (!QFile::copy(on.damaged, on.data.File()))
        throw std::runtime_error("cannot copy the damaged books");
    // The copy is on the disk before the clock starts: its writing would
    // otherwise hold up the repair's own.
    QFile copy(on.data.File());
    if (!copy.open(QIODevice::ReadWrite) || ::fsync(copy.handle()) != 0)
        throw std::runtime_error("cannot write the damaged books");
    copy.close();
    HoldAsTheProgram(on);
    const OwnPeakMemory memory;
    QString kept;
    const double seconds = turns[size].Time([&] {
        kept = kx::SalvageBooks(on.data.File(), kSchema, QDateTime::currentDateTime(), {}).KeptFile;
    });
    peak[size] = std::max(peak[size], memory.Bytes());
    // Off the clock, as the anchor's fresh file is removed.
    RemoveFile(kept);
    return seconds;
}

double Copy(int size, kx::bench::Turns& timed, void (*copy)(const Books&)) {
    RemoveFile(books[size]->Fresh());
    const double seconds = timed.Time([&] { copy(*books[size]); });
    RemoveFile(books[size]->Fresh());
    return seconds;
}

void BM_RepairAgainstEngineCopy(benchmark::State& state) {
    const int size = int(state.range(0));
    kx::bench::RunTimedTurns(
        state, turns[size], [&] { return Copy(size, turns[size], EngineCopy); },
        [&] { return Repair(size); });
}

void BM_RepairAgainstStatementCopy(benchmark::State& state) {
    const int size = int(state.range(0));
    kx::bench::RunTimedTurns(
        state, statementTurns[size],
        [&] { return Copy(size, statementTurns[size], StatementCopy); },
        [&] { return Repair(size); });
}

BENCHMARK(BM_RepairAgainstEngineCopy)
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Iterations(kx::bench::Iterations(3))
    ->Unit(benchmark::kMillisecond);

BENCHMARK(BM_RepairAgainstStatementCopy)
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Iterations(kx::bench::Iterations(3))
    ->Unit(benchmark::kMillisecond);

// 数据修复 over the damaged books in the data folder the alias names: its
// peak memory above what the process held before.
qint64 DataRepairPeak(const Books& on) {
    RemoveFile(on.data.File());
    if (!QFile::copy(on.damaged, on.data.File()))
        throw std::runtime_error("cannot copy the damaged books");
    HoldAsTheProgram(on);
    kx::db::TDatabase database;
    database.SetAliasName(kx::kAliasName);
    database.SetDatabaseName(kx::kDatabaseName);
    database.SetLoginPrompt(false);
    const OwnPeakMemory memory;
    kx::TDataRepair repair(database);
    const kx::TRepairResult result = repair.RepairTables();
    if (result.StoppedBy)
        std::rethrow_exception(result.StoppedBy);
    return memory.Bytes();
}

std::optional<double> Growth(std::optional<double> (kx::bench::Turns::*median)() const) {
    const std::optional<double> small = (turns[0].*median)();
    const std::optional<double> large = (turns[1].*median)();
    if (!small || !large)
        return std::nullopt;
    return *large / *small;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    int large = qEnvironmentVariableIntValue("KX_BENCH_RECORDS");
    if (large <= 0)
        large = kx::bench::Sized(1000000, 5000);
    books[0] = std::make_unique<Books>(large / 10);
    books[1] = std::make_unique<Books>(large);
    kx::bench::RunBenchmarks(argc, argv);
    kx::bench::PrintRatio("salvage_small_over_statement_copy", statementTurns[0].Ratio());
    kx::bench::PrintRatio("salvage_large_over_statement_copy", statementTurns[1].Ratio());
    kx::bench::PrintRatio("salvage_small_over_engine_copy", turns[0].Ratio());
    kx::bench::PrintRatio("salvage_large_over_engine_copy", turns[1].Ratio());
    kx::bench::PrintRatio("salvage_growth_large_over_small",
                          Growth(&kx::bench::Turns::SubjectSeconds));
    kx::bench::PrintRatio("engine_copy_growth_large_over_small",
                          Growth(&kx::bench::Turns::AnchorSeconds));
    if (peak[1] > 0)
        kx::bench::PrintRatio("salvage_large_peak_memory_over_file",
                              double(peak[1]) / double(QFileInfo(books[1]->sound).size()));
    // The larger books' folder is the one the alias names: it was made last.
    kx::bench::PrintRatio("datarepair_large_peak_memory_over_file",
                          double(DataRepairPeak(*books[1])) /
                              double(QFileInfo(books[1]->sound).size()));
    return 0;
}
