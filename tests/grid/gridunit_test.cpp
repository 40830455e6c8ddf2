// The grid library's start hands the grid the parts of the rooms above it,
// and its end takes them back.
#include "grid/gridunit.h"

#include "grid/dbgrid/base/clipboardcommands.h"
#include "grid/dbgrid/celledit/dbgridcellediting.h"
#include "grid/dbgrid/dbgriddataservice.h"
#include "grid/dbgrid/dbgridface.h"
#include "grid/editing/dbgridinplaceedit.h"

#include <QWidget>

#include <gtest/gtest.h>

namespace kx {
namespace {

bool ClipboardCommandsSet() {
    const TGridClipboardCommands& commands = GridClipboardCommands;
    return commands.Copy && commands.Paste && commands.Cut && commands.Delete;
}

TEST(GridUnit, StartRegistersTheRoomsPartsAndEndTakesThemBack) {
    StartGridUnit();
    EXPECT_TRUE(GridFindDialogProc);
    EXPECT_TRUE(ClipboardCommandsSet());
    ASSERT_TRUE(DBGridEditorFactory);
    QWidget parent;
    EXPECT_NE(dynamic_cast<TDBGridInplaceEdit*>(DBGridEditorFactory(&parent)), nullptr);

    EndGridUnit();
    EXPECT_FALSE(GridFindDialogProc);
    EXPECT_FALSE(ClipboardCommandsSet());
    EXPECT_FALSE(DBGridEditorFactory);
}

} // namespace
} // namespace kx
