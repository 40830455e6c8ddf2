// A list that takes long to read: the busy window shows while the rows come
// in, the only window that takes input, and goes when they are in; its
// "停止" stops the reading; a busy window that the work opened before
// serves the reading too.

#include "frame/dialogs/busy/longreadwait.h"

#include "core/datamodule.h"
#include "frame/dialogs/busy/kxthread.h"
#include "platform/db/database/longread.h"
#include "platform/db/database/query.h"
#include "platform/sys/exception.h"
#include "tests/core/programfixture.h"
#include "tests/frame/busywindows.h"
#include "tests/support/longreadcheck.h"

#include <QApplication>
#include <QCursor>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>

namespace kx {
namespace {

using namespace std::chrono_literals;

// One row after a first step that takes about half a second, ten times
// what the busy window and its "停止" need to answer: the reading is still
// going on when the busy window has come up and when a stop is seen.
const QString kLongList = QStringLiteral(
    "WITH RECURSIVE N(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM N WHERE I < 1000000) "
    "SELECT COUNT(*) FROM N");

class LongReadWaitTest : public ::testing::Test {
protected:
    LongReadWaitTest() {
        InstallLongReadWait();
        test::SetLongReadAfter(0ms);
        query_.SetDatabaseName(kDatabaseName);
        query_.SetParamCheck(false);
        query_.SQL().SetText(kLongList);
    }
    ~LongReadWaitTest() override {
        db::SetLongReadWait({});
        test::SetLongReadAfter(1h);
    }

    // Runs look every few milliseconds while the program handles events,
    // until it answers true.
    void WhileReading(std::function<bool()> look) {
        auto* timer = new QTimer(&query_);
        QObject::connect(timer, &QTimer::timeout, [timer, look] {
            if (look())
                timer->stop();
        });
        timer->start(5);
    }

    test::OpenDataFolder data_;
    db::TQuery query_;
};

TEST_F(LongReadWaitTest, TheBusyWindowAloneTakesInputWhileTheListIsRead) {
    QString title;
    bool alone = false;
    WhileReading([&] {
        const QList<TThreadForm*> shown = test::ShownBusyWindows();
        if (shown.isEmpty())
            return false;
        title = shown.first()->windowTitle();
        alone = shown.size() == 1 && QApplication::activeModalWidget() == shown.first();
        return true;
    });
    query_.Open();
    EXPECT_EQ(query_.Fields()[0]->AsString(), "1000000");
    EXPECT_EQ(title, "正在读取数据，请稍候.....");
    EXPECT_TRUE(alone);
    EXPECT_TRUE(test::ShownBusyWindows().isEmpty());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// "停止" shows inside the busy window, and a click there stops the reading.
TEST_F(LongReadWaitTest, AClickOnStopEndsTheReadingAndLeavesTheListClosed) {
    bool inside = false;
    WhileReading([&inside] {
        const QList<TThreadForm*> shown = test::ShownBusyWindows();
        if (shown.isEmpty())
            return false;
        TThreadForm* window = shown.first();
        QPushButton* stop = test::StopButton(*window);
        if (!stop)
            return true;
        inside = stop->isVisible() && window->rect().contains(stop->geometry());
        if (inside && window->childAt(stop->geometry().center()) == stop)
            QTest::mouseClick(stop, Qt::LeftButton);
        return true;
    });
    EXPECT_THROW(query_.Open(), EAbort);
    EXPECT_TRUE(inside);
    EXPECT_FALSE(query_.Active());
    EXPECT_TRUE(test::ShownBusyWindows().isEmpty());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(LongReadWaitTest, ABusyWindowTheWorkOpenedServesTheReading) {
    TKXThread work;
    work.Start();
    int mostShown = 0;
    WhileReading([&] {
        mostShown = std::max(mostShown, static_cast<int>(test::ShownBusyWindows().size()));
        return false;
    });
    query_.Open();
    EXPECT_EQ(query_.Fields()[0]->AsString(), "1000000");
    EXPECT_EQ(mostShown, 1);
    EXPECT_TRUE(work.Window()->isVisible());
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    work.Stop();
}

} // namespace
} // namespace kx
