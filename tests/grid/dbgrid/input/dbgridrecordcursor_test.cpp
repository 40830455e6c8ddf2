// The grid over a data set with a record cursor of its own: rows for the
// whole view, tree nodes opened and closed by mouse and keypad, and rows
// scrolled without moving the current record.

#include "tests/grid/dbgrid/cursorgridfixture.h"

#include "grid/data/memtablex.h"
#include "grid/dbgrid/celledit/dbgridcellediting.h"
#include "grid/dbgrid/input/dbgridmouse.h"
#include "grid/dbgrid/input/dbgridrecordcursor.h"
#include "grid/dbgrid/layout/dbgridlayouter.h"
#include "grid/dbgrid/state/dbgridstate.h"

#include <QKeyEvent>
#include <QScrollBar>

namespace kx::test {
namespace {

using CursorTest = CursorGridTest;

TEST_F(CursorTest, EveryRecordOfTheViewIsARowAndAnEmptyViewKeepsOne) {
    FillFlat(30);
    CursorGrid& grid = Open(400, 120);
    ASSERT_TRUE(grid.State().HasDatasetCursor());
    // One row for each record of the view, plus the title rows.
    EXPECT_EQ(grid.RowCount(), 30 + grid.Layout().TitleOffset());
    EXPECT_EQ(grid.State().ReadableRowCount(), 30);

    // A filter that rejects every row empties the view; the grid keeps one row for it but reports
    // no readable rows.
    data_.SetRowFilter([](const QVariantList&) { return false; });
    EXPECT_EQ(grid.RowCount(), 1 + grid.Layout().TitleOffset());
    EXPECT_EQ(grid.State().ReadableRowCount(), 0);

    // Closing the data set takes the grid's data set cursor away.
    data_.Close();
    EXPECT_FALSE(grid.State().HasDatasetCursor());
}

TEST_F(CursorTest, ClickOnTheSignOpensAndClosesTheNodeWithoutScrolling) {
    FillSmallTree();
    CursorGrid& grid = Open();
    // A2 and B start closed, so A2x and B1 are not in the view.
    ASSERT_EQ(ViewNames(), (QStringList{"A", "A1", "A2", "B", "C"}));
    const int top = grid.TopRow();

    // A2 is on level 2: its sign is in its second slot.
    Click(SlotPoint(2, 2));
    // Opening A2 puts A2x after it and adds one row, while the top row and the current record A
    // stay.
    EXPECT_EQ(ViewNames(), (QStringList{"A", "A1", "A2", "A2x", "B", "C"}));
    EXPECT_EQ(grid.TopRow(), top);
    EXPECT_EQ(CurrentName(), "A");
    EXPECT_EQ(grid.RowCount(), 6 + grid.Layout().TitleOffset());

    // Left of the sign the press changes nothing, not even the current row.
    Click(SlotPoint(2, 1));
    EXPECT_EQ(ViewNames(), (QStringList{"A", "A1", "A2", "A2x", "B", "C"}));
    EXPECT_EQ(CurrentName(), "A");

    // Closing a node above the current record makes the node current.
    data_.SetRecNo(4);
    ASSERT_EQ(CurrentName(), "A2x");
    // Slot 1 of row 0 holds A's sign: closing A hides A1, A2 and A2x, and because the current A2x
    // is hidden, A becomes current on the first data row.
    Click(SlotPoint(0, 1));
    EXPECT_EQ(ViewNames(), (QStringList{"A", "B", "C"}));
    EXPECT_EQ(CurrentName(), "A");
    EXPECT_EQ(grid.Row(), grid.Layout().TitleOffset());
}

TEST_F(CursorTest, KeypadKeysWorkTheCurrentNode) {
    FillSmallTree();
    CursorGrid& grid = Open();
    // Record 4 of A, A1, A2, B, C is B.
    data_.SetRecNo(4);
    ASSERT_EQ(CurrentName(), "B");
    // Sends a real key event with the keypad modifier and matching text, so it passes through the
    // grid's own key handling.
    const auto keypad = [&](Qt::Key key) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::KeypadModifier,
                        key == Qt::Key_Plus    ? "+"
                        : key == Qt::Key_Minus ? "-"
                                               : "*");
        QApplication::sendEvent(&grid, &press);
    };
    keypad(Qt::Key_Plus);
    EXPECT_EQ(ViewNames(), (QStringList{"A", "A1", "A2", "B", "B1", "C"}));
    // A second Plus on an open node changes nothing.
    keypad(Qt::Key_Plus);
    EXPECT_EQ(ViewNames().size(), 6);
    keypad(Qt::Key_Minus);
    EXPECT_EQ(ViewNames(), (QStringList{"A", "A1", "A2", "B", "C"}));
    // Asterisk leaves B open with its one child; the record stays B and no editor opens, so the
    // keys are not taken as typing.
    keypad(Qt::Key_Asterisk);
    EXPECT_EQ(ViewNames().size(), 6);
    EXPECT_EQ(CurrentName(), "B");
    EXPECT_FALSE(grid.State().EditorShown());
}

TEST_F(CursorTest, IndentationIsEighteenPixelsALevelAndWidthFittingAddsIt) {
    Fill({{1, QStringLiteral("A"), true},
          {2, QStringLiteral("A1"), true},
          {3, QStringLiteral("Widest name of all"), true}});
    CursorGrid& grid = Open();
    {
        // The read scope points the state at row 2, "Widest name of all", on level 3: 3 × 18 = 54
        // pixels.
        const TRowReadScope read(grid.State(), 2);
        EXPECT_EQ(grid.State().TreeIndent(), 54);
    }
    TColumnX* column = grid.Columns()->GetColumn(0);
    // The best width measured with the tree view on includes the indent.
    grid.Mouse().OptimizeColWidth(column);
    const int treeWidth = column->Width();
    // With the tree view off the indent is 0, so the refitted width is 54 pixels narrower.
    data_.SetTreeView(false);
    EXPECT_EQ(grid.State().TreeIndent(), 0);
    grid.Mouse().OptimizeColWidth(column);
    EXPECT_EQ(treeWidth - column->Width(), 54);
}

TEST_F(CursorTest, TheScrollBarAndTheWheelMoveTheViewNotTheRecord) {
    FillFlat(40);
    CursorGrid& grid = Open(400, 150);
    // FixedRows is the first row that scrolls.
    const int first = grid.FixedRows();
    ASSERT_EQ(grid.TopRow(), first);
    grid.ScrollAction(ui::SB_VERT, ui::SB_LINEDOWN, 0);
    EXPECT_EQ(grid.TopRow(), first + 1);
    grid.ScrollAction(ui::SB_VERT, ui::SB_PAGEDOWN, 0);
    EXPECT_GT(grid.TopRow(), first + 2);
    // At the bottom the last row fills the view, and a further line-down leaves the top row where
    // it is.
    grid.ScrollAction(ui::SB_VERT, ui::SB_BOTTOM, 0);
    const int bottom = grid.TopRow();
    EXPECT_EQ(bottom + grid.VisibleRowCount(), grid.RowCount());
    grid.ScrollAction(ui::SB_VERT, ui::SB_LINEDOWN, 0);
    EXPECT_EQ(grid.TopRow(), bottom);
    // The thumb position counts from 1, like the bar whose minimum is 1, so position 5 puts the
    // top row at first + 4.
    grid.ScrollAction(ui::SB_VERT, ui::SB_THUMBPOSITION, 5);
    EXPECT_EQ(grid.TopRow(), first + 4);
    // The wheel moves one row each way: +1 and then −2 give first + 3.
    grid.DoMouseWheelDown(0, {});
    EXPECT_EQ(grid.TopRow(), first + 5);
    grid.DoMouseWheelUp(0, {});
    grid.DoMouseWheelUp(0, {});
    EXPECT_EQ(grid.TopRow(), first + 3);
    // None of these scrolls moved the current record, which is still 1, on the first data row.
    EXPECT_EQ(data_.RecNo(), 1);
    EXPECT_EQ(grid.Row(), grid.Layout().TitleOffset());

    // Moving the record brings its row into view again.
    grid.show();
    QApplication::processEvents();
    data_.SetRecNo(30);
    // Record numbers count from 1, so record 30 is on data row 29.
    EXPECT_EQ(grid.Row(), 29 + grid.Layout().TitleOffset());
    EXPECT_LE(grid.TopRow(), grid.Row());
    EXPECT_LT(grid.Row(), grid.TopRow() + grid.VisibleRowCount());
}

TEST_F(CursorTest, TheVerticalBarCountsTheRowsOfTheView) {
    FillFlat(40);
    CursorGrid& grid = Open(400, 150);
    grid.show();
    QApplication::processEvents();
    const QScrollBar* bar = grid.verticalScrollBar();
    // The bar counts records from 1: maximum + pageStep − 1 = 40, so the last page ends at record
    // 40.
    EXPECT_EQ(bar->minimum(), 1);
    EXPECT_EQ(bar->value(), 1);
    EXPECT_EQ(bar->maximum() + bar->pageStep() - 1, 40);
    grid.ScrollAction(ui::SB_VERT, ui::SB_LINEDOWN, 0);
    EXPECT_EQ(bar->value(), 2);
    data_.SetRecNo(40);
    // Going to the last record scrolls the view to the bar's maximum.
    EXPECT_EQ(bar->value(), bar->maximum());
}

TEST_F(CursorTest, RowsShortOfTheBottomAskForTheMissingRecords) {
    FillFlat(3);
    CursorGrid& grid = Open(400, 300);
    // Three records fill little of 300 pixels, so the grid asks the data set for more.
    ASSERT_FALSE(data_.FetchRequests().isEmpty());
    // The empty height in rows, and one more.
    const int rowPitch = grid.DefaultRowHeight() + grid.GridLineWidth();
    // The last request, in pitches, must cover the 300 pixels, less a slack of five pitches.
    EXPECT_GE(data_.FetchRequests().back() * rowPitch, 300 - 5 * rowPitch);
}

TEST_F(CursorTest, TheLastRowInViewAsksForOneMoreRecord) {
    FillFlat(40);
    CursorGrid& grid = Open(400, 150);
    // The requests made while opening are the baseline.
    const int asked = data_.FetchRequests().size();
    grid.ScrollAction(ui::SB_VERT, ui::SB_BOTTOM, 0);
    ASSERT_GT(data_.FetchRequests().size(), asked);
    // Scrolling to the bottom puts the last row in view, and it asks for just one more record.
    EXPECT_EQ(data_.FetchRequests().back(), 1);
}

} // namespace
} // namespace kx::test
