/*
 * Enables and disables tagged main-window commands per group, counting open windows. An opening
 * call disables the group's tagged menu items and tool buttons when its counter is 0, then
 * increments it; a closing call decrements first and re-enables them when the counter reaches 0.
 * Opens and closes must pair within a group for the counter to return to 0.
 */
#include "frame/forms/childcommandstate.h"

#include "platform/ui/tag.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

#include <initializer_list>

namespace kx {
namespace {

bool TaggedOneOf(const QAction* action, std::initializer_list<int> tags) {
    const int tag = ui::Tag(action);
    for (int wanted : tags)
        if (tag == wanted)
            return true;
    return false;
}

struct GroupTags {
    std::initializer_list<int> menuItems;
    std::initializer_list<int> toolButtons;
};

// Counter 0, open: disable, counter 1; a second open makes it 2 with no change; a close makes it
// 1; the last close makes it 0 and enables again.
void SetGroupState(QToolBar* toolBar, QMenuBar* menu, bool closing, int& counter,
                   const GroupTags& tags) {
    if (closing)
        --counter;
    if (counter == 0) {
        // Only items of the menu bar's direct submenus are checked; deeper submenus are not
        // searched.
        for (QAction* top : menu->actions()) {
            if (!top->menu())
                continue;
            for (QAction* item : top->menu()->actions())
                if (TaggedOneOf(item, tags.menuItems))
                    item->setEnabled(closing);
        }
        // A null tool bar skips the buttons; the menu items are still set.
        if (toolBar) {
            for (QAction* button : toolBar->actions())
                if (TaggedOneOf(button, tags.toolButtons))
                    button->setEnabled(closing);
        }
    }
    if (!closing)
        ++counter;
}

} // namespace

void SetChildToolbarState(QToolBar* toolBar, QMenuBar* menu, bool closing, int& counter1,
                          int& counter2, bool secondGroup) {
    // Without a menu bar nothing is done, and the counters stay as they were.
    if (!menu)
        return;
    if (secondGroup)
        SetGroupState(toolBar, menu, closing, counter2, {{200, 300}, {200}});
    else
        SetGroupState(toolBar, menu, closing, counter1, {{100, 300}, {100, 300}});
}

void SetChildMenuState(QToolBar* toolBar, QMenuBar* menu, bool closing, int& counter1,
                       int& counter2, bool secondGroup) {
    if (!menu)
        return;
    if (secondGroup)
        SetGroupState(toolBar, menu, closing, counter2, {{20, 300}, {20, 300}});
    else
        SetGroupState(toolBar, menu, closing, counter1, {{10, 300}, {10, 300}});
}

} // namespace kx
