/*
 * Checks that EditActionKind recognises an action by its standard shortcut: copy and select-all
 * map to their kinds, while no shortcut or an unrelated key gives 0.
 */
#include "grid/dbgrid/base/editactionkinds.h"

#include <QAction>
#include <QKeySequence>

#include <gtest/gtest.h>

namespace kx::test {
namespace {

TEST(GridEditActions, StandardActionsAreKnownByTheirShortcuts) {
    QAction copy;
    copy.setShortcut(QKeySequence::Copy);
    EXPECT_EQ(EditActionKind(&copy), geaCopyX);
    QAction selectAll;
    selectAll.setShortcut(QKeySequence::SelectAll);
    EXPECT_EQ(EditActionKind(&selectAll), geaSelectAllX);
    QAction other;
    EXPECT_EQ(EditActionKind(&other), 0);
    other.setShortcut(QKeySequence(Qt::Key_F5));
    EXPECT_EQ(EditActionKind(&other), 0);
}

} // namespace
} // namespace kx::test
