/*
 * Routes the grid's mouse events to the part that owns each gesture. Down tries, in order: a
 * double click, frozen sizing, the base grid's sizing, the filter row, column selection, the
 * titles, a record move or tree node, and the data cells; what none of them ends goes to
 * ControlMouseDown. Move and Up dispatch on tracking_.TrackingMode, and StopTracking releases the
 * capture, the auto-scroll, the record mover and the title button together. Up ends with Clicked,
 * which steps a check box cell and raises the title or cell click event.
 */
#include "grid/dbgrid/input/dbgridmouse.h"

#include "grid/dbgrid/bands/dbgridtitle.h"
#include "grid/dbgrid/base/griddatalinkx.h"
#include "grid/dbgrid/columns/columntitlex.h"
#include "grid/dbgrid/columns/columnx.h"
#include "grid/dbgrid/filterrow/dbgridfilterrow.h"
#include "grid/dbgrid/input/dbgridautoscroll.h"
#include "grid/dbgrid/input/dbgridfrozensizing.h"
#include "grid/dbgrid/input/dbgridinputhost.h"
#include "grid/dbgrid/input/dbgridmouseselection.h"
#include "grid/dbgrid/input/dbgridrecordcursor.h"
#include "grid/dbgrid/input/dbgridrecordmover.h"
#include "grid/dbgrid/layout/columnfitting.h"
#include "grid/dbgrid/selection/dbgridselection.h"
#include "grid/dbgrid/state/dbgridcells.h"
#include "grid/dbgrid/state/dbgridstate.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace kx {

using ui::ssCtrl;
using ui::ssShift;
using ui::TMouseButton;

namespace {

// A title button dragged sideways further than this becomes a column move.
constexpr int kTitleDragThreshold = 3;

// Shift steps a cell value backwards; otherwise it steps forwards.
double StepOf(ui::TShiftState shift) {
    return (shift & ssShift) ? -1 : 1;
}

} // namespace

void TDBGridMouse::Down(TMouseButton button, ui::TShiftState shift, int x, int y) {
    // Cleared on every press, so Clicked steps a check box only when the latest press marked its
    // cell.
    tracking_.CheckBoxCell = {-1, -1};
    mouseDownPoint_ = QPoint(x, y);
    // Without the focus the press goes nowhere, not even to the base grid.
    if (!host_.AcquireFocus())
        return;
    if (button == TMouseButton::mbLeft && (shift & ui::ssDouble)) {
        DoubleClickDown(shift, x, y);
        return;
    }
    if (button == TMouseButton::mbLeft && frozenSizing_.Start(x, y))
        return;
    TGridDataLinkX& dataLink = *state_.DataLink();
    if (host_.IsSizingPoint(x, y)) {
        // Pending editor text is posted before the base grid starts sizing.
        if (dataLink.EditorChanged())
            dataLink.UpdateRecord();
        host_.BaseMouseDown(button, shift, x, y);
        return;
    }
    const TGridCoord cell = state_.MouseCoord(x, y);
    // The filter row takes a left or right press first; a press on any row from the titles' end
    // down closes its editor.
    if ((button == TMouseButton::mbLeft || button == TMouseButton::mbRight) &&
        filterRow_.MouseDown(button, x, y))
        return;
    const int titleOffset = state_.TitleOffset();
    if (filterRow_.Editing() && cell.Y >= titleOffset)
        filterRow_.HideEditor();
    if (button == TMouseButton::mbLeft && mouseSelection_.IsColumnSelectPoint(x, y)) {
        mouseSelection_.ColumnSelectDown(shift, cell);
        host_.ControlMouseDown(button, shift, x, y);
        return;
    }
    if (cell.Y >= 0 && cell.Y < titleOffset) {
        TitleDown(button, shift, x, y, cell);
        return;
    }
    const auto onDataRow = [&] {
        return cell.Y >= titleOffset && cell.Y < state_.RowCount() && dataLink.Active();
    };
    if (button == TMouseButton::mbLeft && onDataRow()) {
        // A record move, once started, scrolls with the mover's interval while the pointer is
        // beyond the cells.
        if (recordMover_.Start(x, y, shift, false)) {
            autoScroll_.Start(TDBGridRecordMover::TimerInterval);
            return;
        }
        if (recordCursor_.TreeNodeClick(x, y, false))
            return;
    }
    if (onDataRow() && cell.X >= 0) {
        mouseSelection_.DataRowDown(button, shift, cell);
        // A left press on a data cell shows the editor when it is always shown, unless the filter
        // row is editing.
        if (button == TMouseButton::mbLeft && (state_.Options() & dgAlwaysShowEditor) &&
            !filterRow_.Editing())
            host_.ShowEditor();
    }
    host_.ControlMouseDown(button, shift, x, y);
}

void TDBGridMouse::OptimizeColWidth(TColumnX* column) {
    std::vector<TColumnX*> fitted;
    // The selected columns, or every column when all is selected, are fitted together with the
    // double-clicked column, which is added once if missing.
    switch (selection_.SelectionType()) {
    case gstColumns:
        fitted.assign(selection_.Columns().begin(), selection_.Columns().end());
        break;
    case gstAll: {
        const TDBGridColumnsX& columns = *state_.Columns();
        for (int i = 0; i < columns.Count(); ++i)
            fitted.push_back(columns.GetColumn(i));
        break;
    }
    default:
        break;
    }
    if (std::find(fitted.begin(), fitted.end(), column) == fitted.end())
        fitted.push_back(column);
    fitting_.Fit(fitted);
}

// A double click on a column's sizing line fits the column; elsewhere it is
// the grid's double click.
void TDBGridMouse::DoubleClickDown(ui::TShiftState shift, int x, int y) {
    // The sizing line is fitted only with dghDblClickOptimizeColWidth. Otherwise the double click
    // may step a data cell whose column steps on double click, and is the grid's DblClick.
    const int sizedCol = host_.ColumnSizingAt(x, y);
    TColumnX* sized = sizedCol >= 0 ? state_.ColumnAtGridCol(sizedCol) : nullptr;
    if (sized && (state_.OptionsX() & dghDblClickOptimizeColWidth)) {
        OptimizeColWidth(sized);
    } else {
        const TGridCoord cell = state_.MouseCoord(x, y);
        TColumnX* column = state_.ColumnAtGridCol(cell.X);
        if (column && cell.Y >= state_.TitleOffset() && state_.DataLink()->Active() &&
            SteppedByClick(column) && column->DblClickNextVal())
            column->StepCellValue(StepOf(shift));
        cells_.DblClick();
    }
    host_.ControlMouseDown(TMouseButton::mbLeft, shift, x, y);
}

void TDBGridMouse::TitleDown(TMouseButton button, ui::TShiftState shift, int x, int y,
                             TGridCoord cell) {
    TColumnX* column = state_.ColumnAtGridCol(cell.X);
    const bool columnResize = state_.Options() & dgColumnResize;
    rightAsLeft_ = false;
    // With dgColumnResize, a right press on a column title acts as a left one; rightAsLeft_ lets
    // Up release it as left too.
    if (column && button == TMouseButton::mbRight && columnResize) {
        button = TMouseButton::mbLeft;
        rightAsLeft_ = true;
    }
    // A title button holds the mouse: tracking starts with capture, and Move and Up follow it.
    if (column && button == TMouseButton::mbLeft && column->Title()->TitleButton()) {
        tracking_.Tracking = true;
        cells_.SetMouseCapture(true);
        title_.PressButton(cell.X, x, y);
        return;
    }
    if (!columnResize) {
        host_.ControlMouseDown(button, shift, x, y);
        return;
    }
    // A press on the indicator's title cell clears a selection, or selects all when nothing is
    // selected.
    if (cell.X < state_.IndicatorOffset() && (state_.Options() & dgMultiSelect) &&
        selection_.KindAllowed(gstAll)) {
        if (selection_.SelectionType() != gstNon)
            selection_.Clear();
        else
            selection_.SelectAll();
    }
    if (state_.DataLink()->EditorChanged())
        state_.DataLink()->UpdateRecord();
    host_.BaseMouseDown(button, shift, x, y);
}

void TDBGridMouse::Move(ui::TShiftState shift, int x, int y) {
    // The point and modifiers are kept even while tracking, because the auto-scroll steps from
    // them.
    tracking_.LastMousePoint = QPoint(x, y);
    tracking_.LastMouseShift = shift;
    if (!tracking_.Tracking) {
        mouseSelection_.ShowCursor(x, y);
        emit Hovered(QPoint(x, y));
    }
    const int mode = tracking_.TrackingMode;
    if (tracking_.Tracking && title_.ButtonHeld()) {
        title_.TrackButton(x, y);
        // A title button dragged more than 3 pixels sideways, with dgColumnResize set, is
        // released. The press is then replayed to the base grid at its original point without the
        // double-click flag.
        if (std::abs(x - mouseDownPoint_.x()) > kTitleDragThreshold &&
            (state_.Options() & dgColumnResize)) {
            const QPoint pressed = mouseDownPoint_;
            StopTracking();
            cells_.SetMouseCapture(true);
            host_.BaseMouseDown(TMouseButton::mbLeft, shift & ~ui::ssDouble, pressed.x(),
                                pressed.y());
        }
    } else if ((mode == tmSelectingRecords || mode == tmSelectingRectangle) &&
               (shift & ui::ssLeft)) {
        mouseSelection_.SelectionDrag(x, y);
        autoScroll_.StartBeyondCells(QPoint(x, y), TDBGridMouseSelection::TimerInterval);
    } else if (mode == tmSelectingColumns) {
        mouseSelection_.ColumnSelectDrag(x);
    } else if (mode == tmSizingFrozenColumn) {
        frozenSizing_.Drag(x);
    } else if (mode == tmMovingRecords) {
        recordMover_.Track(QPoint(x, y));
    }
    // The base grid sees every move, whatever the tracking mode.
    host_.BaseMouseMove(shift, x, y);
}

void TDBGridMouse::Up(TMouseButton button, ui::TShiftState shift, int x, int y) {
    if (tracking_.TrackingMode == tmSizingFrozenColumn) {
        StopTracking();
        frozenSizing_.End();
        return;
    }
    if (tracking_.TrackingMode == tmMovingRecords) {
        recordMover_.Stop(true);
        StopTracking();
        return;
    }
    tracking_.TrackingMode = tmNone;
    selection_.StopExtending();
    if (tracking_.Tracking && title_.ButtonHeld()) {
        // A column comes back only when the button is released over it; Ctrl is passed on with the
        // click.
        TColumnX* column = title_.ReleaseButton(x, y);
        StopTracking();
        if (column)
            title_.ButtonClicked(column, shift & ssCtrl);
        if (rightAsLeft_)
            button = TMouseButton::mbLeft;
    }
    StopTracking();
    // The state is read before BaseMouseUp runs, so a release that ends column or row sizing is
    // not taken as a click.
    const TGridStateX baseState = state_.GridState();
    host_.BaseMouseUp(button, shift, x, y);
    if (baseState != gsColSizing && baseState != gsRowSizing && button == TMouseButton::mbLeft)
        Clicked(shift, x, y);
}

void TDBGridMouse::Clicked(ui::TShiftState shift, int x, int y) {
    const TGridCoord cell = state_.MouseCoord(x, y);
    TColumnX* column = state_.ColumnAtGridCol(cell.X);
    if (!column)
        return;
    const TGridCoord checkCell = tracking_.CheckBoxCell;
    tracking_.CheckBoxCell = {-1, -1};
    // A click on a check box steps it, unless a double click does so.
    if (cell == checkCell && SteppedByClick(column) && !column->DblClickNextVal() &&
        !(shift & ui::ssDouble))
        column->StepCellValue(StepOf(shift));
    const int titleOffset = state_.TitleOffset();
    // A title row raises TitleClicked. A visible data row raises CellClicked: for example, with
    // TopRow 5 and 10 visible data rows, rows below 15.
    if (cell.Y >= 0 && cell.Y < titleOffset)
        host_.TitleClicked(column);
    else if (cell.Y >= titleOffset && cell.Y < state_.TopRow() + state_.VisibleDataRowCount())
        host_.CellClicked(column);
}

void TDBGridMouse::StopTracking() {
    // Without tracking there is nothing to release.
    if (!tracking_.Tracking)
        return;
    recordMover_.Stop(false);
    autoScroll_.Stop();
    title_.CancelButton();
    tracking_.Release();
    cells_.SetMouseCapture(false);
}

void TDBGridMouse::Cancel() {
    const int mode = tracking_.TrackingMode;
    StopTracking();
    // StopTracking does nothing when Tracking is unset, so the auto-scroll is stopped here for
    // every mode except frozen sizing.
    if (mode != tmNone && mode != tmSizingFrozenColumn)
        autoScroll_.Stop();
    tracking_.TrackingMode = tmNone;
}

bool TDBGridMouse::IsFrozenSizingPoint(int x, int y) const {
    return frozenSizing_.IsSizingPoint(x, y);
}

bool TDBGridMouse::FrozenSizingCursorAt(int x, int y, bool baseGridBusy) const {
    // While the base grid is busy or any mode is tracked, the sizing cursor shows only during
    // frozen sizing.
    if (baseGridBusy || tracking_.TrackingMode != tmNone)
        return tracking_.TrackingMode == tmSizingFrozenColumn;
    return frozenSizing_.IsSizingPoint(x, y);
}

} // namespace kx
