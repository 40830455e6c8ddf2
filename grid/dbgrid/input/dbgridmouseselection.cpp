/*
 * Decides from the pointer whether a press selects columns or records, shows a cursor to match,
 * and runs the press and drag of column, record and rectangle selections. DataRowDown wraps
 * PressOnDataRow in a layout pair. That press moves the dataset and the current column, writes the
 * shared tracking state (Tracking, HorzRectangle, TrackingMode, CheckBoxCell) and seeds the
 * selection. Later drags read that state: SelectionDrag extends records or a rectangle through the
 * cursor mover, and ColumnSelectDrag extends columns. The auto-scroll timer started in
 * ColumnSelectDown carries a column drag on beyond the cells.
 */
#include "grid/dbgrid/input/dbgridmouseselection.h"

#include "grid/dbgrid/base/griddatalinkx.h"
#include "grid/dbgrid/columns/columnx.h"
#include "grid/dbgrid/input/dbgridautoscroll.h"
#include "grid/dbgrid/input/dbgridcursormover.h"
#include "grid/dbgrid/input/dbgridinputhost.h"
#include "grid/dbgrid/input/dbgridtracking.h"
#include "grid/dbgrid/layout/dbgridlayouter.h"
#include "grid/dbgrid/selection/dbgridselection.h"
#include "grid/dbgrid/state/dbgridcells.h"
#include "grid/dbgrid/state/dbgridstate.h"
#include "grid/paint/gridpictures.h"
#include "platform/db/datasets/dataset.h"
#include "platform/sys/finally.h"

#include <algorithm>

namespace kx {

using ui::ssCtrl;
using ui::ssShift;
using ui::TMouseButton;

namespace {

// How far above a title's lower edge a press selects columns.
constexpr int kColumnSelectBand = 7;

} // namespace

// Only check box and image cells count. The column must not be null; PressOnDataRow checks this
// before calling.
bool SteppedByClick(const TColumnX* column) {
    const TColumnCellKind kind = column->ReadCellKind();
    return kind == cellCheckBox || kind == cellImages;
}

// Just above a data column's title edge a press selects columns.
bool TDBGridMouseSelection::IsColumnSelectPoint(int x, int y) const {
    const TDBGridOptions options = state_.Options();
    // A sizing line wins over selection, so a press there sizes and never selects.
    if (!state_.DataLink()->Active() || !(options & dgMultiSelect) || (options & dgRowSelect) ||
        !selection_.KindAllowed(gstColumns) || host_.IsSizingPoint(x, y))
        return false;
    const TGridCoord cell = state_.MouseCoord(x, y);
    // The point must lie in a title row whose grid column maps to a data column, so the
    // indicator's title never starts a column selection.
    if (cell.Y < 0 || cell.Y >= state_.TitleOffset() || !state_.ColumnAtGridCol(cell.X))
        return false;
    const ui::TRect title = state_.CellRect(cell.X, cell.Y);
    // The band is the lowest kColumnSelectBand pixels of the title, and a shorter title is a band
    // all over. Example: a title from 20 to 40 gives 33..40; one from 20 to 25 gives 20..25.
    const int top =
        title.Bottom - title.Top < kColumnSelectBand ? title.Top : title.Bottom - kColumnSelectBand;
    return y >= top && y <= title.Bottom;
}

// The indicator beside a record selects records.
bool TDBGridMouseSelection::IsRecordSelectPoint(int x, int y) const {
    const TGridDataLinkX* link = state_.DataLink();
    // Unlike column selection, an empty dataset refuses record selection. Row select does not.
    if (!link->Active() || !(state_.Options() & dgMultiSelect) || link->DataSet()->IsEmpty() ||
        !selection_.KindAllowed(gstRecordBookmarks) || host_.IsSizingPoint(x, y))
        return false;
    // The indicator cells below the titles form the record-select area, which never overlaps the
    // column band.
    const TGridCoord cell = state_.MouseCoord(x, y);
    return cell.X >= 0 && cell.X < state_.IndicatorOffset() && cell.Y >= state_.TitleOffset();
}

void TDBGridMouseSelection::ShowCursor(int x, int y) {
    const TGridUnitResources* resources = GridUnitResources();
    // Without resources, or over neither area, the cursor is left as it was.
    if (!resources)
        return;
    if (IsRecordSelectPoint(x, y))
        cells_.SetCellsCursor(state_.LayoutDirection() == Qt::RightToLeft ? resources->LeftCursor
                                                                          : resources->RightCursor);
    else if (IsColumnSelectPoint(x, y))
        cells_.SetCellsCursor(resources->DownCursor);
}

void TDBGridMouseSelection::ColumnSelectDown(ui::TShiftState shift, TGridCoord cell) {
    TColumnX* column = state_.ColumnAtGridCol(cell.X);
    cells_.InvalidateCol(cell.X);
    tracking_.SetTrackingMode(tmSelectingColumns);
    // Capture and the timer keep the drag alive once the pointer leaves the grid; the first
    // interval is TimerInterval.
    cells_.SetMouseCapture(true);
    autoScroll_.Start(TimerInterval);
    TDBGridXSelectionCols& columns = selection_.Columns();
    // Shift extends from the anchor to this column, Ctrl flips it, and a plain press selects it
    // anew.
    if (shift & ssShift)
        columns.ExtendTo(column);
    else if (shift & ssCtrl)
        columns.InvertSelect(column);
    else
        columns.Select(column, false);
}

// Above the data cells the selected columns reach the column under the
// pointer; to either side of them the timer, running since the press,
// scrolls and carries the selection on.
void TDBGridMouseSelection::ColumnSelectDrag(int x) {
    const ui::TRect box = autoScroll_.DataCellsBox();
    // Beside the data cells nothing happens here; the timer does the scrolling and extending
    // there.
    if (x < box.Left || x >= box.Right)
        return;
    TGridLayoutX layout;
    state_.CalcDrawInfo(layout);
    // The lookup row is the cells' top (never below 0), so only x picks the column, wherever y is.
    const TGridCoord cell = state_.CalcCoordFromPoint(x, std::max(0, box.Top), layout);
    if (TColumnX* column = state_.ColumnAtGridCol(cell.X))
        selection_.Columns().ExtendTo(column);
}

void TDBGridMouseSelection::DataRowDown(TMouseButton button, ui::TShiftState shift,
                                        TGridCoord cell) {
    // The layout is held while the press moves the record and the column, and is ended once
    // afterwards.
    layouter_.BeginLayout();
    // Ending the layout shows the totals again, which can be refused.
    sys::RunThenFinish([&] { PressOnDataRow(button, shift, cell); },
                       [this] { layouter_.EndLayout(); });
}

void TDBGridMouseSelection::PressOnDataRow(TMouseButton button, ui::TShiftState shift,
                                           TGridCoord cell) {
    TGridDataLinkX* link = state_.DataLink();
    const TDBGridOptions options = state_.Options();
    const TDBGridOptionsX optionsX = state_.OptionsX();
    db::TDataSet* dataSet = link->DataSet();
    // Pending editor text goes into the record before MoveBy can leave that record.
    if (link->EditorChanged())
        link->UpdateRecord();
    cells_.HideEditor();
    // The old cell and bookmark anchor a Shift press's rectangle. They also tell whether the press
    // landed on the cell that was already current.
    const TGridCoord old{state_.Col(), state_.Row()};
    const db::TBookmark oldBookmark = dataSet->Bookmark();
    const bool multi = options & dgMultiSelect;
    const bool onIndicator = cell.X < state_.IndicatorOffset();
    // An extending press leaves the dataset in place; MoveBySelecting later walks to the pressed
    // row. Example: current row 5, Shift-click on row 8 on the indicator skips MoveBy, then steps
    // by 3.
    const bool extendRecords =
        (shift & ssShift) && multi && ((options & dgRowSelect) || onIndicator);
    if (!extendRecords)
        dataSet->MoveBy(cell.Y - state_.Row());
    // A press on the indicator leaves the current column unchanged.
    if (!onIndicator)
        cursor_.MoveToColumn(cell.X, 0, false);
    const bool left = button == TMouseButton::mbLeft;
    const int dataCol = state_.RawToDataColumn(cell.X);
    const bool rectangleAllowed = selection_.KindAllowed(gstRectangle);
    // Cell tracking runs on data cells unless both multiselect and row select are on.
    if (!onIndicator && (!multi || !(options & dgRowSelect))) {
        tracking_.Tracking = true;
        tracking_.HorzRectangle = true;
        const bool pressedSelected = selection_.CellSelected(dataCol, dataSet->Bookmark());
        // Modifier-free presses drop the selection when dghClearSelection is set, except a
        // non-left press on a cell already selected.
        if (!(shift & (ssShift | ssCtrl)) && (optionsX & dghClearSelection) &&
            (left || !pressedSelected))
            selection_.Drop();
        if (left && rectangleAllowed && !dataSet->IsEmpty()) {
            TDBGridXSelectionRect& rect = selection_.Rect();
            // When no rectangle exists yet, Shift anchors one at the old cell and extends it to
            // the pressed cell.
            if (shift & ssShift) {
                if (selection_.SelectionType() != gstRectangle)
                    rect.Select(state_.RawToDataColumn(old.X), oldBookmark, false);
                rect.Select(dataCol, dataSet->Bookmark(), true);
            } else {
                rect.Select(dataCol, dataSet->Bookmark(), false);
            }
            tracking_.SetTrackingMode(tmSelectingRectangle);
        }
    }
    // Records are selected under row select, on the indicator, or whenever rectangles are not
    // allowed.
    if (selection_.KindAllowed(gstRecordBookmarks) &&
        ((options & dgRowSelect) || onIndicator || !rectangleAllowed)) {
        TBookmarkListX& rows = selection_.GetRows();
        // A Shift press on the current row skips extending and falls to the marking branches
        // below.
        if (extendRecords && cell.Y != state_.Row()) {
            selection_.StopExtending();
            // Toggling is set with Ctrl or whenever dghClearSelection is off.
            selection_.SetToggling((shift & ssCtrl) || !(optionsX & dghClearSelection));
            cursor_.MoveBySelecting(true, cell.Y - state_.Row(), true, false);
        } else if (left && ((shift & ssCtrl) || !(optionsX & dghClearSelection))) {
            rows.MarkCurrentRow(!rows.IsCurrentRowMarked());
        } else if (left) {
            selection_.Drop();
            rows.MarkCurrentRow(true);
        }
        // Every branch ends by re-anchoring, so a drag extends from the row now current.
        selection_.AnchorExtension();
        tracking_.SetTrackingMode(tmSelectingRecords);
    }
    TColumnX* column = state_.ColumnAtGridCol(cell.X);
    // A left press on a check box or image cell stores the cell for the click after release.
    // Otherwise a left press on the unchanged current cell opens the editor when dgEditing is set.
    if (left && column && SteppedByClick(column))
        tracking_.CheckBoxCell = {state_.Col(), state_.Row()};
    else if (left && old == TGridCoord{state_.Col(), state_.Row()} && !onIndicator &&
             (options & dgEditing))
        host_.ShowEditor();
}

// A held button over other rows (and columns, for a rectangle) carries the
// selection along.
void TDBGridMouseSelection::SelectionDrag(int x, int y) {
    TGridLayoutX layout;
    state_.CalcDrawInfo(layout);
    // The clamps keep the lookup inside the drawn cells, so a pointer beyond an edge maps to the
    // last row or column. The max(0, …) guards an empty layout.
    const TGridCoord cell = state_.CalcCoordFromPoint(
        std::clamp(x, 0, std::max(0, layout.Horz.GridBoundary - 1)),
        std::clamp(y, 0, std::max(0, layout.Vert.GridBoundary - 1)), layout);
    // Beyond the cells the auto-scroll moves, not the pointer.
    const ui::TRect box = autoScroll_.DataCellsBox();
    // Outside the data cells the auto-scroll moves the cursor instead of the pointer.
    const bool overRows = y >= box.Top && y < box.Bottom;
    const bool overColumns = x >= box.Left && x < box.Right;
    if (overRows && cell.Y >= state_.TitleOffset() && cell.Y < state_.RowCount() &&
        cell.Y != state_.Row())
        cursor_.MoveBySelecting(true, cell.Y - state_.Row(),
                                tracking_.TrackingMode != tmSelectingRectangle, false);
    if (tracking_.HorzRectangle && overColumns && cell.X >= state_.IndicatorOffset() &&
        cell.X < state_.ColCount() && cell.X != state_.Col()) {
        // The step sign points toward the pressed column: -1 to the left of the current one, +1 to
        // the right.
        cursor_.MoveToColumn(cell.X, cell.X < state_.Col() ? -1 : 1, false);
        // A rectangle grows to the new current cell; a record selection ignores columns.
        if (tracking_.TrackingMode == tmSelectingRectangle)
            selection_.Rect().Select(state_.CurrentDataColumn(),
                                     state_.DataLink()->DataSet()->Bookmark(), true);
    }
}

} // namespace kx
