/*
 * Checks who may stop TKXPageControl from changing page: a hooked data source that is being
 * edited, a master query with no records, and otherwise the window's OnChanging handler. The
 * fixture adds three tabs, counts the window handler's calls in windowAsked_, hooks that handler
 * and shows the control active. Pages are changed by clicking the tab bar, so each change takes
 * the same path as a user's click.
 */
#include "frame/controls/panels/kxpagecontrol.h"

#include "tests/frame/controlsfixture.h"

#include <QTabBar>

namespace kx {
namespace {

class PageControlTest : public test::ControlsDbTest {
protected:
    void SetUp() override {
        pages_.addTab(new QWidget, "用户");
        pages_.addTab(new QWidget, "权限");
        pages_.addTab(new QWidget, "备注");
        pages_.OnChanging = [this](QObject*, bool&) { ++windowAsked_; };
        pages_.HookChanging();
        // The control is shown active so that tab clicks and key presses reach it.
        ASSERT_TRUE(test::ShowActive(pages_));
    }

    void ClickTab(int index) {
        QTabBar* bar = pages_.tabBar();
        // Clicks the middle of the tab's rectangle, so the change goes through the tab bar rather
        // than through setCurrentIndex.
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
    }

    db::TQuery* OpenQuery(const QString& sql) {
        db::TQuery* query = NewQuery(sql, &owner_);
        query->Open();
        return query;
    }

    QObject owner_;
    TKXPageControl pages_;
    int windowAsked_ = 0;
};

TEST_F(PageControlTest, TheWindowDecidesWhenNothingIsEdited) {
    ClickTab(1);
    EXPECT_EQ(pages_.currentIndex(), 1);
    EXPECT_EQ(windowAsked_, 1);
    // Hooking a second time must still ask the window once per change, so the count goes from 1 to
    // 2, not to 3.
    pages_.HookChanging();
    ClickTab(2);
    EXPECT_EQ(pages_.currentIndex(), 2);
    EXPECT_EQ(windowAsked_, 2);
}

TEST_F(PageControlTest, ADataSourceBeingEditedKeepsThePage) {
    db::TQuery* query = OpenQuery("SELECT * FROM SYS_USER_TABLE");
    db::TDataSource source;
    source.SetDataSet(query);
    pages_.SetDataSource(2, &source);
    // The source is bound to page 2, yet appending to its query blocks leaving page 0: the click
    // to page 1 is refused with a message and the page stays at 0.
    query->Append();
    ClickTab(1);
    EXPECT_EQ(pages_.currentIndex(), 0);
    EXPECT_EQ(messages_.texts, QStringList({"必须先保存或取消新增的数据或修改后的数据"}));
    // Ctrl+Tab is refused in the same way while the record is being appended.
    QTest::keyClick(&pages_, Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(pages_.currentIndex(), 0);
    query->Cancel();
    ClickTab(1);
    EXPECT_EQ(pages_.currentIndex(), 1);
}

TEST_F(PageControlTest, AnEmptyMasterKeepsOnlyTheFirstPage) {
    db::TQuery* master = OpenQuery("SELECT * FROM SYS_USER_TABLE");
    // With a master that has no records, leaving the first page is refused with a message.
    pages_.SetQyMaster(master);
    ClickTab(2);
    EXPECT_EQ(pages_.currentIndex(), 0);
    EXPECT_EQ(messages_.texts, QStringList({"没有主档数据记录，不能改变页面"}));
    // Moved to page 2 by code, a click to page 1 still goes through, and with a master set the
    // window handler is never asked.
    pages_.setCurrentIndex(2);
    ClickTab(1);
    EXPECT_EQ(pages_.currentIndex(), 1);
    EXPECT_EQ(windowAsked_, 0);
}

} // namespace
} // namespace kx
