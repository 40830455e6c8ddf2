#include "frame/dialogs/busy/waitcursorhook.h"

#include "core/sqlfunctions.h"
#include "platform/db/sql/progresshook.h"
#include "platform/ui/screencursor.h"
#include "tests/core/programfixture.h"

#include <QApplication>
#include <QCursor>
#include <QThread>

#include <gtest/gtest.h>

namespace kx {
namespace {

// Rows enough for a statement that holds the thread for far more than a
// tenth of a second on any machine, and few enough for one step.
const QString kLongStatement = QStringLiteral(
    "WITH RECURSIVE N(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM N WHERE I < 3000000) "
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

    static Qt::CursorShape Shown() {
        return QApplication::overrideCursor() ? QApplication::overrideCursor()->shape()
                                              : Qt::ArrowCursor;
    }

    test::OpenDataFolder data_;
};

TEST_F(WaitCursorHookTest, ALongStatementShowsTheWaitCursorUntilEventsAreHandled) {
    EXPECT_EQ(GetSqlFirstFloat(kDatabaseName, kLongStatement), 3000000);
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
    GetSqlFirstFloat(kDatabaseName, kLongStatement);
    QCoreApplication::processEvents();
    EXPECT_EQ(Shown(), Qt::BusyCursor);
    QApplication::restoreOverrideCursor();
}

} // namespace
} // namespace kx
