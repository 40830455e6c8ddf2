// What a user waits at start: the kxcashier process from its launch to its
// log-on window, on a data folder of 100,000 in/out records with a system
// user, against a bare Qt process that shows a dialog, the two launched in
// turns on the offscreen platform. Each says on standard output when its
// window shows; kxcashier does so only when KX_REPORT_LOGON_SHOWN is set.
//   startup_vs_bare_dialog  kxcashier's wait beyond its splash over the bare
//                           dialog's wait;
//   startup/budget          kxcashier's wait beyond its splash over 300 ms;
//   startup_work/bare_dialog  the whole start-up work: kxcashier built
//                           without the splash's wait, to its log-on window,
//                           over the bare dialog's wait (in turns of their
//                           own).
// The splash stays on screen for 3000 ms on purpose: that time is reported
// apart and taken off. Work done while the splash shows is hidden behind it
// and counts only where it outlasts the splash, as it does for the user;
// the last figure counts it all.

#include "bench/benchdata.h"
#include "bench/benchsupport.h"
#include "platform/db/sql/collation.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <optional>
#include <stdexcept>

namespace {

const int kRecords = kx::bench::Sized(100000, 2000);
constexpr double kSplashSeconds = 3.0;
constexpr double kBudgetSeconds = 0.3;
constexpr int kWindowTimeoutMs = 60000;

void Exec(sqlite3* db, const char* sql) {
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(db));
}

void FillDataFolder(const QString& file) {
    sqlite3* db = nullptr;
    if (sqlite3_open(QFile::encodeName(file).constData(), &db) != SQLITE_OK)
        throw std::runtime_error("cannot open the bench database");
    kx::db::RegisterCollations(db);
    Exec(db, "BEGIN");
    Exec(db, "INSERT INTO SYS_USER_TABLE (USE_ID, USE_NAME, USE_PASSWORD, SYS_USER, STOP_RIGHT) "
             "VALUES ('ADMIN', '管理员', 'x', '是', '有效')");
    Exec(db, "INSERT INTO SYS_COMPANY_TABLE (COMPANY_ID, PRIOR_ID, COMPANY_NAME) "
             "VALUES ('G001', 'G002', '测试公司')");
    sqlite3_stmt* insert = nullptr;
    if (sqlite3_prepare_v2(db,
                           "INSERT INTO KX_INTO_OUT_MONEY_TABLE (MONEY_RECORD_ID, MONEY_ID, "
                           "MONEY_TYPE_ID, MONEY_ACCOUNT_ID, MONEY_DATE, MONEY_INTO_NUMBER, "
                           "MONEY_TEXT_NOTE, STATUS) VALUES (?, ?, '001001', '001', "
                           "'2007-03-05', ?, '报销差旅费，含住宿和交通', '未审核')",
                           -1, &insert, nullptr) != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(db));
    for (int i = 0; i < kRecords; ++i) {
        const QByteArray id = QByteArray::number(70305000000LL + i).rightJustified(12, '0');
        sqlite3_bind_text(insert, 1, id.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 2, id.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_double(insert, 3, i * 1.25);
        if (sqlite3_step(insert) != SQLITE_DONE)
            throw std::runtime_error(sqlite3_errmsg(db));
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    Exec(db, "COMMIT");
    sqlite3_close(db);
}

// A private configuration, program, cache and runtime folder, the alias pointing at the
// filled data folder, handed to both processes.
struct Setup {
    kx::bench::TBenchDataFolder data;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();

    Setup() {
        FillDataFolder(data.File());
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
};

Setup* setup = nullptr;

// Seconds from the launch of the program to the line saying its window
// shows. kxcashier then waits at its log-on window for a user, so the process
// is ended here either way.
double SecondsToWindow(const QString& program, const QByteArray& shownLine) {
    QProcess process;
    process.setProcessEnvironment(setup->environment);
    QElapsedTimer clock;
    clock.start();
    process.start(program, {});
    QByteArray line;
    while (line != shownLine) {
        if (!process.canReadLine() && !process.waitForReadyRead(kWindowTimeoutMs)) {
            process.kill();
            process.waitForFinished();
            throw std::runtime_error(program.toStdString() + " never showed its window: " +
                                     process.errorString().toStdString() + "\n" +
                                     process.readAllStandardError().toStdString());
        }
        while (process.canReadLine() && line != shownLine)
            line = process.readLine().trimmed();
    }
    const double seconds = static_cast<double>(clock.nsecsElapsed()) * 1e-9;
    process.kill();
    process.waitForFinished();
    return seconds;
}

kx::bench::Turns turns(kx::bench::Clock::Wall);
kx::bench::Turns workTurns(kx::bench::Clock::Wall);

void BM_LaunchToWindow(benchmark::State& state) {
    kx::bench::RunTimedTurns(
        state, turns, [] { return SecondsToWindow(KX_BARE_DIALOG_PATH, "dialog shown"); },
        [] { return SecondsToWindow(KX_CASHIER_PATH, "log-on window shown"); });
}
BENCHMARK(BM_LaunchToWindow)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(kx::bench::Iterations(11));

void BM_WorkToWindow(benchmark::State& state) {
    kx::bench::RunTimedTurns(
        state, workTurns, [] { return SecondsToWindow(KX_BARE_DIALOG_PATH, "dialog shown"); },
        [] { return SecondsToWindow(KX_CASHIER_NOSPLASH_PATH, "log-on window shown"); });
}
BENCHMARK(BM_WorkToWindow)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(kx::bench::Iterations(21));

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    Setup context;
    setup = &context;
    kx::bench::RunBenchmarks(argc, argv);
    const std::optional<double> startup = turns.SubjectSeconds();
    const std::optional<double> bare = turns.AnchorSeconds();
    if (startup && bare) {
        const double beyondSplash = *startup - kSplashSeconds;
        std::printf("kxcashier: launch to log-on window %.0f ms, of which %.0f ms the splash's "
                    "deliberate minimum; bare dialog %.0f ms\n",
                    *startup * 1000, kSplashSeconds * 1000, *bare * 1000);
        kx::bench::PrintRatio("startup_vs_bare_dialog", beyondSplash / *bare);
        kx::bench::PrintRatio("startup/budget", beyondSplash / kBudgetSeconds);
    }
    if (const std::optional<double> work = workTurns.SubjectSeconds()) {
        std::printf("kxcashier without the splash's wait: launch to log-on window %.0f ms; bare "
                    "dialog %.0f ms\n",
                    *work * 1000, *workTurns.AnchorSeconds() * 1000);
        kx::bench::PrintRatio("startup_work/bare_dialog", workTurns.Ratio());
    }
    return 0;
}
