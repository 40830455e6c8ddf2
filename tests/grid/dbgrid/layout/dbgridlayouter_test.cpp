// The layouter on its own, over a plain grid's state: the base grid's
// options it derives from the grid's, and the sizes it keeps.

#include "grid/dbgrid/layout/dbgridlayouter.h"

#include "tests/grid/dbgrid/stategridfixture.h"

#include <gtest/gtest.h>

namespace kx::test {
namespace {

// Each row pairs grid options with the base options they must produce. The rowSizing case stands
// apart because goRowSizing comes from SetRowSizingAllowed, not from a grid option.
TEST(Layouter, EachGridOptionTurnsOnItsBaseOptions) {
    struct Case {
        TDBGridOptions options;
        bool rowSizing;
        TGridOptionsX base;
    };
    const Case cases[] = {
        {0, false, 0},
        {dgColLines, false, goFixedVertLine | goVertLine},
        {dgRowLines, false, goFixedHorzLine | goHorzLine},
        {dgColumnResize, false, goColSizing | goColMoving},
        {dgTabs | dgRowSelect, false, goTabs | goRowSelect},
        {dgEditing | dgAlwaysShowEditor, false, goEditing | goAlwaysShowEditor},
        {0, true, goRowSizing},
    };
    for (const Case& c : cases) {
        // A fresh grid per case keeps base options set by an earlier case out of the comparison.
        StateGridParts grid(2);
        grid.State().SetOptions(c.options);
        grid.Layouter().SetRowSizingAllowed(c.rowSizing);
        // The base options only change once ApplyOptionsToBase copies them across, so the
        // comparison must follow this call.
        grid.Layouter().ApplyOptionsToBase();
        EXPECT_EQ(grid.Cells().Options(), c.base) << c.options;
    }
}

TEST(Layouter, SizesNeverGoNegativeAndOnlyAChangeLaysTheGridOut) {
    StateGridParts grid(2);
    TDBGridLayouter& layouter = grid.Layouter();
    int laidOut = 0;
    QObject::connect(&layouter, &TDBGridLayouter::LaidOut, [&laidOut] { ++laidOut; });

    // -3 is clamped to 0. The layout count is taken only after this, so the checks below do not
    // depend on whether clamping laid out.
    layouter.SetRowLines(-3);
    EXPECT_EQ(layouter.RowLines(), 0);
    const int layouts = laidOut;
    layouter.SetRowLines(2);
    layouter.SetRowLines(2);
    EXPECT_EQ(layouter.RowLines(), 2);
    EXPECT_EQ(laidOut, layouts + 1) << "the same lines again lay nothing out";

    // FrozenCols is already 0 here, so this only shows that -1 leaves it at 0 and lays nothing
    // out.
    layouter.SetFrozenCols(-1);
    EXPECT_EQ(layouter.FrozenCols(), 0);
    EXPECT_EQ(laidOut, layouts + 1) << "a negative count is refused";
    layouter.SetFrozenCols(1);
    EXPECT_EQ(layouter.FrozenCols(), 1);
    EXPECT_EQ(laidOut, layouts + 2);
}

TEST(Layouter, CellKindsFollowTheOffsetsItKeepsInTheState) {
    StateGridParts grid(3, 4);
    grid.State().SetOptions(dgTitles | dgIndicator);
    // With one indicator column and one title row, grid cell (2, 3) maps to data column 1 and data
    // row 2, each shifted back by its offset.
    grid.State().LayoutValues().IndicatorOffset = 1;
    grid.State().LayoutValues().TitleOffset = 1;
    int dataCol = 0;
    int dataRow = 0;
    EXPECT_EQ(grid.Layouter().CellType(2, 3, dataCol, dataRow), cakData);
    EXPECT_EQ(dataCol, 1);
    EXPECT_EQ(dataRow, 2);
    EXPECT_EQ(grid.Layouter().CellType(0, 3, dataCol, dataRow), cakIndicator);
    EXPECT_EQ(grid.Layouter().CellType(2, 0, dataCol, dataRow), cakTitle);
    // A title cell still yields a data column: grid column 2 less the indicator offset of 1.
    EXPECT_EQ(dataCol, 1);
}

} // namespace
} // namespace kx::test
