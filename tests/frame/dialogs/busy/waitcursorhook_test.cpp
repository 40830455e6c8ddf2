#include "frame/dialogs/busy/waitcursorhook.h"

#include "core/sqlfunctions.h"
#include "platform/db/sql/progresshook.h"
#include "platform/ui/screencursor.h"
#include "tests/core/programfixture.h"

#include <QApplication>
#include <QCursor>
#include <QThread>

#include <gtest/gtest.h>

#include <utility>

namespace kx {
namespace {

// The hook shows the wait cursor once a statement has held the thread for a
// tenth of a second. The long statement holds it for a fifth of a second in
// its first call of the hook, whatever the machine's speed, and has rows
// enough for many calls after it.
const QString kLongStatement = QStringLiteral(
    "WITH RECURSIVE N(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM N WHERE I < 100000) "
    "SELECT COUNT(*) FROM N");
const QString kShortStatement = QStringLiteral("SELECT COUNT(*) FROM SYS_USER_TABLE");

class WaitCursorHookTest : public ::testing::Test {
protected:
    WaitCursorHookTest() {
        // No cursor left by earlier work.
        ui::SetScreenCursor(Qt::ArrowCursor);
        InstallWaitCursorHook();
    }
    ~WaitCursorHookTest() override {
        db::SetProgressHook({});
        QCoreApplication::processEvents();
    }

    static double RunLongStatement() {
        const db::ProgressHook installed = db::SetProgressHook({});
        bool held = false;
        db::SetProgressHook([&] {
            installed();
            if (!std::exchange(held, true))
                QThread::msleep(200);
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
    EXPECT_EQ(RunLongStatement(), 100000);
    EXPECT_EQ(Shown(), Qt::WaitCursor);
    QCoreApplication::processEvents();
    EXPECT_EQ(Shown(), Qt::ArrowCursor);

    // Short work between events never shows it, however often it runs.
    for (int i = 0; i < 20; ++i) {
        GetSqlFirstFloat(kDatabaseName, kShortStatement);
        QCoreApplication::processEvents();
        EXPECT_EQ(Shown(), Qt::ArrowCursor);
    }
}

TEST_F(WaitCursorHookTest, ACursorSetByTheWorkStaysTheWorks) {
    QApplication::setOverrideCursor(QCursor(Qt::BusyCursor));
    RunLongStatement();
    QCoreApplication::processEvents();
    EXPECT_EQ(Shown(), Qt::BusyCursor);
    QApplication::restoreOverrideCursor();
}

} // namespace
} // namespace kx
