// A start after a 数据修复 that ended before its report was shown, over
// books of 1,000,000 generated in/out records with a system user. The
// record it left names a row the records table lost and carries the
// table's digest, as the repair writes it once the table is committed; the
// books have no page in no table, as the repair's pack left them.
//   startup_with_repair_record/startup
//                         the kxcashier process from its launch to the
//                         report window of the repair, against its launch
//                         to the log-on window on the same books without
//                         the record, the two launched in turns on the
//                         offscreen platform (both with the splash's 3000
//                         ms, which work done meanwhile hides);
//   table_digest/read_rows  the records table's digest against reading the
//                         same rows and every value as it is stored, by
//                         the wall clock (the digest hashes beside its
//                         reading);
//   table_digest_cpu/read_rows  the same by the processor time of every
//                         thread.

#include "bench/benchdata.h"
#include "bench/benchsupport.h"
#include "core/datamodule.h"
#include "frame/admin/repair/repairrecord.h"
#include "platform/db/database/database.h"
#include "platform/db/database/tabledigest.h"
#include "tools/moneygen/moneygenerator.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <memory>
#include <optional>
#include <stdexcept>

namespace {

using kx::bench::CheckSqlite;

constexpr int kRecords = 1000000;
constexpr int kWindowTimeoutMs = 300000;
const QString kRecordsTable = QStringLiteral("KX_INTO_OUT_MONEY_TABLE");

void Exec(sqlite3* db, const char* sql) {
    CheckSqlite(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), db);
}

std::unique_ptr<kx::db::TDatabase> OpenBooks() {
    auto books = std::make_unique<kx::db::TDatabase>();
    books->SetAliasName(kx::kAliasName);
    books->SetDatabaseName(kx::kDatabaseName);
    books->SetLoginPrompt(false);
    books->Open();
    return books;
}

// The repair's record as it is written once the records table is
// committed with a row lost.
QByteArray RecordBytes(const QString& file) {
    kx::db::TSalvagedTable records{kRecordsTable, {}, 0};
    kx::db::TLostRow lost{7, {}};
    lost.Values.insert(
        QStringLiteral("MONEY_ID"),
        kx::db::TStoredValue{kx::db::TStoredValue::TKind::Text, 0, 0, QByteArray("200503000007")});
    records.Rows.Named = {lost};
    kx::TRepairRecord record;
    record.CopyFolder = QStringLiteral("/backups/copy");
    record.Committed = {records};
    kx::TieToBooks(record, *OpenBooks());
    const QString error = kx::WriteRepairRecord(file, record);
    if (!error.isEmpty())
        throw std::runtime_error(error.toStdString());
    QFile written(kx::RepairRecordFile(file));
    if (!written.open(QIODevice::ReadOnly))
        throw std::runtime_error("the record cannot be read back");
    return written.readAll();
}

struct Setup {
    kx::bench::TBenchDataFolder data;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    QByteArray record;

    Setup() {
        kx::tools::TMoneyGenOptions options;
        options.Records = kRecords;
        const QString error = kx::tools::GenerateMoneyRecords(data.File(), options);
        if (!error.isEmpty())
            throw std::runtime_error(error.toStdString());
        {
            const std::unique_ptr<kx::db::TDatabase> books = OpenBooks();
            Exec(books->Handle(),
                 "INSERT INTO SYS_USER_TABLE (USE_ID, USE_NAME, USE_PASSWORD, SYS_USER, "
                 "STOP_RIGHT) VALUES ('ADMIN', '管理员', 'x', '是', '有效'); "
                 "INSERT OR IGNORE INTO SYS_COMPANY_TABLE (COMPANY_ID, PRIOR_ID, COMPANY_NAME) "
                 "VALUES ('G001', 'G002', '测试公司')");
        }
        record = RecordBytes(data.File());
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        environment.insert("XDG_CONFIG_HOME", data.ConfigFolder());
        environment.insert("XDG_DATA_HOME", data.Path("share"));
        environment.insert("XDG_CACHE_HOME", data.Path("cache"));
        QDir().mkpath(data.Path("run"));
        QFile::setPermissions(data.Path("run"),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        environment.insert("XDG_RUNTIME_DIR", data.Path("run"));
        environment.insert("KX_REPORT_LOGON_SHOWN", "1");
    }

    // The record as the repair left it, or none.
    void PutRecord(bool there) const {
        const QString path = kx::RepairRecordFile(data.File());
        QFile::remove(path);
        QFile file(path);
        if (there && (!file.open(QIODevice::WriteOnly) || file.write(record) != record.size()))
            throw std::runtime_error("the record cannot be put back");
    }
};

Setup* setup = nullptr;

// Seconds from the launch of kxcashier to the line saying the window
// shows; the process is ended then.
double SecondsToWindow(const QByteArray& shownLine) {
    QProcess process;
    process.setProcessEnvironment(setup->environment);
    QElapsedTimer clock;
    clock.start();
    process.start(KX_CASHIER_PATH, {});
    QByteArray line;
    while (line != shownLine) {
        if (!process.canReadLine() && !process.waitForReadyRead(kWindowTimeoutMs)) {
            process.kill();
            process.waitForFinished();
            throw std::runtime_error("kxcashier never said \"" + shownLine.toStdString() +
                                     "\": " + process.readAllStandardError().toStdString());
        }
        while (process.canReadLine() && line != shownLine)
            line = process.readLine().trimmed();
    }
    const double seconds = static_cast<double>(clock.nsecsElapsed()) * 1e-9;
    process.kill();
    process.waitForFinished();
    return seconds;
}

kx::bench::Turns startTurns(kx::bench::Clock::Wall);

void BM_StartWithRepairRecord(benchmark::State& state) {
    kx::bench::RunTimedTurns(
        state, startTurns,
        [] {
            setup->PutRecord(false);
            return SecondsToWindow("log-on window shown");
        },
        [] {
            setup->PutRecord(true);
            return SecondsToWindow("repair report shown");
        });
    setup->PutRecord(false);
}
BENCHMARK(BM_StartWithRepairRecord)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(7);

// Every row of the table and each value as it is stored.
void ReadRows(kx::db::TDatabase& books) {
    sqlite3_stmt* rows = nullptr;
    CheckSqlite(sqlite3_prepare_v2(books.Handle(),
                                   "SELECT rowid, * FROM KX_INTO_OUT_MONEY_TABLE ORDER BY rowid",
                                   -1, &rows, nullptr),
                books.Handle());
    qint64 seen = 0;
    while (sqlite3_step(rows) == SQLITE_ROW) {
        for (int column = 0; column < sqlite3_column_count(rows); ++column) {
            switch (sqlite3_column_type(rows, column)) {
            case SQLITE_INTEGER:
                seen += sqlite3_column_int64(rows, column);
                break;
            case SQLITE_FLOAT:
                seen += static_cast<qint64>(sqlite3_column_double(rows, column));
                break;
            case SQLITE_NULL:
                break;
            default:
                seen += sqlite3_column_bytes(rows, column) +
                        *static_cast<const char*>(sqlite3_column_blob(rows, column));
            }
        }
    }
    sqlite3_finalize(rows);
    benchmark::DoNotOptimize(seen);
}

kx::bench::Turns digestTurns(kx::bench::Clock::Wall);
kx::bench::Turns digestCpuTurns(kx::bench::Clock::Process);

void DigestAgainstRead(benchmark::State& state, kx::bench::Turns& turns) {
    const std::unique_ptr<kx::db::TDatabase> books = OpenBooks();
    ReadRows(*books);
    kx::bench::RunTurns(
        state, turns, [&] { ReadRows(*books); },
        [&] { benchmark::DoNotOptimize(kx::db::TableDigest(*books, kRecordsTable)); });
}

void BM_DigestAgainstRead(benchmark::State& state) {
    DigestAgainstRead(state, digestTurns);
}
BENCHMARK(BM_DigestAgainstRead)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(7);

void BM_DigestAgainstReadCpu(benchmark::State& state) {
    DigestAgainstRead(state, digestCpuTurns);
}
BENCHMARK(BM_DigestAgainstReadCpu)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(7);

void PrintMilliseconds(const char* what, std::optional<double> seconds) {
    if (seconds)
        std::printf("%s %.0f ms\n", what, *seconds * 1000);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    Setup context;
    setup = &context;
    kx::bench::RunBenchmarks(argc, argv);
    PrintMilliseconds("kxcashier: launch to the repair's report window",
                      startTurns.SubjectSeconds());
    PrintMilliseconds("kxcashier: launch to the log-on window without the record",
                      startTurns.AnchorSeconds());
    PrintMilliseconds("records table's digest", digestTurns.SubjectSeconds());
    PrintMilliseconds("reading the same rows", digestTurns.AnchorSeconds());
    kx::bench::PrintRatio("startup_with_repair_record/startup", startTurns.Ratio());
    kx::bench::PrintRatio("table_digest/read_rows", digestTurns.Ratio());
    kx::bench::PrintRatio("table_digest_cpu/read_rows", digestCpuTurns.Ratio());
    return 0;
}
