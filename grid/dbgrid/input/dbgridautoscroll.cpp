/*
 * Scrolls the grid on a timer while a drag sits beyond the data cells. Start arms the cells' timer
 * under TimerId, and each tick calls Step, which picks ScrollColumns, ScrollRows or the record
 * mover by tracking mode. PlanAutoScroll turns the pointer's distance beyond DataCellsBox into a
 * direction, rows per step and an interval. Each scroll step calls Start again with an interval
 * from that distance, so speed follows the pointer. running_ and interval_ record the armed timer,
 * so the timer is set again only when it is stopped or the interval changes.
 */
#include "grid/dbgrid/input/dbgridautoscroll.h"

#include "grid/dbgrid/base/griddatalinkx.h"
#include "grid/dbgrid/columns/columnx.h"
#include "grid/dbgrid/input/dbgridcursormover.h"
#include "grid/dbgrid/input/dbgridrecordmover.h"
#include "grid/dbgrid/input/dbgridtracking.h"
#include "grid/dbgrid/layout/dbgridlayouter.h"
#include "grid/dbgrid/selection/dbgridselection.h"
#include "grid/dbgrid/state/dbgridcells.h"
#include "grid/dbgrid/state/dbgridstate.h"
#include "platform/db/datasets/dataset.h"
#include "platform/sys/finally.h"

#include <QCursor>

#include <algorithm>

namespace kx {

namespace {

// Interval at zero distance. It shrinks by 15 per pixel for rows and 10 per pixel for columns, and
// never goes below MinTimerInterval.
constexpr int SlowestStep = 200;
// Every 6 pixels beyond the box add a row to a step, up to 8 rows.
constexpr int PixelsPerRow = 6;
constexpr int MostRowsPerStep = 8;

} // namespace

TAutoScrollPlan PlanAutoScroll(const ui::TRect& box, QPoint pos) {
    TAutoScrollPlan plan;
    int vertDistance = 0;
    int horzDistance = 0;
    // Bottom is exclusive: y == Bottom is the first pixel beyond and gives distance 1, as y == Top
    // - 1 does above.
    if (pos.y() < box.Top) {
        plan.VertDirection = -1;
        vertDistance = box.Top - pos.y();
    } else if (pos.y() >= box.Bottom) {
        plan.VertDirection = 1;
        vertDistance = pos.y() - box.Bottom + 1;
    }
    if (pos.x() >= box.Right) {
        plan.HorzDirection = 1;
        horzDistance = pos.x() - box.Right;
    } else if (pos.x() < box.Left) {
        plan.HorzDirection = -1;
        horzDistance = box.Left - pos.x();
    }
    // The farther axis decides speed. At 20 px below and 5 px left: Distance 20, Rows 20/6 = 3,
    // Interval max(MinTimerInterval, 200 - 300) = MinTimerInterval.
    plan.Distance = std::max(vertDistance, horzDistance);
    // Under 6 pixels Rows is 0: the timer keeps running, but the step moves no rows yet.
    plan.Rows = std::min(plan.Distance / PixelsPerRow, MostRowsPerStep);
    // At 3 px beyond, the interval is 200 - 45 = 155, if that is above MinTimerInterval.
    plan.Interval = std::max(MinTimerInterval, SlowestStep - 15 * plan.Distance);
    return plan;
}

int ColumnAutoScrollInterval(int distance) {
    // At 5 px beyond, the interval is 200 - 50 = 150.
    return std::max(MinTimerInterval, SlowestStep - 10 * distance);
}

ui::TRect TDBGridAutoScroll::DataCellsBox() const {
    // Spans from the first data column and row, past the indicator and titles, to the last column
    // and row.
    return state_.BoxRect(state_.IndicatorOffset(), state_.TitleOffset(), state_.ColCount() - 1,
                          state_.RowCount() - 1);
}

void TDBGridAutoScroll::Start(int interval) {
    interval = std::max(interval, MinTimerInterval);
    // Skips SetTimer when the same interval is already armed, as happens on most steps.
    if (!running_ || interval != interval_)
        cells_.SetTimer(TimerId, interval);
    interval_ = interval;
    running_ = true;
}

void TDBGridAutoScroll::Stop() {
    if (!running_)
        return;
    cells_.KillTimer(TimerId);
    running_ = false;
    // -1 marks that no interval is armed.
    interval_ = -1;
}

// Columns follow the pointer where it is now; records and rectangles the
// last place the grid saw it, with the buttons then held.
void TDBGridAutoScroll::Step() {
    // Any other mode means the drag is over, so this tick stops the timer.
    if (tracking_.TrackingMode == tmSelectingColumns)
        ScrollColumns(state_.Viewport()->mapFromGlobal(QCursor::pos()));
    else if (tracking_.TrackingMode == tmSelectingRecords ||
             tracking_.TrackingMode == tmSelectingRectangle)
        ScrollRows(tracking_.LastMousePoint);
    else if (tracking_.TrackingMode == tmMovingRecords)
        recordMover_.Track(tracking_.LastMousePoint);
    else
        Stop();
}

// Columns selected by a drag over the titles grow by one column a step
// beyond either side of the data cells.
void TDBGridAutoScroll::ScrollColumns(QPoint pointer) {
    const ui::TRect box = DataCellsBox();
    int target = 0;
    int distance = 0;
    // State is read again after SetLeftCol. With ColCount 20, LeftCol 5, VisibleColCount 10 and
    // FixedCols 1: 15 < 20, so LeftCol becomes 6, beyond = 10 + 6 + 1 = 17, and the target is 17.
    if (pointer.x() > box.Right) {
        distance = pointer.x() - box.Right;
        if (state_.VisibleColCount() + state_.LeftCol() < state_.ColCount()) {
            cells_.SetLeftCol(state_.LeftCol() + 1);
            const int beyond = state_.VisibleColCount() + state_.LeftCol() + state_.FixedCols();
            target = beyond < state_.ColCount() ? beyond
                                                : state_.VisibleColCount() + state_.LeftCol() - 1;
        } else {
            target = state_.VisibleColCount() + state_.LeftCol() - 1;
        }
    } else if (pointer.x() < box.Left) {
        distance = box.Left - pointer.x();
        // The left side scrolls only while columns to the left of the fixed columns are scrolled
        // off.
        if (state_.FixedCols() < state_.LeftCol()) {
            cells_.SetLeftCol(state_.LeftCol() - 1);
            target =
                state_.FixedCols() < state_.LeftCol() ? state_.LeftCol() - 1 : state_.LeftCol();
        } else {
            target = state_.LeftCol();
        }
    } else {
        // With the pointer back over the cells, nothing moves and the timer is left running, so
        // the next tick checks again.
        return;
    }
    // The target is clamped to the data columns. A grid column with no TColumnX extends nothing,
    // but the timer is still re-armed.
    if (TColumnX* column = state_.ColumnAtGridCol(
            std::clamp(target, state_.IndicatorOffset(), state_.ColCount() - 1)))
        selection_.Columns().ExtendTo(column);
    Start(ColumnAutoScrollInterval(distance));
}

// Records, or a rectangle of cells, follow a pointer held beyond the data
// cells: more rows a step and sooner the farther it is.
void TDBGridAutoScroll::ScrollRows(QPoint pointer) {
    const TAutoScrollPlan plan = PlanAutoScroll(DataCellsBox(), pointer);
    // A pointer inside the box on both axes ends the scrolling.
    if (plan.Stop()) {
        Stop();
        return;
    }
    const bool rectangle = tracking_.TrackingMode == tmSelectingRectangle;
    layouter_.BeginLayout();
    // Ending the layout shows the totals again, which can be refused.
    sys::RunThenFinish(
        [&] {
            // Record selection moves the cursor by Rows and selects only while the left button was
            // held. Rectangle selection moves the data set itself further down.
            if (plan.VertDirection != 0 && !rectangle)
                cursor_.MoveBySelecting(tracking_.LastMouseShift & ui::ssLeft,
                                        plan.VertDirection * plan.Rows, true, false);
            // Horizontal scrolling happens only when the tracking marks the rectangle as running
            // horizontally.
            if (plan.HorzDirection != 0 && tracking_.HorzRectangle) {
                if (plan.HorzDirection < 0 && state_.FixedCols() < state_.LeftCol())
                    cells_.SetLeftCol(state_.LeftCol() - 1);
                else if (plan.HorzDirection > 0 &&
                         state_.VisibleColCount() + state_.LeftCol() < state_.ColCount())
                    cells_.SetLeftCol(state_.LeftCol() + 1);
            }
            // Record selection keeps its column. Otherwise the current column steps once; the
            // rectangle is stretched below rather than by MoveToColumn.
            if (plan.HorzDirection != 0 && tracking_.TrackingMode != tmSelectingRecords)
                cursor_.MoveToColumn(state_.Col() + plan.HorzDirection, plan.HorzDirection, false);
            if (rectangle && state_.DataLink()->Active()) {
                db::TDataSet* dataSet = state_.DataLink()->DataSet();
                dataSet->MoveBy(plan.VertDirection * plan.Rows);
                // Once scrolled back to the first scrollable column, moving left stretches the
                // rectangle to data column 0.
                const bool toFirst =
                    plan.HorzDirection < 0 && state_.LeftCol() == state_.FixedCols();
                selection_.Rect().Select(toFirst ? 0 : state_.CurrentDataColumn(),
                                         dataSet->Bookmark(), true);
            }
        },
        [this] { layouter_.EndLayout(); });
    // Repaints at once unless layout updates are being held.
    if (!state_.LayoutUpdateHeld())
        cells_.UpdateWindow();
    Start(plan.Interval);
}

void TDBGridAutoScroll::StartBeyondCells(QPoint point, int interval) {
    const ui::TRect box = DataCellsBox();
    // Left and Top are inclusive, Right and Bottom exclusive, as in PlanAutoScroll's vertical
    // test.
    const bool inside = point.x() >= box.Left && point.x() < box.Right && point.y() >= box.Top &&
                        point.y() < box.Bottom;
    // A timer already running keeps its own interval; only a stopped one is started here.
    if (!inside && !running_)
        Start(interval);
}

} // namespace kx
