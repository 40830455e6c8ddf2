#include "grid/dbgrid/input/dbgridmouse.h"

#include "grid/dbgrid/base/griddatalinkx.h"
#include "grid/dbgrid/columns/columntitlex.h"
#include "grid/dbgrid/columns/columnx.h"
#include "grid/dbgrid/columns/dbgridtitle.h"
#include "grid/dbgrid/input/dbgridautoscroll.h"
#include "grid/dbgrid/input/dbgridinputhost.h"
#include "grid/dbgrid/input/dbgridrecordcursor.h"
#include "grid/dbgrid/input/dbgridselection.h"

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

double StepOf(ui::TShiftState shift) {
    return (shift & ssShift) ? -1 : 1;
}

} // namespace

TDBGridMouse::TDBGridMouse(TDBGridInputHost& host, TDBGridTitle& title,
                           TDBGridAutoScroll& autoScroll, TDBGridRecordCursor& recordCursor)
    : host_(host), title_(title), autoScroll_(autoScroll), recordCursor_(recordCursor),
      frozenSizing_(host), selection_(host) {}

void TDBGridMouse::Down(TMouseButton button, ui::TShiftState shift, int x, int y) {
    state_.CheckBoxCell = {-1, -1};
    state_.MouseDownPoint = QPoint(x, y);
    if (!host_.AcquireFocus())
        return;
    if (button == TMouseButton::mbLeft && (shift & ui::ssDouble)) {
        DoubleClickDown(shift, x, y);
        return;
    }
    if (button == TMouseButton::mbLeft && frozenSizing_.Start(x, y))
        return;
    TGridDataLinkX& dataLink = *host_.DataLink();
    if (host_.IsSizingPoint(x, y)) {
        if (dataLink.EditorChanged())
            dataLink.UpdateRecord();
        host_.BaseMouseDown(button, shift, x, y);
        return;
    }
    const TGridCoord cell = host_.BaseGrid().MouseCoord(x, y);
    if ((button == TMouseButton::mbLeft || button == TMouseButton::mbRight) &&
        host_.FilterRowMouseDown(button, x, y))
        return;
    const int titleOffset = host_.TitleOffset();
    if (host_.FilterEditMode() && cell.Y >= titleOffset)
        host_.HideFilterEditor();
    if (button == TMouseButton::mbLeft && selection_.IsColumnSelectPoint(x, y)) {
        selection_.ColumnSelectDown(shift, cell);
        host_.ControlMouseDown(button, shift, x, y);
        return;
    }
    if (cell.Y >= 0 && cell.Y < titleOffset) {
        TitleDown(button, shift, x, y, cell);
        return;
    }
    const auto onDataRow = [&] {
        return cell.Y >= titleOffset && cell.Y < host_.BaseGrid().RowCount() && dataLink.Active();
    };
    if (button == TMouseButton::mbLeft && onDataRow() &&
        (host_.StartRecordMoving(x, y, shift) || recordCursor_.TreeNodeClick(x, y, false)))
        return;
    if (onDataRow() && cell.X >= 0) {
        selection_.DataRowDown(button, shift, cell);
        if (button == TMouseButton::mbLeft && (host_.Options() & dgAlwaysShowEditor) &&
            !host_.FilterEditMode())
            host_.ShowEditor();
    }
    host_.ControlMouseDown(button, shift, x, y);
}

void TDBGridMouse::OptimizeColWidth(TColumnX* column) {
    std::vector<TColumnX*> fitted;
    TDBGridXSelection& selection = host_.Selection();
    switch (selection.SelectionType()) {
    case gstColumns:
        fitted.assign(selection.Columns().begin(), selection.Columns().end());
        break;
    case gstAll: {
        const TDBGridColumnsX& columns = *host_.Columns();
        for (int i = 0; i < columns.Count(); ++i)
            fitted.push_back(columns.GetColumn(i));
        break;
    }
    default:
        break;
    }
    if (std::find(fitted.begin(), fitted.end(), column) == fitted.end())
        fitted.push_back(column);
    host_.FitColumns(fitted);
}

// A double click on a column's sizing line fits the column; elsewhere it is
// the grid's double click.
void TDBGridMouse::DoubleClickDown(ui::TShiftState shift, int x, int y) {
    const int sizedCol = host_.ColumnSizingAt(x, y);
    TColumnX* sized = sizedCol >= 0 ? host_.ColumnAtGridCol(sizedCol) : nullptr;
    if (sized && (host_.OptionsX() & dghDblClickOptimizeColWidth)) {
        OptimizeColWidth(sized);
    } else {
        const TGridCoord cell = host_.BaseGrid().MouseCoord(x, y);
        TColumnX* column = host_.ColumnAtGridCol(cell.X);
        if (column && cell.Y >= host_.TitleOffset() && host_.DataLink()->Active() &&
            SteppedByClick(column) && column->DblClickNextVal())
            column->StepCellValue(StepOf(shift));
        host_.BaseGrid().DblClick();
    }
    host_.ControlMouseDown(TMouseButton::mbLeft, shift, x, y);
}

void TDBGridMouse::TitleDown(TMouseButton button, ui::TShiftState shift, int x, int y,
                             TGridCoord cell) {
    TColumnX* column = host_.ColumnAtGridCol(cell.X);
    const bool columnResize = host_.Options() & dgColumnResize;
    state_.RightAsLeft = false;
    if (column && button == TMouseButton::mbRight && columnResize) {
        button = TMouseButton::mbLeft;
        state_.RightAsLeft = true;
    }
    if (column && button == TMouseButton::mbLeft && column->Title()->TitleButton()) {
        state_.Tracking = true;
        host_.BaseGrid().SetMouseCapture(true);
        title_.PressButton(cell.X, x, y);
        return;
    }
    if (!columnResize) {
        host_.ControlMouseDown(button, shift, x, y);
        return;
    }
    if (cell.X < host_.IndicatorOffset() && (host_.Options() & dgMultiSelect) &&
        host_.SelectionKindAllowed(gstAll)) {
        if (host_.Selection().SelectionType() != gstNon)
            host_.Selection().Clear();
        else
            host_.Selection().SelectAll();
    }
    if (host_.DataLink()->EditorChanged())
        host_.DataLink()->UpdateRecord();
    host_.BaseMouseDown(button, shift, x, y);
}

void TDBGridMouse::Move(ui::TShiftState shift, int x, int y) {
    state_.LastMousePoint = QPoint(x, y);
    state_.LastMouseShift = shift;
    if (!state_.Tracking) {
        selection_.ShowCursor(x, y);
        host_.TrackToolTip(QPoint(x, y));
    }
    const int mode = state_.TrackingMode;
    if (state_.Tracking && title_.ButtonHeld()) {
        title_.TrackButton(x, y);
        if (std::abs(x - state_.MouseDownPoint.x()) > kTitleDragThreshold &&
            (host_.Options() & dgColumnResize)) {
            const QPoint pressed = state_.MouseDownPoint;
            StopTracking();
            host_.BaseGrid().SetMouseCapture(true);
            host_.BaseMouseDown(TMouseButton::mbLeft, shift & ~ui::ssDouble, pressed.x(),
                                pressed.y());
        }
    } else if ((mode == tmSelectingRecords || mode == tmSelectingRectangle) &&
               (shift & ui::ssLeft)) {
        selection_.SelectionDrag(x, y);
        autoScroll_.StartBeyondCells(QPoint(x, y), TDBGridMouseSelection::TimerInterval);
    } else if (mode == tmSelectingColumns) {
        selection_.ColumnSelectDrag(x);
    } else if (mode == tmSizingFrozenColumn) {
        frozenSizing_.Drag(x);
    } else if (mode == tmMovingRecords) {
        host_.TrackRecordMoving(QPoint(x, y));
    }
    host_.BaseMouseMove(shift, x, y);
}

void TDBGridMouse::Up(TMouseButton button, ui::TShiftState shift, int x, int y) {
    if (state_.TrackingMode == tmSizingFrozenColumn) {
        frozenSizing_.End();
        return;
    }
    if (state_.TrackingMode == tmMovingRecords) {
        host_.StopRecordMoving(true);
        StopTracking();
        return;
    }
    state_.TrackingMode = tmNone;
    host_.Selection().StopExtending();
    if (state_.Tracking && title_.ButtonHeld()) {
        TColumnX* column = title_.ReleaseButton(x, y);
        StopTracking();
        if (column)
            title_.ButtonClicked(column, shift & ssCtrl);
        if (state_.RightAsLeft)
            button = TMouseButton::mbLeft;
    }
    StopTracking();
    const TGridStateX baseState = host_.BaseGrid().GridState();
    host_.BaseMouseUp(button, shift, x, y);
    if (baseState != gsColSizing && baseState != gsRowSizing && button == TMouseButton::mbLeft)
        Clicked(shift, x, y);
}

void TDBGridMouse::Clicked(ui::TShiftState shift, int x, int y) {
    const TGridCoord cell = host_.BaseGrid().MouseCoord(x, y);
    TColumnX* column = host_.ColumnAtGridCol(cell.X);
    if (!column)
        return;
    const TGridCoord checkCell = state_.CheckBoxCell;
    state_.CheckBoxCell = {-1, -1};
    // A click on a check box steps it, unless a double click does so.
    if (cell == checkCell && SteppedByClick(column) && !column->DblClickNextVal() &&
        !(shift & ui::ssDouble))
        column->StepCellValue(StepOf(shift));
    const int titleOffset = host_.TitleOffset();
    if (cell.Y >= 0 && cell.Y < titleOffset)
        host_.TitleClicked(column);
    else if (cell.Y >= titleOffset &&
             cell.Y < host_.BaseGrid().TopRow() + host_.VisibleDataRowCount())
        host_.CellClicked(column);
}

void TDBGridMouse::StopTracking() {
    if (!state_.Tracking)
        return;
    host_.StopRecordMoving(false);
    autoScroll_.Stop();
    title_.CancelButton();
    state_.Tracking = false;
    host_.BaseGrid().SetMouseCapture(false);
    state_.HorzRectangle = false;
    state_.TrackingMode = tmNone;
}

void TDBGridMouse::Cancel() {
    const int mode = state_.TrackingMode;
    StopTracking();
    if (mode != tmNone && mode != tmSizingFrozenColumn)
        autoScroll_.Stop();
    state_.TrackingMode = tmNone;
}

bool TDBGridMouse::FrozenSizingCursorAt(int x, int y, bool baseGridBusy) const {
    if (baseGridBusy || state_.TrackingMode != tmNone)
        return state_.TrackingMode == tmSizingFrozenColumn;
    return frozenSizing_.IsSizingPoint(x, y);
}

} // namespace kx
