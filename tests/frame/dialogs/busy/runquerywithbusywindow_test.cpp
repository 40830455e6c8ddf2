/*
 * Runs RunQueryWithBusyWindow on two rows written to the user table. It checks the message each
 * run gives, either how many rows were found or that none were, and that the wait cursor is gone
 * afterwards. It also checks that a failing query throws out of the call and leaves no busy window
 * showing.
 */
#include "frame/dialogs/busy/runquerywithbusywindow.h"

#include "frame/data/kxquery.h"
#include "platform/db/sql/dberrors.h"
#include "tests/frame/controlsfixture.h"

#include <QWidget>

namespace kx {
namespace {

class RunQueryTest : public test::ControlsDbTest {
protected:
    void SetUp() override {
        Exec({"INSERT INTO SYS_USER_TABLE (USE_ID, USE_NAME) VALUES ('A01', '张三')",
              "INSERT INTO SYS_USER_TABLE (USE_ID, USE_NAME) VALUES ('A02', '李四')"});
        query_ = new TKXQuery(&window_);
        query_->SetDatabaseName(test::kDatabaseName);
    }

    QWidget window_;
    TKXQuery* query_;
};

TEST_F(RunQueryTest, TellsHowManyRowsWereFound) {
    RunQueryWithBusyWindow(*query_, QStringLiteral("SELECT * FROM SYS_USER_TABLE"));
    // After a run that finds rows, the query stands on the first of them.
    EXPECT_EQ(query_->RecordCount(), 2);
    EXPECT_EQ(query_->RecNo(), 1);
    RunQueryWithBusyWindow(*query_,
                           QStringLiteral("SELECT * FROM SYS_USER_TABLE WHERE USE_ID = 'X'"));
    EXPECT_EQ(messages_.texts,
              QStringList({"共找到 2 个符合条件的纪录", "没有找到符合条件的纪录"}));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(RunQueryTest, AFailingQueryClosesTheBusyWindowAndPassesOn) {
    EXPECT_ANY_THROW(
        RunQueryWithBusyWindow(*query_, QStringLiteral("SELECT * FROM NO_SUCH_TABLE")));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    // The busy window is picked out by its title among all top-level windows.
    for (QWidget* window : QApplication::topLevelWidgets())
        EXPECT_FALSE(window->isVisible() && window->windowTitle() == "正在读取数据，请稍候.....");
}

} // namespace
} // namespace kx
