/*
 * Tests SetChildToolbarState and SetChildMenuState against a menu bar and a toolbar that each hold
 * actions tagged 10, 20, 100, 200, 300 and 0. Each call gets a flag, two counters passed by
 * reference and a group choice. With the flag false a call counts an opening, and with it true a
 * closing. The fixture reads back which actions ended disabled, as "m" or "b" plus the tag. The
 * counters are fixture fields, so every call in one test sees the counts left by the earlier
 * calls.
 */
#include "frame/forms/childcommandstate.h"

#include "platform/ui/tag.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

#include <map>

#include <gtest/gtest.h>

namespace kx {
namespace {

class ChildCommandStateTest : public ::testing::Test {
protected:
    // Both containers get the same six tags, so each tag can be checked in the menu and on the
    // toolbar on its own; tag 0 is disabled by no case.
    ChildCommandStateTest() {
        QMenu* menu = menuBar_.addMenu("top");
        for (int tag : {10, 20, 100, 200, 300, 0})
            items_[tag] = Tagged(menu->addAction(QString::number(tag)), tag);
        for (int tag : {10, 20, 100, 200, 300, 0})
            buttons_[tag] = Tagged(toolBar_.addAction(QString::number(tag)), tag);
    }
    // Returns the action it tagged so it can be stored in one expression.
    static QAction* Tagged(QAction* action, int tag) {
        ui::SetTag(action, tag);
        return action;
    }
    // Menu items come first and buttons after, each in ascending tag order because std::map is
    // sorted, so every expected list must follow that order.
    QStringList Disabled() const {
        QStringList disabled;
        for (auto [tag, item] : items_)
            if (!item->isEnabled())
                disabled.append("m" + QString::number(tag));
        for (auto [tag, button] : buttons_)
            if (!button->isEnabled())
                disabled.append("b" + QString::number(tag));
        return disabled;
    }

    QMenuBar menuBar_;
    QToolBar toolBar_;
    std::map<int, QAction*> items_;
    std::map<int, QAction*> buttons_;
    // Counts kept between calls; a later call's effect depends on what earlier calls left here.
    int counter1_ = 0;
    int counter2_ = 0;
};

TEST_F(ChildCommandStateTest, FirstOpenDisablesLastCloseEnables) {
    SetChildToolbarState(&toolBar_, &menuBar_, false, counter1_, counter2_, false);
    EXPECT_EQ(Disabled(), (QStringList{"m100", "m300", "b100", "b300"}));
    // A second opening only raises the count to 2; the disabled set stays as it was.
    SetChildToolbarState(&toolBar_, &menuBar_, false, counter1_, counter2_, false);
    EXPECT_EQ(counter1_, 2);
    // After one closing the count is still 1, so the commands stay disabled; only the last
    // closing, back to 0, enables them again.
    SetChildToolbarState(&toolBar_, &menuBar_, true, counter1_, counter2_, false);
    EXPECT_EQ(Disabled(), (QStringList{"m100", "m300", "b100", "b300"}));
    SetChildToolbarState(&toolBar_, &menuBar_, true, counter1_, counter2_, false);
    EXPECT_TRUE(Disabled().isEmpty());
    EXPECT_EQ(counter1_, 0);
}

TEST_F(ChildCommandStateTest, TagsOfEachGroup) {
    const struct {
        bool menuState;
        bool secondGroup;
        QStringList disabled;
    } cases[] = {
        {false, true, {"m200", "m300", "b200"}},
        {true, false, {"m10", "m300", "b10", "b300"}},
        {true, true, {"m20", "m300", "b20", "b300"}},
    };
    for (const auto& c : cases) {
        // Both functions take the same arguments, so the conditional yields one function pointer
        // usable for either.
        const auto set = c.menuState ? SetChildMenuState : SetChildToolbarState;
        set(&toolBar_, &menuBar_, false, counter1_, counter2_, c.secondGroup);
        EXPECT_EQ(Disabled(), c.disabled) << c.menuState << c.secondGroup;
        set(&toolBar_, &menuBar_, true, counter1_, counter2_, c.secondGroup);
        EXPECT_TRUE(Disabled().isEmpty());
    }
}

TEST_F(ChildCommandStateTest, NoMenuChangesNothing) {
    // With no menu bar the call changes neither the counter nor the toolbar.
    SetChildToolbarState(&toolBar_, nullptr, false, counter1_, counter2_, false);
    EXPECT_EQ(counter1_, 0);
    EXPECT_TRUE(Disabled().isEmpty());
}

} // namespace
} // namespace kx
