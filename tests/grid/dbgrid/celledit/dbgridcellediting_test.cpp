// The cell editing on its own, over a plain grid's state: when the editor
// may show over the current cell.

#include "grid/dbgrid/celledit/dbgridcellediting.h"

#include "tests/grid/dbgrid/stategridfixture.h"

#include <gtest/gtest.h>

namespace kx::test {
namespace {

// What the cell editing asks of the grid beyond its state.
class FakeCellEditingHost : public TDBGridCellEditingHost {
public:
    bool GridCanEditShow() const override { return gridAgrees; }
    void FireGetCellParams(TColumnX*, QFont&, ui::TColor&, TGridDrawState) override {}
    void FireEditButtonClick() override { ++buttonClicks; }

    bool gridAgrees = true;
    int buttonClicks = 0;
};

TEST(CellEditing, TheEditorShowsOverADataCellOnlyWhenNothingElseHoldsTheGrid) {
    struct Case {
        const char* name;
        int col;
        bool gridAgrees;
        bool layingOut;
        bool searching;
        bool shows;
    };
    const Case cases[] = {
        {"a plain data cell", 2, true, false, false, true},
        {"the plain grid refuses", 2, false, false, false, false},
        {"a layout runs", 2, true, true, false, false},
        {"a search is typing", 2, true, false, true, false},
        {"the indicator column", 0, true, false, false, false},
    };
    for (const Case& c : cases) {
        StateGrid grid(3);
        grid.Cells().FocusCell(c.col, 1, true, true);
        if (c.layingOut)
            ASSERT_TRUE(grid.Lock().AcquireLayoutLock());
        FakeCellEditingHost host;
        host.gridAgrees = c.gridAgrees;
        TDBGridCellEditing editing(grid.State(), host);
        editing.SetSearchRunning(c.searching);
        EXPECT_EQ(editing.CanShow(), c.shows) << c.name;
    }
}

TEST(CellEditing, AColumnIsEditableOnlyInsideTheColumnsAndWithEditingOn) {
    StateGrid grid(2);
    FakeCellEditingHost host;
    TDBGridCellEditing editing(grid.State(), host);
    for (const int dataCol : {-1, 2, 7})
        EXPECT_FALSE(editing.ColumnEditable(dataCol)) << dataCol;
    // Without a data link no column takes a value.
    EXPECT_FALSE(editing.ColumnEditable(0));
    editing.EditButtonClicked();
    EXPECT_EQ(host.buttonClicks, 1);
}

} // namespace
} // namespace kx::test
