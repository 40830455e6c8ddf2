// Opening the in/out records list over 1,000,000 generated records: what
// the user waits for from the click on "全部数据" in the find dialog that
// the window opens with until the list shows its first page of all the
// records. In turns with its anchor, on the clock on the wall:
//   records_window/shell  the records window shown at 1280 x 1024, its find
//                         dialog answered with "全部数据", up to the first
//                         painting of its grid with every record read; the
//                         same SELECT stepped through the sqlite3 C API with
//                         the program's collation, each row printed as the
//                         sqlite3 shell prints it (columns joined by "|",
//                         reals as "%!.15g") through stdio into /dev/null.
// Printed beside the ratio: how long after the click the first picture came
// (the busy window or the rows), when the rows were painted, and the
// longest time the program handled no events meanwhile (a 5 ms timer's
// longest gap), each the worst of the turns.

#include "bench/benchdata.h"
#include "bench/benchsupport.h"
#include "cashbook/recordlist/moneyintooutform.h"
#include "cashbook/records/recordlistquery.h"
#include "core/appstate.h"
#include "core/datamodule.h"
#include "frame/controls/grids/kxndbgrid.h"
#include "frame/data/kxquery.h"
#include "frame/dialogs/busy/longreadwait.h"
#include "frame/dialogs/busy/threadform.h"
#include "frame/dialogs/finders/findwindow.h"
#include "grid/gridunit.h"
#include "platform/db/database/database.h"
#include "platform/db/sql/collation.h"
#include "tools/moneygen/moneygenerator.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QPushButton>
#include <QTimer>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <stdexcept>

namespace {

using kx::bench::CheckSqlite;

const int kRecords = kx::bench::Sized(1000000, 2000);
constexpr QSize kWindowSize(1280, 1024);
// Long enough for any machine; a turn that takes longer has hung.
constexpr qint64 kMostTurnMs = 10 * 60 * 1000;
constexpr int kTickMs = 5;

struct Setup {
    kx::bench::TBenchDataFolder data;
    std::unique_ptr<kx::db::TDatabase> database;

    Setup() {
        kx::tools::TMoneyGenOptions options;
        options.Records = kRecords;
        options.FirstYear = 2000;
        options.Years = 10;
        const QString error = kx::tools::GenerateMoneyRecords(data.File(), options);
        if (!error.isEmpty())
            throw std::runtime_error(error.toStdString());
        kx::AppUserName = QStringLiteral("王会计");
        kx::AppToday = QStringLiteral("2009-12-31");
        kx::AppFinancialFormat = true;
        // The main window's client area, which the records window fills.
        kx::AppMainClientWidth = kWindowSize.width() + 10;
        kx::AppMainClientHeight = kWindowSize.height() + 35;
        database = std::make_unique<kx::db::TDatabase>();
        database->SetAliasName(kx::kAliasName);
        database->SetDatabaseName(kx::kDatabaseName);
        database->Open();
        // As the main window does at start.
        kx::InstallLongReadWait();
    }
};

Setup* setup = nullptr;
kx::bench::Turns openTurns(kx::bench::Clock::Wall);

// The worst of each figure over the turns, in seconds.
struct Figures {
    double firstPicture = 0;
    double rowsPainted = 0;
    double longestStill = 0;
} worst;

// Watches one opening from the click on: every painting and every tick of
// a timer that runs only while the program handles events.
class OpeningWatch : public QObject {
public:
    explicit OpeningWatch(kx::cashbook::TMoneyIntoOutForm& window) : window_(window) {
        qApp->installEventFilter(this);
        tick_.setTimerType(Qt::PreciseTimer);
        connect(&tick_, &QTimer::timeout, this, [this] { Tick(); });
    }
    ~OpeningWatch() override { qApp->removeEventFilter(this); }

    void Click() {
        clock_.start();
        lastTick_ = 0;
        tick_.start(kTickMs);
    }
    bool RowsPainted() const { return rowsPainted_.has_value(); }
    double FirstPicture() const { return firstPicture_.value_or(0) / 1000.0; }
    double RowsPaintedAfter() const { return rowsPainted_.value_or(0) / 1000.0; }
    double LongestStill() const { return longestStill_ / 1000.0; }

protected:
    bool eventFilter(QObject* receiver, QEvent* event) override {
        if (event->type() != QEvent::Paint || !clock_.isValid() || rowsPainted_)
            return false;
        auto* widget = qobject_cast<QWidget*>(receiver);
        if (!widget)
            return false;

        const bool busy = qobject_cast<kx::TThreadForm*>(widget->window()) != nullptr;
        const bool rows = widget == window_.DBGrid1 && window_.Query->Active() &&
                          window_.Query->RecordCount() == kRecords;
        if ((busy || rows) && !firstPicture_)
            firstPicture_ = clock_.elapsed();
        if (rows) {
            Tick();
            rowsPainted_ = clock_.elapsed();
            tick_.stop();
        }
        return false;
    }

private:
    void Tick() {
        const qint64 now = clock_.elapsed();
        longestStill_ = std::max(longestStill_, now - lastTick_);
        lastTick_ = now;
    }

    kx::cashbook::TMoneyIntoOutForm& window_;
    QTimer tick_;
    QElapsedTimer clock_;
    qint64 lastTick_ = 0;
    qint64 longestStill_ = 0;
    std::optional<qint64> firstPicture_;
    std::optional<qint64> rowsPainted_;
};

// Answers the find dialog the window opens with: "全部数据".
void ClickAllDataWhenAsked(OpeningWatch& watch) {
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, [poll, &watch] {
        auto* find = qobject_cast<kx::TFindWindow*>(QApplication::activeModalWidget());
        if (!find || !find->isVisible())
            return;
        poll->stop();
        poll->deleteLater();
        watch.Click();
        find->AllDataButton->click();
    });
    poll->start(kTickMs);
}

// The window opened as from the main menu, up to its rows painted; the
// seconds from the click.
double OpenWindow() {
    std::unique_ptr<kx::cashbook::TMoneyIntoOutForm> window(
        kx::TKXFormEvents::Create<kx::cashbook::TMoneyIntoOutForm>(nullptr));
    OpeningWatch watch(*window);
    ClickAllDataWhenAsked(watch);
    window->show();
    QElapsedTimer waited;
    waited.start();
    while (!watch.RowsPainted()) {
        if (waited.elapsed() > kMostTurnMs)
            throw std::runtime_error("the list was never painted with every record");
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
    worst.firstPicture = std::max(worst.firstPicture, watch.FirstPicture());
    worst.rowsPainted = std::max(worst.rowsPainted, watch.RowsPaintedAfter());
    worst.longestStill = std::max(worst.longestStill, watch.LongestStill());
    return watch.RowsPaintedAfter();
}

// The shell's list mode: the columns of a row joined by "|", a real in
// its shortest 15-digit form, a null as nothing, written by stdio.
void ShellRows() {
    FILE* out = std::fopen("/dev/null", "w");
    if (!out)
        throw std::runtime_error("/dev/null cannot be written");
    sqlite3* db = nullptr;
    CheckSqlite(sqlite3_open_v2(QFile::encodeName(setup->data.File()).constData(), &db,
                                SQLITE_OPEN_READONLY, nullptr),
                db);
    kx::db::RegisterCollations(db);
    const QByteArray sql =
        kx::cashbook::RecordListSelect({}, {}, kx::cashbook::kDateOrder).Text.toUtf8();
    sqlite3_stmt* statement = nullptr;
    CheckSqlite(sqlite3_prepare_v2(db, sql.constData(), -1, &statement, nullptr), db);
    const int columns = sqlite3_column_count(statement);
    char number[64];
    int rows = 0;
    while (sqlite3_step(statement) == SQLITE_ROW) {
        for (int column = 0; column < columns; ++column) {
            if (column > 0)
                std::fputc('|', out);
            switch (sqlite3_column_type(statement, column)) {
            case SQLITE_NULL:
                break;
            case SQLITE_FLOAT:
                sqlite3_snprintf(sizeof number, number, "%!.15g",
                                 sqlite3_column_double(statement, column));
                std::fputs(number, out);
                break;
            default:
                std::fputs(reinterpret_cast<const char*>(sqlite3_column_text(statement, column)),
                           out);
                break;
            }
        }
        std::fputc('\n', out);
        ++rows;
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    std::fclose(out);
    if (rows != kRecords)
        throw std::runtime_error("the anchor did not read every record");
}

void BM_OpenInTurns(benchmark::State& state) {
    kx::bench::RunTimedTurns(
        state, openTurns, [] { return openTurns.Time(ShellRows); }, OpenWindow);
}
BENCHMARK(BM_OpenInTurns)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(kx::bench::Iterations(5));

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    kx::StartGridUnit();
    {
        Setup context;
        setup = &context;
        kx::bench::RunBenchmarks(argc, argv);
        setup = nullptr;
    }
    if (openTurns.Ratio()) {
        std::printf("records window, worst of the turns: first picture %.3f s after the click, "
                    "rows painted after %.3f s, longest time without handling events %.3f s\n",
                    worst.firstPicture, worst.rowsPainted, worst.longestStill);
    }
    kx::bench::PrintRatio("records_window/shell", openTurns.Ratio());
    kx::EndGridUnit();
    return 0;
}
