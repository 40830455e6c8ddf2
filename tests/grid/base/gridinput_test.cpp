// The grid base driven like a user would: keys, mouse selection, sizing and
// moving columns, the wheel, cancel mode, and errors of the mouse-down event.

#include "platform/sys/exception.h"
#include "platform/ui/application.h"
#include "tests/grid/testgrid.h"

#include <QMenu>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace kx::test {
namespace {

using ui::TRect;

// Delivers pending events, so that a popped-up menu or a focus change reaches the grid before its
// state is checked.
void Settle() {
    QApplication::processEvents();
}

// The current cell as column and row, to compare with a case's coordinates.
TGridCoord Current(const TTestGrid& grid) {
    return {grid.Col(), grid.Row()};
}

struct KeyStep {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
};

// Options added to goTabs, the cell focused first, the keys pressed in turn, the current cell
// expected afterwards and the expected top row. name becomes the test's name.
struct KeyCase {
    const char* name;
    TGridOptionsX extraOptions;
    TGridCoord start;
    std::vector<KeyStep> keys;
    TGridCoord expected;
    int topRow;
};

class GridKeys : public ::testing::TestWithParam<KeyCase> {};

// Ten columns (4 and 5 no tab stops, column 1 frozen after the indicator)
// and 60 rows in a client 200 pixels high: 7 rows of 25 pixels fit below the
// title.
TEST_P(GridKeys, MoveTheCurrentCellAndTheView) {
    auto grid = ShownGrid(400, 200, ui::TScrollStyle::ssVertical);
    ASSERT_TRUE(grid);
    grid->SetColCount(10);
    grid->SetRowCount(60);
    grid->SetFixedCols(2);
    grid->SetFrozenCols(1);
    grid->SetTabStops(4, false);
    grid->SetTabStops(5, false);
    grid->SetOptions(grid->Options() | goTabs | GetParam().extraOptions);
    grid->FocusCell(GetParam().start.X, GetParam().start.Y, true, true);
    for (const KeyStep& step : GetParam().keys)
        QTest::keyClick(grid.get(), step.key, step.modifiers);
    EXPECT_EQ(Current(*grid), GetParam().expected);
    EXPECT_EQ(grid->TopRow(), GetParam().topRow);
    TGridLayoutX layout;
    grid->CalcDrawInfo(layout);
    const TGridCoord last = grid->CalcMaxTopLeft({9, 59}, layout);
    // The vertical thumb runs from 0 to 127 over top rows 1 to last.Y. With 60 rows and 7 visible,
    // the last top row is 53, so Ctrl+End gives MulDiv(52, 127, 52) = 127, and top row 1 gives 0.
    EXPECT_EQ(grid->ScrollPos(ui::SB_VERT), MulDiv(grid->TopRow() - 1, 127, last.Y - 1));
}

// Short names for the modifier sets the key cases use.
constexpr Qt::KeyboardModifiers kNone = Qt::NoModifier;
constexpr Qt::KeyboardModifiers kShift = Qt::ShiftModifier;
constexpr Qt::KeyboardModifiers kCtrl = Qt::ControlModifier;

// PageDown moves both the current row and the top row by six, from 2 and 1 to 8 and 7.
// Ctrl+PageDown only moves to row 7, the last whole row shown, and Ctrl+Down scrolls a row while
// the current cell stays. Home stops at column 2, after the indicator and the frozen column. Under
// goRowSelect, Right and Left move the row instead of the column.
INSTANTIATE_TEST_SUITE_P(
    Navigation, GridKeys,
    ::testing::Values(
        KeyCase{"Arrows", 0, {2, 1}, {{Qt::Key_Right, kNone}, {Qt::Key_Down, kNone}}, {3, 2}, 1},
        KeyCase{"LeftIntoTheFrozenColumn", 0, {2, 3}, {{Qt::Key_Left, kNone}}, {1, 3}, 1},
        KeyCase{"NeverOntoTheIndicator", 0, {1, 3}, {{Qt::Key_Left, kNone}}, {1, 3}, 1},
        KeyCase{"UpStopsAtTheFirstRow", 0, {2, 1}, {{Qt::Key_Up, kNone}}, {2, 1}, 1},
        KeyCase{"HomeAndEnd", 0, {5, 3}, {{Qt::Key_End, kNone}}, {9, 3}, 1},
        KeyCase{
            "HomeGoesToTheFirstScrollableColumn", 0, {5, 3}, {{Qt::Key_Home, kNone}}, {2, 3}, 1},
        KeyCase{"CtrlEnd", 0, {2, 1}, {{Qt::Key_End, kCtrl}}, {9, 59}, 53},
        KeyCase{"CtrlHome", 0, {5, 40}, {{Qt::Key_Home, kCtrl}}, {2, 1}, 1},
        KeyCase{"PageDown", 0, {2, 2}, {{Qt::Key_PageDown, kNone}}, {2, 8}, 7},
        KeyCase{"PageDownThenUp",
                0,
                {2, 2},
                {{Qt::Key_PageDown, kNone}, {Qt::Key_PageUp, kNone}},
                {2, 2},
                1},
        KeyCase{
            "CtrlPageDownGoesToTheLastWholeRow", 0, {2, 2}, {{Qt::Key_PageDown, kCtrl}}, {2, 7}, 1},
        KeyCase{"CtrlDownScrollsOnly", 0, {2, 3}, {{Qt::Key_Down, kCtrl}}, {2, 3}, 2},
        KeyCase{"TabSkipsColumnsThatAreNoTabStop", 0, {3, 2}, {{Qt::Key_Tab, kNone}}, {6, 2}, 1},
        KeyCase{"ShiftTabKeepsGoingBackward", 0, {6, 2}, {{Qt::Key_Backtab, kShift}}, {3, 2}, 1},
        KeyCase{"ShiftTabWrapsToThePreviousRow", 0, {2, 3}, {{Qt::Key_Backtab, kShift}}, {9, 2}, 1},
        KeyCase{"TabWrapsToTheNextRow", 0, {9, 3}, {{Qt::Key_Tab, kNone}}, {2, 4}, 1},
        KeyCase{"ShiftTabFromTheFirstCellWrapsToTheLast",
                0,
                {2, 1},
                {{Qt::Key_Backtab, kShift}},
                {9, 59},
                53},
        KeyCase{"AltTabDoesNothing", 0, {3, 2}, {{Qt::Key_Tab, Qt::AltModifier}}, {3, 2}, 1},
        KeyCase{"RowSelectLeftAndRightMoveTheRow",
                goRowSelect,
                {2, 4},
                {{Qt::Key_Right, kNone}, {Qt::Key_Right, kNone}, {Qt::Key_Left, kNone}},
                {2, 5},
                1}),
    [](const auto& info) { return std::string(info.param.name); });

// Starting at (1,1), Shift+Right and Shift+Down grow the selection to columns 1 to 2 and rows 1 to
// 2 while the anchor stays at (1,1). A plain Down then collapses it to the new current cell (2,3).
TEST(GridInput, ShiftArrowsExtendTheSelectionFromTheAnchor) {
    auto grid = ShownGrid(400, 200);
    ASSERT_TRUE(grid);
    QTest::keyClick(grid.get(), Qt::Key_Right, kShift);
    QTest::keyClick(grid.get(), Qt::Key_Down, kShift);
    EXPECT_EQ(grid->Anchor(), (TGridCoord{1, 1}));
    EXPECT_EQ(grid->Selection(), (TGridRect{1, 1, 2, 2}));
    QTest::keyClick(grid.get(), Qt::Key_Down);
    EXPECT_EQ(grid->Selection(), (TGridRect{2, 3, 2, 3}));
}

// The press at (100,40) falls in cell (1,1) and starts selecting with timer 1 running. The release
// at (230,90), in cell (3,3), ends it, stops the timer and leaves the rectangle from (1,1) to
// (3,3).
TEST(GridInput, ClickAndDragSelectsARangeAndTheTimerRunsOnlyWhileSelecting) {
    auto grid = ShownGrid(400, 200);
    ASSERT_TRUE(grid);
    QWidget* view = grid->viewport();
    QTest::mousePress(view, Qt::LeftButton, {}, QPoint(100, 40));
    EXPECT_EQ(grid->GridState(), gsSelecting);
    EXPECT_TRUE(grid->TimerActive(1));
    QTest::mouseMove(view, QPoint(230, 90));
    QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(230, 90));
    EXPECT_EQ(grid->GridState(), gsNormal);
    EXPECT_FALSE(grid->TimerActive(1));
    EXPECT_EQ(grid->Selection(), (TGridRect{1, 1, 3, 3}));
    QTest::mouseClick(view, Qt::LeftButton, Qt::ShiftModifier, QPoint(290, 110));
    EXPECT_EQ(grid->Selection(), (TGridRect{1, 1, 4, 4})) << "Shift moves the anchor";
}

// Each notch of -120 moves the current row down one, and +120 moves it up one. Two notches down
// from row 1 reach 3, one up gives 2, and five more up stop at row 1, the first row below the
// title.
TEST(GridInput, WheelMovesTheCurrentRow) {
    auto grid = ShownGrid(400, 200);
    ASSERT_TRUE(grid);
    const auto wheel = [&](int delta) {
        // The event goes straight to the viewport, at a point inside the cells, with only a
        // vertical angle delta.
        QWheelEvent event(QPointF(100, 50), grid->viewport()->mapToGlobal(QPointF(100, 50)),
                          QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(grid->viewport(), &event);
    };
    wheel(-120);
    wheel(-120);
    EXPECT_EQ(grid->Row(), 3);
    wheel(120);
    EXPECT_EQ(grid->Row(), 2);
    for (int i = 0; i < 5; ++i)
        wheel(120);
    EXPECT_EQ(grid->Row(), 1);
}

// A pointer position in the title row or the indicator column, with the state and line index
// CalcSizingState must report; -1 means no line.
struct SizingCase {
    int x;
    int y;
    TGridStateX state;
    int index;
};

class GridSizingZone : public ::testing::TestWithParam<SizingCase> {};

// The line after column 1 lies at pixel 129 and the one after row 1 at 49:
// with a line width of 1 the zone runs from 3 pixels before to 4 after.
TEST_P(GridSizingZone, FindsTheLineAroundThePointerInTitlesAndIndicators) {
    TTestGrid grid;
    grid.SetColCount(10);
    grid.SetRowCount(10);
    grid.SetOptions(grid.Options() | goColSizing | goRowSizing);
    TGridLayoutX layout;
    grid.CalcDrawInfoXY(layout, 400, 200);
    TGridStateX state;
    int index, pos, ofs;
    // Computed on a layout for a 400 by 200 client, without showing the grid. pos is the line's
    // pixel and ofs the pointer's distance to it: at x 126, the zone's first pixel, ofs is 3.
    grid.CalcSizingState(GetParam().x, GetParam().y, layout, state, index, pos, ofs);
    EXPECT_EQ(state, GetParam().state);
    EXPECT_EQ(index, GetParam().index);
    if (state == gsColSizing) {
        EXPECT_EQ(pos, 129);
        EXPECT_EQ(ofs, 129 - GetParam().x);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Zone, GridSizingZone,
    ::testing::Values(SizingCase{125, 10, gsNormal, -1}, SizingCase{126, 10, gsColSizing, 1},
                      SizingCase{129, 10, gsColSizing, 1}, SizingCase{133, 10, gsColSizing, 1},
                      SizingCase{134, 10, gsNormal, -1}, SizingCase{129, 60, gsNormal, -1},
                      SizingCase{20, 49, gsRowSizing, 1}, SizingCase{80, 49, gsNormal, -1}),
    [](const auto& info) {
        // Names such as x126y10 keep the cases apart.
        return QStringLiteral("x%1y%2").arg(info.param.x).arg(info.param.y).toStdString();
    });

// With the indicator and a frozen column fixed, the line after frozen column 1, at 129, still
// starts sizing it. A press near 64, on the line after indicator column 0, gives no sizing.
TEST(GridInput, FrozenColumnsAreSizedLikeScrollableOnes) {
    TTestGrid grid;
    grid.SetColCount(10);
    grid.SetFixedCols(2);
    grid.SetFrozenCols(1);
    grid.SetOptions(grid.Options() | goColSizing);
    TGridLayoutX layout;
    grid.CalcDrawInfoXY(layout, 400, 200);
    TGridStateX state;
    int index, pos, ofs;
    grid.CalcSizingState(129, 10, layout, state, index, pos, ofs);
    EXPECT_EQ(state, gsColSizing);
    EXPECT_EQ(index, 1);
    grid.CalcSizingState(64, 10, layout, state, index, pos, ofs);
    EXPECT_EQ(state, gsNormal) << "the indicator is not sized from the titles";
}

TEST(GridInput, DraggingAColumnLineSizesTheColumn) {
    auto grid = ShownGrid(400, 200);
    ASSERT_TRUE(grid);
    grid->SetOptions(grid->Options() | goColSizing);
    QWidget* view = grid->viewport();
    // Hovering inside the zone already shows the split cursor, before any press.
    QTest::mouseMove(view, QPoint(130, 10));
    EXPECT_EQ(view->cursor().shape(), Qt::SplitHCursor);
    QTest::mousePress(view, Qt::LeftButton, {}, QPoint(130, 10));
    EXPECT_EQ(grid->GridState(), gsColSizing);
    EXPECT_TRUE(grid->HasFeedbackBands());
    // The line follows the pointer's 30 pixels of travel, from 130 to 160, so the width grows from
    // 64 to 94. The feedback bands last only while the drag does.
    QTest::mouseMove(view, QPoint(160, 12));
    QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(160, 12));
    EXPECT_EQ(grid->GetColWidths(1), 94);
    EXPECT_FALSE(grid->HasFeedbackBands());
    EXPECT_EQ(grid->GridState(), gsNormal);
    // The line now sits at 159, since column 1 starts at 65 and is 94 wide. A press at 158 is one
    // pixel left of it, so releasing at 65 would put the line at 66, a width of 1.
    QTest::mousePress(view, Qt::LeftButton, {}, QPoint(158, 10));
    QTest::mouseMove(view, QPoint(65, 10));
    QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(65, 10));
    EXPECT_EQ(grid->GetColWidths(1), 94) << "a size of 1 pixel or less is ignored";
}

// A grid that records each ColumnMoved call as its from and to index, counts timer ticks, and
// refuses to end a column drag while refuseEnd is set.
class MoveRecorder : public TTestGrid {
public:
    std::vector<std::pair<int, int>> moved;
    bool refuseEnd = false;
    int timerFires = 0;

protected:
    void ColumnMoved(int from, int to) override { moved.emplace_back(from, to); }
    // Passes the tick on to the base grid before counting it, so counting does not change how the
    // drag behaves.
    void TimerFired(int id) override {
        TTestGrid::TimerFired(id);
        ++timerFires;
    }
    bool EndColumnDrag(int&, int&, QPoint) override { return !refuseEnd; }
};

// A grid of 6 columns with column moving on, no border and no scroll bars. Returns nullptr if the
// window never becomes active, which each test checks with ASSERT_TRUE.
std::unique_ptr<MoveRecorder> ShownMoveGrid() {
    auto grid = std::make_unique<MoveRecorder>();
    grid->SetBorderStyle(ui::TBorderStyle::bsNone);
    grid->SetScrollBars(ui::TScrollStyle::ssNone);
    grid->SetColCount(6);
    grid->SetOptions(grid->Options() | goColMoving);
    grid->resize(400, 200);
    grid->show();
    grid->activateWindow();
    if (!QTest::qWaitForWindowActive(grid.get()))
        return nullptr;
    grid->setFocus();
    return grid;
}

TEST(GridInput, DraggingATitleMovesTheColumn) {
    auto grid = ShownMoveGrid();
    ASSERT_TRUE(grid);
    // Column 2, widened to 70, spans 130 to 199, so the press at 160 picks it. The release at 300
    // lies over column 4, and the width of 70 moves with the column to its new index, even though
    // the drop lands below the titles.
    grid->SetColWidths(2, 70);
    QWidget* view = grid->viewport();
    QTest::mousePress(view, Qt::LeftButton, {}, QPoint(160, 10));
    EXPECT_EQ(grid->GridState(), gsColMoving);
    EXPECT_TRUE(grid->TimerActive(1));
    QTest::mouseMove(view, QPoint(300, 60));
    QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(300, 60));
    ASSERT_EQ(grid->moved.size(), 1u);
    EXPECT_EQ(grid->moved[0], std::make_pair(2, 4));
    EXPECT_EQ(grid->GetColWidths(4), 70);
    EXPECT_FALSE(grid->TimerActive(1));
    EXPECT_FALSE(grid->HasFeedbackBands());
}

// The button stays down from column 1 to over column 3. Waiting up to 5 seconds for a tick shows
// that timer 1 keeps running during a column move; the release then moves column 1 to 3.
TEST(GridInput, TheTimerFollowsAMoveAlongTheTitles) {
    auto grid = ShownMoveGrid();
    ASSERT_TRUE(grid);
    QWidget* view = grid->viewport();
    QTest::mousePress(view, Qt::LeftButton, {}, QPoint(100, 10));
    QTest::mouseMove(view, QPoint(230, 10));
    grid->timerFires = 0;
    EXPECT_TRUE(QTest::qWaitFor([&] { return grid->timerFires > 0; }, 5000));
    QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(230, 10));
    ASSERT_EQ(grid->moved.size(), 1u);
    EXPECT_EQ(grid->moved[0], std::make_pair(1, 3));
}

// Dragging out and back to the press point ends on the original column, which moves nothing. With
// refuseEnd set, EndColumnDrag returns false, and the same drag that would have moved column 2 is
// dropped.
TEST(GridInput, AMoveBackOntoItsOriginOrRefusedMovesNothing) {
    auto grid = ShownMoveGrid();
    ASSERT_TRUE(grid);
    QWidget* view = grid->viewport();
    QTest::mousePress(view, Qt::LeftButton, {}, QPoint(160, 10));
    QTest::mouseMove(view, QPoint(300, 60));
    QTest::mouseMove(view, QPoint(160, 60));
    QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(160, 60));
    EXPECT_TRUE(grid->moved.empty());
    grid->refuseEnd = true;
    QTest::mousePress(view, Qt::LeftButton, {}, QPoint(160, 10));
    QTest::mouseMove(view, QPoint(300, 60));
    QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(300, 60));
    EXPECT_TRUE(grid->moved.empty());
}

// A menu opening while column 1 is being sized cancels the drag: the state returns to gsNormal,
// the bands go away, and the later release leaves the width at 64.
TEST(GridInput, AMenuOpeningStopsTheDrag) {
    auto grid = ShownGrid(400, 200);
    ASSERT_TRUE(grid);
    grid->SetOptions(grid->Options() | goColSizing);
    QWidget* view = grid->viewport();
    QTest::mousePress(view, Qt::LeftButton, {}, QPoint(130, 10));
    QTest::mouseMove(view, QPoint(170, 10));
    ASSERT_EQ(grid->GridState(), gsColSizing);
    QMenu menu;
    menu.addAction(QStringLiteral("item"));
    menu.popup(QPoint(10, 10));
    Settle();
    EXPECT_EQ(grid->GridState(), gsNormal);
    EXPECT_FALSE(grid->HasFeedbackBands());
    menu.close();
    Settle();
    QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(170, 10));
    EXPECT_EQ(grid->GetColWidths(1), 64);
}

// Activating another window in the middle of a selecting press ends the selecting and stops timer
// 1, without any release.
TEST(GridInput, AnotherWindowTakingTheFocusStopsSelecting) {
    auto grid = ShownGrid(400, 200);
    ASSERT_TRUE(grid);
    QTest::mousePress(grid->viewport(), Qt::LeftButton, {}, QPoint(100, 40));
    ASSERT_TRUE(grid->TimerActive(1));
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    EXPECT_EQ(grid->GridState(), gsNormal);
    EXPECT_FALSE(grid->TimerActive(1));
}

// The exception thrown from OnMouseDown reaches the handler set through ui::SetExceptionHandler,
// which stores its message. The grid must also drop the column move it started, so the later
// release moves nothing.
TEST(GridInput, AnErrorOfTheMouseDownEventEndsTheDragAndReachesTheHandler) {
    auto grid = ShownMoveGrid();
    ASSERT_TRUE(grid);
    QString reported;
    ui::SetExceptionHandler([&](const std::exception_ptr& error) {
        try {
            std::rethrow_exception(error);
        } catch (const Exception& e) {
            reported = e.Message();
        }
    });
    grid->OnMouseDown = [](QObject*, ui::TMouseButton, ui::TShiftState, int, int) {
        throw Exception(QStringLiteral("refused"));
    };
    QTest::mousePress(grid->viewport(), Qt::LeftButton, {}, QPoint(160, 10));
    // Cleared as soon as the press is handled, because the handler captures reported by reference
    // and must not outlive this test.
    ui::SetExceptionHandler(nullptr);
    EXPECT_EQ(reported, QStringLiteral("refused"));
    EXPECT_EQ(grid->GridState(), gsNormal);
    EXPECT_FALSE(grid->TimerActive(1));
    EXPECT_FALSE(grid->HasFeedbackBands());
    QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, QPoint(300, 60));
    EXPECT_TRUE(grid->moved.empty());
}

} // namespace
} // namespace kx::test
