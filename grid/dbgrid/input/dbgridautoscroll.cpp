#include "grid/dbgrid/input/dbgridautoscroll.h"

#include "grid/dbgrid/base/griddatalinkx.h"
#include "grid/dbgrid/columns/columnx.h"
#include "grid/dbgrid/input/dbgridinputhost.h"
#include "grid/dbgrid/input/dbgridinputstate.h"
#include "platform/db/datasets/dataset.h"

#include <QCursor>
#include <QScopeGuard>

#include <algorithm>

namespace kx {

namespace {

constexpr int SlowestStep = 200;
constexpr int PixelsPerRow = 6;
constexpr int MostRowsPerStep = 8;

} // namespace

TAutoScrollPlan PlanAutoScroll(const ui::TRect& box, QPoint pos) {
    TAutoScrollPlan plan;
    int vertDistance = 0;
    int horzDistance = 0;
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
    plan.Distance = std::max(vertDistance, horzDistance);
    plan.Rows = std::min(plan.Distance / PixelsPerRow, MostRowsPerStep);
    plan.Interval = std::max(MinTimerInterval, SlowestStep - 15 * plan.Distance);
    return plan;
}

int ColumnAutoScrollInterval(int distance) {
    return std::max(MinTimerInterval, SlowestStep - 10 * distance);
}

ui::TRect TDBGridAutoScroll::DataCellsBox() const {
    const TCustomGridX& grid = host_.BaseGrid();
    return grid.BoxRect(host_.IndicatorOffset(), host_.TitleOffset(), grid.ColCount() - 1,
                        grid.RowCount() - 1);
}

void TDBGridAutoScroll::Start(int interval) {
    interval = std::max(interval, MinTimerInterval);
    if (!running_ || interval != interval_)
        host_.BaseGrid().SetTimer(TimerId, interval);
    interval_ = interval;
    running_ = true;
}

void TDBGridAutoScroll::Stop() {
    if (!running_)
        return;
    host_.BaseGrid().KillTimer(TimerId);
    running_ = false;
    interval_ = -1;
}

// Columns follow the pointer where it is now; records and rectangles the
// last place the grid saw it, with the buttons then held.
void TDBGridAutoScroll::Step() {
    if (host_.TrackingMode() == tmSelectingColumns)
        ScrollColumns(host_.BaseGrid().viewport()->mapFromGlobal(QCursor::pos()));
    else if (host_.TrackingMode() == tmSelectingRecords ||
             host_.TrackingMode() == tmSelectingRectangle)
        ScrollRows(host_.InputState().LastMousePoint);
    else if (host_.TrackingMode() == tmMovingRecords)
        host_.TrackRecordMoving(host_.InputState().LastMousePoint);
    else
        Stop();
}

// Columns selected by a drag over the titles grow by one column a step
// beyond either side of the data cells.
void TDBGridAutoScroll::ScrollColumns(QPoint pointer) {
    TCustomGridX& grid = host_.BaseGrid();
    const ui::TRect box = DataCellsBox();
    int target = 0;
    int distance = 0;
    if (pointer.x() > box.Right) {
        distance = pointer.x() - box.Right;
        if (grid.VisibleColCount() + grid.LeftCol() < grid.ColCount()) {
            grid.SetLeftCol(grid.LeftCol() + 1);
            const int beyond = grid.VisibleColCount() + grid.LeftCol() + grid.FixedCols();
            target =
                beyond < grid.ColCount() ? beyond : grid.VisibleColCount() + grid.LeftCol() - 1;
        } else {
            target = grid.VisibleColCount() + grid.LeftCol() - 1;
        }
    } else if (pointer.x() < box.Left) {
        distance = box.Left - pointer.x();
        if (grid.FixedCols() < grid.LeftCol()) {
            grid.SetLeftCol(grid.LeftCol() - 1);
            target = grid.FixedCols() < grid.LeftCol() ? grid.LeftCol() - 1 : grid.LeftCol();
        } else {
            target = grid.LeftCol();
        }
    } else {
        return;
    }
    const int dataCol =
        std::clamp(target, host_.IndicatorOffset(), grid.ColCount() - 1) - host_.IndicatorOffset();
    if (dataCol >= 0 && dataCol < host_.Columns()->Count())
        host_.Selection().Columns().ExtendTo(host_.Columns()->GetColumn(dataCol));
    Start(ColumnAutoScrollInterval(distance));
}

// Records, or a rectangle of cells, follow a pointer held beyond the data
// cells: more rows a step and sooner the farther it is.
void TDBGridAutoScroll::ScrollRows(QPoint pointer) {
    TCustomGridX& grid = host_.BaseGrid();
    const TAutoScrollPlan plan = PlanAutoScroll(DataCellsBox(), pointer);
    if (plan.Stop()) {
        Stop();
        return;
    }
    const bool rectangle = host_.TrackingMode() == tmSelectingRectangle;
    {
        host_.BeginLayout();
        const auto end = qScopeGuard([this] { host_.EndLayout(); });
        if (plan.VertDirection != 0 && !rectangle)
            host_.MoveBySelecting(host_.InputState().LastMouseShift & ui::ssLeft,
                                  plan.VertDirection * plan.Rows, true, false);
        if (plan.HorzDirection != 0 && host_.InputState().HorzRectangle) {
            if (plan.HorzDirection < 0 && grid.FixedCols() < grid.LeftCol())
                grid.SetLeftCol(grid.LeftCol() - 1);
            else if (plan.HorzDirection > 0 &&
                     grid.VisibleColCount() + grid.LeftCol() < grid.ColCount())
                grid.SetLeftCol(grid.LeftCol() + 1);
        }
        if (plan.HorzDirection != 0 && host_.TrackingMode() != tmSelectingRecords)
            host_.MoveToColumn(grid.Col() + plan.HorzDirection, plan.HorzDirection, false);
        if (rectangle && host_.DataLink()->Active()) {
            db::TDataSet* dataSet = host_.DataLink()->DataSet();
            dataSet->MoveBy(plan.VertDirection * plan.Rows);
            const bool toFirst = plan.HorzDirection < 0 && grid.LeftCol() == grid.FixedCols();
            host_.Selection().Rect().Select(toFirst ? 0 : host_.CurrentDataColumn(),
                                            dataSet->Bookmark(), true);
        }
    }
    if (!host_.LayoutUpdateHeld())
        grid.UpdateWindow();
    Start(plan.Interval);
}

void TDBGridAutoScroll::StartBeyondCells(QPoint point, int interval) {
    const ui::TRect box = DataCellsBox();
    const bool inside = point.x() >= box.Left && point.x() < box.Right && point.y() >= box.Top &&
                        point.y() < box.Bottom;
    if (!inside && !running_)
        Start(interval);
}

} // namespace kx
