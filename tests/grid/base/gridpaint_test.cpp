// Painting and scrolling of the grid base on a shown grid: which cells are
// drawn, the colours of lines and frames, the focus rectangle, the lock, and
// the scroll bars' ranges and thumbs.

#include "tests/grid/testgrid.h"

#include <QImage>
#include <QLineEdit>
#include <QScrollBar>

#include <gtest/gtest.h>

#include <set>

namespace kx::test {
namespace {

using ui::TRect;

// Grabs only the viewport, so pixel positions are in cell coordinates. Converting to RGB32 makes
// pixel() comparable with Rgb.
QImage Shot(TTestGrid& grid) {
    return grid.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// Resolves a ui colour through the grid's palette, which the system colours such as clBtnFace
// depend on.
QRgb Rgb(ui::TColor color, const TTestGrid& grid) {
    return ui::ToQColor(color, grid.palette()).rgb();
}

// Handles what the last change posted, its repaints among them.
void SettlePainting() {
    // Posted events go out first, so updates queued by the change are handled in this same pass.
    QCoreApplication::sendPostedEvents();
    QApplication::processEvents();
}

TEST(GridPaint, ScrollingByOneRowRepaintsOnlyTheNewRowBand) {
    auto grid = ShownGrid(400, 300);
    ASSERT_TRUE(grid);
    grid->SetRowCount(100);
    SettlePainting();
    TGridLayoutX before;
    grid->CalcDrawInfo(before);
    // drawn is cleared once the first paint has settled, so it holds only the cells painted for
    // the one-row scroll.
    grid->drawn.clear();
    grid->ModifyScrollBar(ui::SB_VERT, ui::SB_LINEDOWN, 0);
    SettlePainting();
    ASSERT_EQ(grid->TopRow(), 2);
    ASSERT_FALSE(grid->drawn.empty());
    // Not every row is redrawn. Only the band the scroll uncovered is painted: at most two rows,
    // starting no higher than the old last whole row.
    std::set<int> rows;
    for (const DrawnCell& cell : grid->drawn)
        rows.insert(cell.row);
    EXPECT_LE(rows.size(), 2u) << "only the band the scroll uncovered";
    EXPECT_GE(*rows.begin(), before.Vert.LastFullVisibleCell);
    EXPECT_LE(grid->drawn.size(), size_t(2 * grid->ColCount()));
}

TEST(GridPaint, AJumpOfMoreThanAScreenRepaintsEverything) {
    auto grid = ShownGrid(400, 300);
    ASSERT_TRUE(grid);
    grid->SetRowCount(100);
    SettlePainting();
    grid->drawn.clear();
    // Jumping to the bottom moves by more than a screen, so the whole client is repainted, fixed
    // row 0 included.
    grid->ModifyScrollBar(ui::SB_VERT, ui::SB_BOTTOM, 0);
    SettlePainting();
    std::set<int> rows;
    for (const DrawnCell& cell : grid->drawn)
        rows.insert(cell.row);
    EXPECT_GT(rows.size(), 10u);
    EXPECT_TRUE(rows.count(0)) << "the fixed row too";
}

TEST(GridPaint, FrozenColumnLineIsDarkAndDataLinesAreSilver) {
    auto grid = ShownGrid(400, 200);
    ASSERT_TRUE(grid);
    grid->SetColCount(8);
    grid->SetFixedCols(2);
    grid->SetFrozenCols(1);
    const QImage image = Shot(*grid);
    TGridLayoutX layout;
    grid->CalcDrawInfo(layout);
    // y 60 lies inside a data row, so x picks the vertical lines: FixedBoundary - 1 is the line
    // after frozen column 1, FixedBoundary + 64 the line after the first scrollable column, and x
    // 64 the line after indicator column 0.
    const int y = 60;
    EXPECT_EQ(image.pixel(layout.Horz.FixedBoundary - 1, y), Rgb(ui::clBlack, *grid));
    EXPECT_EQ(image.pixel(layout.Horz.FixedBoundary + 64, y), Rgb(ui::clSilver, *grid));
    EXPECT_EQ(image.pixel(64, y), Rgb(ui::clBlack, *grid)) << "line of the fixed column";
    // 30 pixels into the frozen column and 5 below y, clear of any line.
    const QRgb frozenFill = image.pixel(layout.Horz.StaticBoundary + 30, y + 5);
    EXPECT_EQ(frozenFill, Rgb(ui::clWindow, *grid)) << "frozen cells are filled like data";
    // A flat grid draws the frozen column's line gray instead of black.
    grid->SetFlat(true);
    EXPECT_EQ(Shot(*grid).pixel(layout.Horz.FixedBoundary - 1, y), Rgb(ui::clGray, *grid));
}

TEST(GridPaint, SilverGridDrawsGrayDataLines) {
    auto grid = ShownGrid(300, 150);
    ASSERT_TRUE(grid);
    // On a silver grid, the data line at 129, after column 1, is drawn gray rather than silver.
    grid->SetColor(ui::clSilver);
    EXPECT_EQ(Shot(*grid).pixel(129, 60), Rgb(ui::clGray, *grid));
}

TEST(GridPaint, WithoutLinesCellsFollowEachOtherWithoutGaps) {
    auto grid = ShownGrid(300, 150);
    ASSERT_TRUE(grid);
    // With a line width of 0, cell (2,2) spans exactly 128 to 192 across and 48 to 72 down. x 128,
    // where a line would otherwise be, shows window fill.
    grid->SetGridLineWidth(0);
    SettlePainting();
    grid->drawn.clear();
    Shot(*grid);
    bool sawSecond = false;
    for (const DrawnCell& cell : grid->drawn)
        if (cell.col == 2 && cell.row == 2) {
            EXPECT_EQ(cell.rect, (TRect{128, 48, 192, 72}));
            sawSecond = true;
        }
    EXPECT_TRUE(sawSecond);
    const QImage image = Shot(*grid);
    EXPECT_EQ(image.pixel(128, 60), Rgb(ui::clWindow, *grid));
}

TEST(GridPaint, SwitchedOffFixedLinesArePaintedInTheFixedColour) {
    auto grid = ShownGrid(300, 150);
    ASSERT_TRUE(grid);
    // Default drawing is off and the fixed vertical lines are switched off. The pixel at 64, on
    // the indicator's line, then shows the fixed colour rather than a line.
    grid->SetDefaultDrawing(false);
    grid->SetOptions(grid->Options() & ~goFixedVertLine);
    const QImage image = Shot(*grid);
    EXPECT_EQ(image.pixel(64, 60), Rgb(ui::clBtnFace, *grid));
    EXPECT_EQ(image.pixel(129, 60), Rgb(ui::clSilver, *grid)) << "data lines stay";
    EXPECT_EQ(image.pixel(129, 10), Rgb(ui::clBtnFace, *grid)) << "title row over data columns";
}

TEST(GridPaint, FixedCellsGetARaisedFrame) {
    auto grid = ShownGrid(300, 150);
    ASSERT_TRUE(grid);
    const QImage image = Shot(*grid);
    // (65,0) is the top-left corner of title cell 1, lit with clBtnHighlight, and (128,23) is its
    // bottom-right corner, in clBtnShadow.
    EXPECT_EQ(image.pixel(65, 0), Rgb(ui::clBtnHighlight, *grid));
    EXPECT_EQ(image.pixel(128, 23), Rgb(ui::clBtnShadow, *grid));
}

TEST(GridPaint, CurrentCellIsLeftToTheShownEditor) {
    auto grid = ShownGrid(300, 150);
    ASSERT_TRUE(grid);
    grid->SetOptions(grid->Options() | goEditing);
    // ShowEditor needs goEditing. While the editor is visible, the current cell must not be
    // painted under it.
    grid->ShowEditor();
    ASSERT_TRUE(grid->InplaceEditor() && grid->InplaceEditor()->GetVisible());
    grid->drawn.clear();
    Shot(*grid);
    for (const DrawnCell& cell : grid->drawn)
        EXPECT_FALSE(cell.col == grid->Col() && cell.row == grid->Row());
    grid->HideEditor();
    grid->drawn.clear();
    Shot(*grid);
    bool current = false;
    for (const DrawnCell& cell : grid->drawn)
        if (cell.col == grid->Col() && cell.row == grid->Row()) {
            current = true;
            // Once the editor hides, the current cell is painted with both the focus and the
            // selection flag.
            EXPECT_EQ(cell.state, gdFocused | gdSelected);
        }
    EXPECT_TRUE(current);
}

// The pixels that differ between two pictures all lie on the border of rect.
void ExpectDifferenceOnBorder(const QImage& a, const QImage& b, const TRect& rect) {
    // Right and Bottom are exclusive, so the border is the rectangle's outermost pixel rows and
    // columns. Checking stops at the first pixel off the border so one fault does not flood the
    // log. Finding no difference at all fails too.
    int differing = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y)) {
                ++differing;
                const bool onBorder =
                    ((x == rect.Left || x == rect.Right - 1) && y >= rect.Top && y < rect.Bottom) ||
                    ((y == rect.Top || y == rect.Bottom - 1) && x >= rect.Left && x < rect.Right);
                EXPECT_TRUE(onBorder) << x << "," << y;
                if (!onBorder)
                    return;
            }
    EXPECT_GT(differing, 0);
}

TEST(GridPaint, RowSelectDrawsOneFocusRectangleAroundTheSelectionWhileFocused) {
    // A line edit on the same form lets focus leave the grid without another window taking it.
    QWidget form;
    auto* grid = new TTestGrid(&form);
    auto* other = new QLineEdit(&form);
    grid->SetBorderStyle(ui::TBorderStyle::bsNone);
    grid->SetScrollBars(ui::TScrollStyle::ssNone);
    grid->setGeometry(0, 0, 400, 150);
    other->setGeometry(0, 160, 100, 20);
    grid->SetOptions(grid->Options() | goRowSelect);
    form.resize(400, 200);
    form.show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    grid->setFocus();
    SettlePainting();
    ASSERT_TRUE(grid->Focused());
    const QImage focused = Shot(*grid);
    // Under goRowSelect every scrollable cell of the current row is drawn selected; the fixed
    // columns are left out of this check.
    for (const DrawnCell& cell : grid->drawn) {
        if (cell.row == grid->Row() && cell.col >= grid->FixedCols()) {
            EXPECT_EQ(cell.state & gdSelected, gdSelected);
        }
    }
    TRect selection;
    // When focus leaves, only the outline of the selection's screen rectangle may change: one
    // focus rectangle drawn around the whole selection, not one per cell.
    grid->GridRectToScreenRect(grid->Selection(), selection, false);
    other->setFocus();
    SettlePainting();
    ExpectDifferenceOnBorder(focused, Shot(*grid), selection);
}

TEST(GridPaint, LockedGridDrawsNothing) {
    auto grid = ShownGrid(300, 150);
    ASSERT_TRUE(grid);
    SettlePainting();
    // While locked, an invalidation paints nothing. Two UnlockGrid calls after one LockGrid still
    // leave the grid unlocked, and painting resumes.
    grid->LockGrid();
    grid->drawn.clear();
    grid->InvalidateGrid();
    SettlePainting();
    EXPECT_TRUE(grid->drawn.empty());
    grid->UnlockGrid();
    grid->UnlockGrid();
    EXPECT_FALSE(grid->GridLocked());
    grid->InvalidateGrid();
    SettlePainting();
    EXPECT_FALSE(grid->drawn.empty());
}

TEST(GridPaint, ContraRowsStayAtTheBottomWhenScrolled) {
    auto grid = ShownGrid(400, 200);
    ASSERT_TRUE(grid);
    grid->SetRowCount(50);
    // The two contra rows get indices 50 and 51, after the 50 ordinary rows. They keep the bottom
    // of the 200 high client, row 50 from 150 and row 51 ending at 199, whatever the top row, and
    // they are never drawn focused or selected.
    grid->SetContraRowCount(2);
    grid->ModifyScrollBar(ui::SB_VERT, ui::SB_PAGEDOWN, 0);
    ASSERT_GT(grid->TopRow(), 1);
    grid->drawn.clear();
    Shot(*grid);
    std::set<int> contraRows;
    for (const DrawnCell& cell : grid->drawn) {
        if (cell.row >= grid->RowCount()) {
            contraRows.insert(cell.row);
            EXPECT_EQ(cell.state & (gdFocused | gdSelected), 0u);
        }
        if (cell.row == 51) {
            EXPECT_EQ(cell.rect.Bottom, 199);
        }
        if (cell.row == 50) {
            EXPECT_EQ(cell.rect.Top, 150);
        }
        if (cell.row < grid->RowCount()) {
            EXPECT_LE(cell.rect.Top, 149) << "scrollable rows stay above the contra rows";
        }
    }
    EXPECT_EQ(contraRows, (std::set<int>{50, 51}));
}

TEST(GridPaint, ScrollBarsShowOnlyWhatThereIsToScrollAndTheThumbEndsAt127) {
    auto grid = ShownGrid(400, 200, ui::TScrollStyle::ssBoth);
    ASSERT_TRUE(grid);
    SettlePainting();
    EXPECT_FALSE(grid->ScrollBarShown(ui::SB_VERT)) << "all cells fit";
    EXPECT_FALSE(grid->ScrollBarShown(ui::SB_HORZ));
    // With 40 rows the vertical bar appears with a range of 0 to 127 and takes its thickness off
    // the client width. The 5 columns still fit across, so no horizontal bar is needed.
    grid->SetRowCount(40);
    EXPECT_TRUE(grid->ScrollBarShown(ui::SB_VERT));
    EXPECT_EQ(grid->ScrollRangeMax(ui::SB_VERT), 127);
    EXPECT_FALSE(grid->ScrollBarShown(ui::SB_HORZ));
    EXPECT_EQ(grid->ClientWidth(), 400 - grid->ScrollBarThickness());
    grid->ModifyScrollBar(ui::SB_VERT, ui::SB_BOTTOM, 0);
    EXPECT_EQ(grid->ScrollPos(ui::SB_VERT), 127);
    EXPECT_EQ(grid->verticalScrollBar()->value(), 127);
    // Thumb position 64 maps linearly onto top rows 1 to last: top row = 1 + MulDiv(64, last - 1,
    // 127), about halfway down.
    grid->ModifyScrollBar(ui::SB_VERT, ui::SB_THUMBPOSITION, 64);
    TGridLayoutX layout;
    grid->CalcDrawInfo(layout);
    const int last = grid->CalcMaxTopLeft({4, 39}, layout).Y;
    EXPECT_EQ(grid->TopRow(), 1 + MulDiv(64, last - 1, 127));
    // SB_THUMBTRACK is ignored, so the top row stays where SB_THUMBPOSITION put it instead of
    // going back to 1.
    grid->ModifyScrollBar(ui::SB_VERT, ui::SB_THUMBTRACK, 0);
    EXPECT_NE(grid->TopRow(), 1) << "thumb tracking is off";
    grid->resize(400, 2000);
    SettlePainting();
    EXPECT_EQ(grid->TopRow(), 1) << "growing so that everything fits pulls the top row back";
    EXPECT_FALSE(grid->ScrollBarShown(ui::SB_VERT));
}

// Only growing so that everything fits pulls the top row back. Shrinking from 400 to 200 high
// leaves it at row 30 of 100.
TEST(GridPaint, ShrinkingKeepsTheTopRow) {
    auto grid = ShownGrid(300, 400, ui::TScrollStyle::ssBoth);
    ASSERT_TRUE(grid);
    grid->SetRowCount(100);
    grid->SetTopRow(30);
    grid->resize(300, 200);
    SettlePainting();
    EXPECT_EQ(grid->TopRow(), 30);
}

// A single 500 pixel column scrolls by pixels: the range is 500 minus the client width, a line
// step is the width of the font's '0', and bottom and top reach the right and left edges.
TEST(GridPaint, OneColumnGridScrollsByPixels) {
    auto grid = ShownGrid(200, 150, ui::TScrollStyle::ssBoth);
    ASSERT_TRUE(grid);
    grid->SetFixedCols(0);
    grid->SetColCount(1);
    grid->SetColWidths(0, 500);
    SettlePainting();
    const int room = grid->ClientWidth();
    EXPECT_EQ(grid->ScrollRangeMax(ui::SB_HORZ), 500 - room);
    const int zero = QFontMetrics(grid->font()).horizontalAdvance(QLatin1Char('0'));
    grid->ModifyScrollBar(ui::SB_HORZ, ui::SB_LINEDOWN, 0);
    EXPECT_EQ(grid->ColOffset(), zero);
    grid->ModifyScrollBar(ui::SB_HORZ, ui::SB_BOTTOM, 0);
    EXPECT_EQ(grid->ColOffset(), 500 - room) << "bottom scrolls to the right edge";
    EXPECT_EQ(grid->ScrollPos(ui::SB_HORZ), 500 - room);
    grid->ModifyScrollBar(ui::SB_HORZ, ui::SB_TOP, 0);
    EXPECT_EQ(grid->ColOffset(), 0) << "top scrolls to the left edge";
    grid->ModifyScrollBar(ui::SB_HORZ, ui::SB_PAGEUP, 0);
    EXPECT_EQ(grid->ColOffset(), 0);
}

TEST(GridPaint, NothingToScrollKeepsTheThumbAtZero) {
    auto grid = ShownGrid(300, 200, ui::TScrollStyle::ssBoth);
    ASSERT_TRUE(grid);
    // UpdateScrollPos on a grid whose cells all fit puts both thumbs at 0.
    grid->UpdateScrollPos();
    EXPECT_EQ(grid->ScrollPos(ui::SB_VERT), 0);
    EXPECT_EQ(grid->ScrollPos(ui::SB_HORZ), 0);
}

TEST(GridPaint, NegativeAndZeroSizesNeitherCrashNorHang) {
    auto grid = ShownGrid(300, 200, ui::TScrollStyle::ssBoth);
    ASSERT_TRUE(grid);
    grid->SetRowCount(30);
    // Negative and zero sizes, then every scroll code from SB_LINEUP to SB_BOTTOM with position
    // 100 on both bars, several keys and a 0 by 0 size. It all only has to return. Once sane sizes
    // are back, the top row and the current row must be in range.
    grid->SetColWidths(2, -100);
    grid->SetRowHeights(3, 0);
    grid->SetDefaultRowHeight(-5);
    grid->SetGridLineWidth(-3);
    grid->SetContraRowCount(1);
    for (int code = ui::SB_LINEUP; code <= ui::SB_BOTTOM; ++code) {
        grid->ModifyScrollBar(ui::SB_VERT, code, 100);
        grid->ModifyScrollBar(ui::SB_HORZ, code, 100);
    }
    for (Qt::Key key : {Qt::Key_PageDown, Qt::Key_End, Qt::Key_Down, Qt::Key_Right, Qt::Key_Tab})
        QTest::keyClick(grid.get(), key);
    Shot(*grid);
    grid->resize(0, 0);
    SettlePainting();
    Shot(*grid);
    grid->SetDefaultRowHeight(24);
    grid->SetGridLineWidth(1);
    grid->resize(300, 200);
    SettlePainting();
    EXPECT_GE(grid->TopRow(), grid->FixedRows());
    EXPECT_LT(grid->Row(), grid->RowCount());
}

TEST(GridPaint, MulDivRoundsToNearest) {
    // MulDiv rounds the exact quotient to the nearest integer: 63.5 gives 64, and -1.5 gives -2,
    // away from zero. A zero divisor gives -1. 2000000000 × 3 is past 32 bits yet yields
    // 1500000000, so the product is kept wide.
    EXPECT_EQ(MulDiv(1, 127, 2), 64);
    EXPECT_EQ(MulDiv(10, 127, 10), 127);
    EXPECT_EQ(MulDiv(-3, 1, 2), -2);
    EXPECT_EQ(MulDiv(5, 1, 0), -1);
    EXPECT_EQ(MulDiv(2000000000, 3, 4), 1500000000);
}

} // namespace
} // namespace kx::test
