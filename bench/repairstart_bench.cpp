// A start after a 数据修复 that ended before its report was shown, over
// books of 1,000,000 generated in/out records with a system user. The
// record it left names a row the records table lost and carries the
// table's digest, tied to the books in place, as the repair writes it once
// the table is committed.
//   startup_with_repair_record/startup
//                         the kxcashier process from its launch to the
//                         report window of the repair, by the processor
//                         time of all its threads, the books without a page
//                         in no table (the repair's pack was done, which
//                         the record says with the ledgers' check, as the
//                         repair writes it again then),
//                         against its launch to the log-on window on the
//                         same books without the record, the two launched
//                         in turns on the offscreen platform;
//   startup_with_repair_record_wall/startup_wall
//                         the same by the wall clock (both with the
//                         splash's 3000 ms, which work done meanwhile
//                         hides);
//   longest_gap repair_record_start
//                         the same start's work for the record done in
//                         this process: the longest time the busy window's
//                         picture stood still;
//   startup_with_repair_record_before_pack/shell_same_work
//                         the same launch to the report window with the
//                         repair killed before its pack: the old records
//                         table's pages lie in no table, and the file is
//                         about twice the packed one. Against the sqlite3
//                         library doing the work the start owes such books
//                         on a copy of them: one read of the records
//                         table's rows and the VACUUM;
//   table_digest/read_rows  the records table's digest against reading the
//                         same rows and every value as it is stored, by
//                         the wall clock;
//   table_digest_cpu/read_rows  the same by the processor time of every
//                         thread;
//   upgrade_stop_seconds  books whose account-and-date index has the
//                         earlier shape: seconds from "停止" pressed in the
//                         start's index upgrade to its busy window closed,
//                         the press at points spread over the upgrade, the
//                         largest of the points' medians, with four busy
//                         processes on the cores this one may use. Each
//                         stop must leave the file as it was, byte for
//                         byte;
//   upgrade_stop/sqlite_interrupt  the same against the upgrade's
//                         statements run by the sqlite3 library alone and
//                         stopped by its own sqlite3_interrupt at the same
//                         points, to the transaction rolled back;
//   upgrade_stop_rolled_back/sqlite_interrupt  the upgrade's worker from
//                         the press to its transaction rolled back and its
//                         connection closed, when the start goes on, the
//                         largest of the points' medians, against the same
//                         anchor.

#include "bench/benchdata.h"
#include "bench/benchsupport.h"
#include "bench/eventgaps.h"
#include "core/datamodule.h"
#include "frame/admin/repair/repairrecord.h"
#include "frame/app/booksindexes.h"
#include "frame/app/startup.h"
#include "frame/dialogs/busy/threadform.h"
#include "platform/db/database/database.h"
#include "platform/db/database/schemaindexes.h"
#include "platform/db/database/tabledigest.h"
#include "platform/db/sql/collation.h"
#include "tools/moneygen/moneygenerator.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

using kx::bench::CheckSqlite;

const int kRecords = kx::bench::Sized(1000000, 2000);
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
// committed with a row lost, tied to the books in place; packed: as it is
// written again once the pack is made, with the ledgers' check the report
// owes, taken before the pack.
QByteArray RecordBytes(const QString& file, bool packed) {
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
    if (packed) {
        record.Books.Packed = true;
        record.Books.LedgersChecked = true;
        record.Books.Ledgers = kx::RecordedLedgerCheck(record, file);
    }
    const QString error = kx::WriteRepairRecord(file, record);
    if (!error.isEmpty())
        throw std::runtime_error(error.toStdString());
    QFile written(kx::RepairRecordFile(file));
    if (!written.open(QIODevice::ReadOnly))
        throw std::runtime_error("the record cannot be read back");
    return written.readAll();
}

void CopyFile(const QString& from, const QString& to) {
    QFile::remove(to);
    if (!QFile::copy(from, to))
        throw std::runtime_error("cannot copy " + from.toStdString() + " to " + to.toStdString());
}

// The pages of a books file that hold none of its tables or indexes.
struct TFreePages {
    qint64 PageSize = 0;
    // By page number, from 1; pages past the end are in use.
    std::vector<bool> Free;

    bool Contains(qint64 page) const {
        return page < static_cast<qint64>(Free.size()) && Free[static_cast<size_t>(page)];
    }
};

TFreePages FreePagesOf(const QString& file) {
    sqlite3* db = nullptr;
    CheckSqlite(
        sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READONLY, nullptr),
        db);
    const std::unique_ptr<sqlite3, int (*)(sqlite3*)> connection(db, sqlite3_close);
    sqlite3_stmt* rows = nullptr;
    CheckSqlite(sqlite3_prepare_v2(db,
                                   "SELECT (SELECT page_size FROM pragma_page_size), "
                                   "(SELECT page_count FROM pragma_page_count), pageno FROM dbstat",
                                   -1, &rows, nullptr),
                db);
    TFreePages pages;
    while (sqlite3_step(rows) == SQLITE_ROW) {
        if (pages.Free.empty()) {
            pages.PageSize = sqlite3_column_int64(rows, 0);
            pages.Free.assign(static_cast<size_t>(sqlite3_column_int64(rows, 1)) + 1, true);
            pages.Free[0] = false;
        }
        pages.Free[static_cast<size_t>(sqlite3_column_int64(rows, 2))] = false;
    }
    sqlite3_finalize(rows);
    return pages;
}

// Whether the two files hold the same bytes, the free pages given aside.
bool SameBytes(const QString& one, const QString& other, const TFreePages& aside = {}) {
    QFile a(one);
    QFile b(other);
    if (!a.open(QIODevice::ReadOnly) || !b.open(QIODevice::ReadOnly) || a.size() != b.size())
        return false;
    constexpr qint64 kChunk = 16 * 1024 * 1024;
    for (qint64 at = 0; !a.atEnd(); at += kChunk) {
        const QByteArray mine = a.read(kChunk);
        const QByteArray theirs = b.read(kChunk);
        if (mine == theirs)
            continue;
        if (aside.PageSize == 0)
            return false;
        for (qint64 offset = 0; offset < mine.size(); offset += aside.PageSize) {
            const qint64 length = std::min(aside.PageSize, mine.size() - offset);
            if (!aside.Contains((at + offset) / aside.PageSize + 1) &&
                QByteArrayView(mine).sliced(offset, length) !=
                    QByteArrayView(theirs).sliced(offset, length))
                return false;
        }
    }
    return true;
}

// The old records table's pages, as a repair killed before its pack leaves
// them: a full copy of the rows, whose table is then taken out of the
// schema without freeing a page.
void LeavePagesInNoTable(const QString& file) {
    sqlite3* db = nullptr;
    CheckSqlite(sqlite3_open(QFile::encodeName(file).constData(), &db), db);
    const std::unique_ptr<sqlite3, int (*)(sqlite3*)> connection(db, sqlite3_close);
    kx::db::RegisterCollations(db);
    Exec(db, "CREATE TABLE KX_OLD_RECORDS AS SELECT * FROM KX_INTO_OUT_MONEY_TABLE; "
             "CREATE INDEX KX_OLD_RECORDS_MONEY_ID ON KX_OLD_RECORDS (MONEY_ID); "
             "PRAGMA writable_schema = ON; "
             "DELETE FROM sqlite_master WHERE tbl_name = 'KX_OLD_RECORDS'; "
             "PRAGMA writable_schema = OFF");
}

struct Setup {
    kx::bench::TBenchDataFolder data;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The books as the repair's pack left them, and as it found them.
    QString packed = data.Path(QStringLiteral("packed.sqlite"));
    QString unpacked = data.Path(QStringLiteral("unpacked.sqlite"));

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
        CopyFile(data.File(), packed);
        LeavePagesInNoTable(data.File());
        CopyFile(data.File(), unpacked);
        PutBooks(false);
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

    // The books packed, or as the repair left them before its pack.
    void PutBooks(bool beforePack) const { CopyFile(beforePack ? unpacked : packed, data.File()); }

    // The record as the repair left it for the books in place, after its
    // pack or before it, or none.
    void PutRecord(bool there, bool beforePack = false) const {
        const QString path = kx::RepairRecordFile(data.File());
        QFile::remove(path);
        if (!there)
            return;
        const QByteArray bytes = RecordBytes(data.File(), !beforePack);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            throw std::runtime_error("the record cannot be put back");
    }
};

Setup* setup = nullptr;

// Processor seconds the process has had so far, all its threads counted,
// those ended too.
double ProcessorSeconds(qint64 pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read the process's times");
    const QByteArray line = stat.readAll();
    // After the name: the state, then user and system time as the 12th and
    // 13th fields.
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    constexpr int kUserTime = 11;
    constexpr int kSystemTime = 12;
    return double(fields.value(kUserTime).toLongLong() + fields.value(kSystemTime).toLongLong()) /
           double(sysconf(_SC_CLK_TCK));
}

struct TLaunch {
    double Wall = 0;
    double Processor = 0;
};

// The time from the launch of kxcashier to the line saying the window
// shows; the process is ended then. The smoke pass, which judges no
// figure, launches the program without its splash's wait.
TLaunch SecondsToWindow(const QByteArray& shownLine) {
    QProcess process;
    process.setProcessEnvironment(setup->environment);
    QElapsedTimer clock;
    clock.start();
    process.start(kx::bench::Smoke() ? KX_CASHIER_NOSPLASH_PATH : KX_CASHIER_PATH, {});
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
    const TLaunch launch{static_cast<double>(clock.nsecsElapsed()) * 1e-9,
                         ProcessorSeconds(process.processId())};
    process.kill();
    process.waitForFinished();
    return launch;
}

kx::bench::Turns startTurns(kx::bench::Clock::Process);
kx::bench::Turns startWallTurns(kx::bench::Clock::Wall);

void BM_StartWithRepairRecord(benchmark::State& state) {
    setup->PutBooks(false);
    TLaunch plain;
    kx::bench::RunTimedTurns(
        state, startTurns,
        [&plain] {
            setup->PutRecord(false);
            plain = SecondsToWindow("log-on window shown");
            return plain.Processor;
        },
        [&plain] {
            setup->PutRecord(true);
            const TLaunch withRecord = SecondsToWindow("repair report shown");
            startWallTurns.Record(plain.Wall, withRecord.Wall);
            return withRecord.Processor;
        });
    setup->PutRecord(false);
}
BENCHMARK(BM_StartWithRepairRecord)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(kx::bench::Iterations(7));

// Every row of the table and each value as it is stored.
void ReadRows(sqlite3* db) {
    sqlite3_stmt* rows = nullptr;
    CheckSqlite(sqlite3_prepare_v2(db,
                                   "SELECT rowid, * FROM KX_INTO_OUT_MONEY_TABLE ORDER BY rowid",
                                   -1, &rows, nullptr),
                db);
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

// What the start owes books a repair left before its pack, done by the
// sqlite3 library alone on a copy of them: the rows read once, then the
// VACUUM (with the collation the indexes are made by).
double SecondsOfShellWork() {
    const QString copy = setup->data.Path(QStringLiteral("shell.sqlite"));
    CopyFile(setup->unpacked, copy);
    QElapsedTimer clock;
    clock.start();
    sqlite3* db = nullptr;
    CheckSqlite(sqlite3_open(QFile::encodeName(copy).constData(), &db), db);
    const std::unique_ptr<sqlite3, int (*)(sqlite3*)> connection(db, sqlite3_close);
    kx::db::RegisterCollations(db);
    ReadRows(db);
    Exec(db, "VACUUM");
    const double seconds = static_cast<double>(clock.nsecsElapsed()) * 1e-9;
    QFile::remove(copy);
    return seconds;
}

kx::bench::Turns beforePackTurns(kx::bench::Clock::Wall);

void BM_StartWithRepairRecordBeforePack(benchmark::State& state) {
    kx::bench::RunTimedTurns(state, beforePackTurns, SecondsOfShellWork, [] {
        setup->PutBooks(true);
        setup->PutRecord(true, true);
        return SecondsToWindow("repair report shown").Wall;
    });
    setup->PutRecord(false);
    setup->PutBooks(false);
}
BENCHMARK(BM_StartWithRepairRecordBeforePack)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(kx::bench::Iterations(5));

kx::bench::TEventGaps recordStartGaps;

// The start's work for the record, in this process, watched for still
// moments of the busy window's picture.
void BM_RepairRecordStill(benchmark::State& state) {
    setup->PutBooks(false);
    for (auto _ : state) {
        setup->PutRecord(true);
        const std::unique_ptr<kx::db::TDatabase> books = OpenBooks();
        bool unpackedOnFullDisk = false;
        QElapsedTimer clock;
        clock.start();
        recordStartGaps.Start();
        const QStringList report = kx::UnshownRepairReport(*books, unpackedOnFullDisk);
        recordStartGaps.Stop();
        state.SetIterationTime(static_cast<double>(clock.nsecsElapsed()) * 1e-9);
        if (report.isEmpty())
            throw std::runtime_error("the record was not told");
    }
    setup->PutRecord(false);
}
BENCHMARK(BM_RepairRecordStill)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(kx::bench::Iterations(3));

kx::bench::Turns digestTurns(kx::bench::Clock::Wall);
kx::bench::Turns digestCpuTurns(kx::bench::Clock::Process);

void DigestAgainstRead(benchmark::State& state, kx::bench::Turns& turns) {
    const std::unique_ptr<kx::db::TDatabase> books = OpenBooks();
    ReadRows(books->Handle());
    kx::bench::RunTurns(
        state, turns, [&] { ReadRows(books->Handle()); },
        [&] { benchmark::DoNotOptimize(kx::db::TableDigest(*books, kRecordsTable)); });
}

void BM_DigestAgainstRead(benchmark::State& state) {
    DigestAgainstRead(state, digestTurns);
}
BENCHMARK(BM_DigestAgainstRead)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(kx::bench::Iterations(7));

void BM_DigestAgainstReadCpu(benchmark::State& state) {
    DigestAgainstRead(state, digestCpuTurns);
}
BENCHMARK(BM_DigestAgainstReadCpu)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(kx::bench::Iterations(7));

// The books with the account-and-date index of the earlier shape, kept
// aside so that each upgrade starts from them.
QString EarlierShapeBooks() {
    const QString kept = setup->data.Path(QStringLiteral("earlier.sqlite"));
    if (!QFile::exists(kept)) {
        setup->PutBooks(false);
        {
            const std::unique_ptr<kx::db::TDatabase> books = OpenBooks();
            Exec(books->Handle(), "DROP INDEX KX_INTO_OUT_MONEY_TABLE_ACCOUNT_DATE; "
                                  "CREATE INDEX KX_INTO_OUT_MONEY_TABLE_ACCOUNT_DATE ON "
                                  "KX_INTO_OUT_MONEY_TABLE (MONEY_ACCOUNT_ID, MONEY_DATE)");
        }
        CopyFile(setup->data.File(), kept);
    }
    return kept;
}

// Seconds from a press of "停止": to the busy window closed, and to the
// upgrade's return, its worker done.
struct TStopSeconds {
    double Closed;
    double RolledBack;
};

// The start's index upgrade of the earlier-shape books, "停止" pressed
// after pressAfterMs when given; the seconds from the press, or the whole
// upgrade's seconds without a press. None when the upgrade was over before
// the press.
std::optional<TStopSeconds> UpgradeSeconds(std::optional<int> pressAfterMs) {
    CopyFile(EarlierShapeBooks(), setup->data.File());
    const std::unique_ptr<kx::db::TDatabase> books = OpenBooks();
    QElapsedTimer clock;
    std::optional<qint64> pressed;
    std::optional<qint64> closed;
    QTimer press;
    press.setSingleShot(true);
    QObject::connect(&press, &QTimer::timeout, [&] {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            auto* busy = qobject_cast<kx::TThreadForm*>(window);
            if (!busy || !busy->isVisible())
                continue;
            QObject::connect(busy, &QObject::destroyed, [&] { closed = clock.nsecsElapsed(); });
            pressed = clock.nsecsElapsed();
            busy->StopButton()->click();
        }
    });
    clock.start();
    if (pressAfterMs)
        press.start(*pressAfterMs);
    kx::BringBooksIndexesToSchema(*books);
    const qint64 ended = clock.nsecsElapsed();
    if (!pressAfterMs)
        return TStopSeconds{static_cast<double>(ended) * 1e-9, static_cast<double>(ended) * 1e-9};
    // A press that came as the upgrade committed stops nothing.
    if (!pressed || !closed ||
        kx::db::TSchemaIndexes(kx::kBuiltInSchema).ChangesFor(*books).Empty())
        return std::nullopt;
    if (!SameBytes(setup->data.File(), EarlierShapeBooks()))
        throw std::runtime_error("the stopped upgrade changed the books");
    return TStopSeconds{static_cast<double>(*closed - *pressed) * 1e-9,
                        static_cast<double>(ended - *pressed) * 1e-9};
}

std::optional<double> upgradeStopSeconds;
std::optional<double> upgradeRolledBackSeconds;

// Processes that keep the cores this one may use busy while they live.
class TBusyProcesses {
public:
    explicit TBusyProcesses(int count) {
        for (int i = 0; i < count; ++i) {
            const pid_t child = fork();
            if (child == 0) {
                // Ends with this process, however it ends.
                prctl(PR_SET_PDEATHSIG, SIGKILL);
                if (getppid() == 1)
                    _exit(0);
                for (volatile unsigned spin = 0;; spin = spin + 1) {
                }
            }
            if (child > 0)
                children_.push_back(child);
        }
    }
    ~TBusyProcesses() {
        for (const pid_t child : children_) {
            kill(child, SIGKILL);
            waitpid(child, nullptr, 0);
        }
    }
    TBusyProcesses(const TBusyProcesses&) = delete;
    TBusyProcesses& operator=(const TBusyProcesses&) = delete;

private:
    std::vector<pid_t> children_;
};

// The upgrade's statements run by the sqlite3 library alone, in one
// transaction on a connection of its own, sqlite3_interrupt called from
// another thread after pressAfterMs: the seconds from the call to the
// transaction rolled back and the connection closed. None when the
// statements were over before the call.
std::optional<double> InterruptSeconds(const kx::db::TIndexChanges& changes, int pressAfterMs) {
    CopyFile(EarlierShapeBooks(), setup->data.File());
    sqlite3* db = nullptr;
    CheckSqlite(sqlite3_open(QFile::encodeName(setup->data.File()).constData(), &db), db);
    kx::db::RegisterCollations(db);
    QElapsedTimer clock;
    std::atomic<qint64> called = -1;
    clock.start();
    std::thread caller([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(pressAfterMs));
        called = clock.nsecsElapsed();
        sqlite3_interrupt(db);
    });
    Exec(db, "BEGIN");
    bool interrupted = false;
    for (const QString& sql :
         QStringList(changes.Drop).replaceInStrings(QRegularExpression("^"), "DROP INDEX ") +
             changes.Create) {
        if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr) != SQLITE_OK) {
            interrupted = true;
            break;
        }
    }
    const qint64 over = clock.nsecsElapsed();
    caller.join();
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    const qint64 closed = clock.nsecsElapsed();
    if (!interrupted || over < called)
        return std::nullopt;
    // SQLite never saves what a free page held, which is no part of the
    // books: a free page the statements took, spilled to the file from the
    // cache, keeps its new bytes after the rollback.
    static const TFreePages earlierFree = FreePagesOf(EarlierShapeBooks());
    if (!SameBytes(setup->data.File(), EarlierShapeBooks(), earlierFree))
        throw std::runtime_error("the interrupted statements changed the books");
    return static_cast<double>(closed - called) * 1e-9;
}

std::optional<double> interruptSeconds;

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void BM_UpgradeStop(benchmark::State& state) {
    const int kPressesPerPoint = kx::bench::Sized(3, 1);
    for (auto _ : state) {
        const kx::db::TIndexChanges changes = [] {
            CopyFile(EarlierShapeBooks(), setup->data.File());
            return kx::db::TSchemaIndexes(kx::kBuiltInSchema).ChangesFor(*OpenBooks());
        }();
        // The first upgrade reads the books from the disk, the next from
        // memory, as the stopped ones do.
        const double whole =
            std::min(UpgradeSeconds(std::nullopt)->Closed, UpgradeSeconds(std::nullopt)->Closed);
        // The smoke pass shares its cores with the other tests: none there.
        const int kBusyProcesses = kx::bench::Sized(4, 0);
        const TBusyProcesses busy(kBusyProcesses);
        double worst = 0;
        double worstRolledBack = 0;
        double worstInterrupt = 0;
        for (const double point : {0.1, 0.3, 0.5, 0.7, 0.9}) {
            std::vector<double> stops;
            std::vector<double> rollbacks;
            std::vector<double> interrupts;
            const int pressAfterMs = static_cast<int>(whole * point * 1000);
            for (int press = 0; press < kPressesPerPoint; ++press) {
                if (const std::optional<TStopSeconds> seconds = UpgradeSeconds(pressAfterMs)) {
                    stops.push_back(seconds->Closed);
                    rollbacks.push_back(seconds->RolledBack);
                }
                if (const std::optional<double> seconds = InterruptSeconds(changes, pressAfterMs))
                    interrupts.push_back(*seconds);
            }
            if (stops.empty() || interrupts.empty())
                continue;
            worst = std::max(worst, Median(stops));
            worstRolledBack = std::max(worstRolledBack, Median(rollbacks));
            worstInterrupt = std::max(worstInterrupt, Median(interrupts));
            std::printf("upgrade stopped at %.0f %% of its %.1f s: %.0f ms to the window closed, "
                        "%.0f ms to the worker rolled back, %.0f ms to the bare statement "
                        "interrupted and rolled back\n",
                        point * 100, whole, Median(stops) * 1000, Median(rollbacks) * 1000,
                        Median(interrupts) * 1000);
        }
        state.SetIterationTime(worst);
        upgradeStopSeconds = worst;
        upgradeRolledBackSeconds = worstRolledBack;
        interruptSeconds = worstInterrupt;
    }
    setup->PutBooks(false);
}
BENCHMARK(BM_UpgradeStop)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(kx::bench::Iterations(1));

void PrintMilliseconds(const char* what, std::optional<double> seconds) {
    if (seconds)
        std::printf("%s %.0f ms\n", what, *seconds * 1000);
}

} // namespace

int main(int argc, char** argv) {
    // The upgrade's busy window is a widget.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Setup context;
    setup = &context;
    kx::bench::RunBenchmarks(argc, argv);
    PrintMilliseconds("kxcashier: launch to the repair's report window, processor time",
                      startTurns.SubjectSeconds());
    PrintMilliseconds("kxcashier: launch to the log-on window without the record, processor time",
                      startTurns.AnchorSeconds());
    PrintMilliseconds("kxcashier: launch to the repair's report window",
                      startWallTurns.SubjectSeconds());
    PrintMilliseconds("kxcashier: launch to the log-on window without the record",
                      startWallTurns.AnchorSeconds());
    PrintMilliseconds("kxcashier: launch to the report window of a repair killed before its pack",
                      beforePackTurns.SubjectSeconds());
    PrintMilliseconds("sqlite3 library: the same rows read once and the VACUUM",
                      beforePackTurns.AnchorSeconds());
    PrintMilliseconds("records table's digest", digestTurns.SubjectSeconds());
    PrintMilliseconds("reading the same rows", digestTurns.AnchorSeconds());
    kx::bench::PrintGaps("repair_record_start", recordStartGaps);
    kx::bench::PrintRatio("startup_with_repair_record/startup", startTurns.Ratio());
    kx::bench::PrintRatio("startup_with_repair_record_wall/startup_wall", startWallTurns.Ratio());
    kx::bench::PrintRatio("startup_with_repair_record_before_pack/shell_same_work",
                          beforePackTurns.Ratio());
    kx::bench::PrintRatio("table_digest/read_rows", digestTurns.Ratio());
    kx::bench::PrintRatio("table_digest_cpu/read_rows", digestCpuTurns.Ratio());
    kx::bench::PrintRatio("upgrade_stop_seconds", upgradeStopSeconds);
    if (upgradeStopSeconds && interruptSeconds && *interruptSeconds > 0)
        kx::bench::PrintRatio("upgrade_stop/sqlite_interrupt",
                              *upgradeStopSeconds / *interruptSeconds);
    if (upgradeRolledBackSeconds && interruptSeconds && *interruptSeconds > 0)
        kx::bench::PrintRatio("upgrade_stop_rolled_back/sqlite_interrupt",
                              *upgradeRolledBackSeconds / *interruptSeconds);
    return 0;
}
