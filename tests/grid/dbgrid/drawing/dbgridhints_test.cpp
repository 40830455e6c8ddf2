// Tool tips over cut cells: where the tip goes, when a text counts as cut,
// and which cells of a grid show one.

#include "tests/grid/dbgrid/cursorgridfixture.h"
#include "tests/grid/dbgrid/servicegridfixture.h"

#include "grid/dbgrid/drawing/dbgridhints.h"
#include "grid/dbgrid/drawing/tooltipplacement.h"
#include "grid/dbgrid/layout/dbgridlayouter.h"

namespace kx::test {
namespace {

TEST(ToolTipPlacementTest, TipsGoOverTheCellWhereItsTextStands) {
    struct Case {
        const char* Name;
        TToolTipCell Cell;
        bool Shown;
        QPoint Position;
    };
    const ui::TRect r{100, 40, 180, 60};
    // The expected positions show the rules. A cut left-aligned text puts the tip one pixel up and
    // left of the cell, at (99, 39), and a flat cell puts it one pixel higher still. Right-aligned
    // tips end at 180 less the text width 120 less 6. The mirrored case reflects 99 against the
    // width 500.
    const Case cases[] = {
        {"fits", {r, 180, db::taLeftJustify, 50, true, false, false, 500}, false, {}},
        {"cut, left", {r, 180, db::taLeftJustify, 120, false, false, false, 500}, true, {99, 39}},
        {"cut, flat", {r, 180, db::taLeftJustify, 120, false, true, false, 500}, true, {99, 38}},
        {"cut, right",
         {r, 180, db::taRightJustify, 120, false, false, false, 500},
         true,
         {180 - 120 - 6, 39}},
        // Right-aligned and fitting, but the column runs on past the grid's
        // edge: its right end is hidden.
        {"right end hidden",
         {r, 230, db::taRightJustify, 50, true, false, false, 500},
         true,
         {230 - 50 - 6, 39}},
        {"right end shown", {r, 182, db::taRightJustify, 50, true, false, false, 500}, false, {}},
        {"cut, centred",
         {r, 180, db::taCenter, 121, false, false, false, 500},
         true,
         {180 - 61 - 38 - 5, 39}},
        {"cut, right to left",
         {r, 180, db::taLeftJustify, 120, false, false, true, 500},
         true,
         {500 - 99, 39}},
    };
    for (const Case& c : cases) {
        QPoint position;
        EXPECT_EQ(PlaceCellToolTip(c.Cell, position), c.Shown) << c.Name;
        if (c.Shown) {
            EXPECT_EQ(position, c.Position) << c.Name;
        }
    }
}

TEST(ToolTipPlacementTest, OneLetterMoreThanTheCellHoldsOverflows) {
    const QFont font;
    const QString text = QStringLiteral("Payment");
    int width = 0;
    int height = 0;
    // A large rect makes the first call a plain measurement of the text's width and height.
    EXPECT_FALSE(HintTextOverflows(font, 0, false, {0, 0, 1000, 1000}, text, 4, width, height));
    // A rect 2 pixels wider and 3 taller than the measured text still counts as holding it, so one
    // more letter is enough to overflow.
    const ui::TRect rect{0, 0, width + 2, height + 3};
    int textWidth = 0;
    int textHeight = 0;
    EXPECT_FALSE(HintTextOverflows(font, 0, false, rect, text, 4, textWidth, textHeight));
    EXPECT_EQ(textWidth, width);
    EXPECT_TRUE(HintTextOverflows(font, 0, false, rect, text + u'W', 4, textWidth, textHeight));
    // Wrapped into two lines it no longer fits the height of one.
    EXPECT_TRUE(HintTextOverflows(font, 2, true, rect, text + QStringLiteral(" Payment"), 4,
                                  textWidth, textHeight));
}

class CursorHintTest : public CursorGridTest {};

TEST_F(CursorHintTest, ACutDataCellShowsItsWholeTextAtOnce) {
    Fill({{1, QStringLiteral("Short"), true},
          {1, QStringLiteral("A name far too long for the narrow column"), true}});
    CursorGrid& grid = Open();
    data_.SetTreeView(false);
    TColumnX* column = grid.Columns()->GetColumn(0);
    // At 80 pixels the long name is cut and 'Short' is not, which gives one cell with a tip and
    // one without.
    column->SetWidth(80);
    // Picks a point 10 pixels into a data row's cell, at its vertical middle, skipping the title
    // rows.
    const auto middle = [&](int dataRow) {
        const ui::TRect rect = grid.CellRect(1, dataRow + grid.Layout().TitleOffset());
        return QPoint(rect.Left + 10, (rect.Top + rect.Bottom) / 2);
    };
    TCellHintInfo info;
    // Without ToolTips the usual pause and no tip.
    EXPECT_GT(grid.Hints().HintShowPause(middle(1)), 0);
    EXPECT_FALSE(grid.Hints().CellHintInfo(middle(1), info));

    column->SetToolTips(true);
    // With tool tips on, a pause of 0 shows the tip at once over a cut cell.
    EXPECT_EQ(grid.Hints().HintShowPause(middle(1)), 0);
    ASSERT_TRUE(grid.Hints().CellHintInfo(middle(1), info));
    EXPECT_TRUE(info.ToolTip);
    EXPECT_EQ(info.Text, "A name far too long for the narrow column");
    const ui::TRect cell = grid.CellRect(1, 1 + grid.Layout().TitleOffset());
    // The tip sits one pixel up and left of the cell, so its text lies over the cell's own text.
    // The cursor rect is the whole cell.
    EXPECT_EQ(info.Position, QPoint(cell.Left - 1, cell.Top - 1));
    EXPECT_EQ(info.CursorRect, cell);
    EXPECT_FALSE(grid.Hints().CellHintInfo(middle(0), info));

    // A title's hint shows its short part, after the usual pause.
    column->Title()->Hint = QStringLiteral("Account name|The name of the account");
    column->Title()->SetToolTips(true);
    const ui::TRect title = grid.CellRect(1, 0);
    const QPoint titlePoint(title.Left + 5, title.Top + 3);
    EXPECT_GT(grid.Hints().HintShowPause(titlePoint), 0);
    ASSERT_TRUE(grid.Hints().CellHintInfo(titlePoint, info));
    EXPECT_FALSE(info.ToolTip);
    // Only the part before '|' is shown. A title is not treated as a tool tip, so the normal pause
    // applies.
    EXPECT_EQ(info.Text, "Account name");
}

TEST_F(CursorHintTest, TheTipStartsAfterTheTreeIndentation) {
    Fill({{1, QStringLiteral("Top"), true},
          {2, QStringLiteral("Second"), true},
          {3, QStringLiteral("A child name far too long for the column"), true}});
    CursorGrid& grid = Open();
    TColumnX* column = grid.Columns()->GetColumn(0);
    column->SetWidth(120);
    column->SetToolTips(true);
    const ui::TRect cell = grid.CellRect(1, 2 + grid.Layout().TitleOffset());
    const int y = (cell.Top + cell.Bottom) / 2;
    TCellHintInfo info;
    // Over the indentation there is no text to show.
    EXPECT_FALSE(grid.Hints().CellHintInfo({cell.Left + 20, y}, info));
    ASSERT_TRUE(grid.Hints().CellHintInfo({cell.Left + 60, y}, info));
    // On this row the text starts 54 pixels into the cell, and the tip sits one pixel before that.
    EXPECT_EQ(info.Position.x(), cell.Left + 54 - 1);
}

using EmptyRowHintTest = ServiceGridTest;

// The empty ruled rows below the records hold no data cell to show.
TEST_F(EmptyRowHintTest, EmptyRowsShowNoTip) {
    Rows({"1, 'A text that the narrow column cuts off', 1, '2026-01-01', 'Y'"});
    ServiceGrid& grid = OpenGrid();
    // With empty rows shown, ruled rows fill the page below the single record. Row TitleOffset() +
    // 3 is one of them.
    grid.ShowEmptyRows = true;
    grid.LayoutChanged();
    TColumnX* column = Column(QStringLiteral("NAME"));
    column->SetWidth(40);
    column->SetToolTips(true);
    const int col = grid.DataToRawColumn(column->Index());
    const ui::TRect first = grid.CellRect(col, grid.Layout().TitleOffset());
    const ui::TRect empty = grid.CellRect(col, grid.Layout().TitleOffset() + 3);
    TCellHintInfo info;
    EXPECT_EQ(grid.Hints().HintShowPause({first.Left + 5, first.Top + 5}), 0);
    EXPECT_TRUE(grid.Hints().CellHintInfo({first.Left + 5, first.Top + 5}, info));
    // The empty row still has a real rectangle, so the negative checks below test the row itself
    // and not a missing cell.
    ASSERT_FALSE(empty.IsEmpty());
    EXPECT_GT(grid.Hints().HintShowPause({empty.Left + 5, empty.Top + 5}), 0);
    EXPECT_FALSE(grid.Hints().CellHintInfo({empty.Left + 5, empty.Top + 5}, info));
}

} // namespace
} // namespace kx::test
