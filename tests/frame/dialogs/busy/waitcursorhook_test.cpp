#include "frame/dialogs/busy/waitcursorhook.h"

#include "core/sqlfunctions.h"
#include "platform/db/sql/progresshook.h"
#include "platform/ui/screencursor.h"
#include "tests/core/programfixture.h"

#include <QApplication>
#include <QCursor>

#include <gtest/gtest.h>

#include <chrono>
#include <utility>

namespace kx {
namespace {

// The hook shows the wait cursor once a statement has held the thread for a
// tenth of a second by the hook's clock. The test's clock moves only where
// the test moves it: at the first call of the hook in the long statement,
// which has rows enough for many calls after it, so the work holds the
// thread exactly as long as the test decides, whatever the machine's speed.
constexpr std::chrono::milliseconds kShowAfter(100);
const QString kLongStatement = QStringLiteral(
    "WITH RECURSIVE N(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM N WHERE I < 100000) "
    "SELECT COUNT(*) FROM N");

std::chrono::steady_clock::time_point testNow;

std::chrono::steady_clock::time_point TestClock() {
    return testNow;
}

class WaitCursorHookTest : public ::testing::Test {
protected:
    WaitCursorHookTest() {
        // No cursor left by earlier work.
        ui::SetScreenCursor(Qt::ArrowCursor);
        InstallWaitCursorHook(&TestClock);
    }
    ~WaitCursorHookTest() override {
        db::SetProgressHook({});
        QCoreApplication::processEvents();
    }

    static double RunLongStatementHolding(std::chrono::milliseconds held) {
        const db::ProgressHook installed = db::SetProgressHook({});
        bool moved = false;
        db::SetProgressHook([&] {
            installed();
            if (!std::exchange(moved, true))
                testNow += held;
        });
        const double rows = GetSqlFirstFloat(kDatabaseName, kLongStatement);
        db::SetProgressHook(installed);
        return rows;
    }

    static Qt::CursorShape Shown() {
        return QApplication::overrideCursor() ? QApplication::overrideCursor()->shape()
                                              : Qt::ArrowCursor;
    }

    test::OpenDataFolder data_;
};

TEST_F(WaitCursorHookTest, ALongStatementShowsTheWaitCursorUntilEventsAreHandled) {
    EXPECT_EQ(RunLongStatementHolding(kShowAfter), 100000);
    EXPECT_EQ(Shown(), Qt::WaitCursor);
    QCoreApplication::processEvents();
    EXPECT_EQ(Shown(), Qt::ArrowCursor);

    // Work shorter than that between events never shows it, however often
    // it runs: each time the thread handles events, the count starts again.
    for (int i = 0; i < 3; ++i) {
        RunLongStatementHolding(kShowAfter - std::chrono::milliseconds(1));
        EXPECT_EQ(Shown(), Qt::ArrowCursor) << i;
        QCoreApplication::processEvents();
    }
}

TEST_F(WaitCursorHookTest, ACursorSetByTheWorkStaysTheWorks) {
    QApplication::setOverrideCursor(QCursor(Qt::BusyCursor));
    RunLongStatementHolding(kShowAfter);
    QCoreApplication::processEvents();
    EXPECT_EQ(Shown(), Qt::BusyCursor);
    QApplication::restoreOverrideCursor();
}

} // namespace
} // namespace kx
