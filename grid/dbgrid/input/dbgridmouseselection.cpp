#include "grid/dbgrid/input/dbgridmouseselection.h"

#include "grid/dbgrid/base/griddatalinkx.h"
#include "grid/dbgrid/columns/columnx.h"
#include "grid/dbgrid/input/dbgridinputhost.h"
#include "grid/dbgrid/input/dbgridinputstate.h"
#include "grid/paint/gridpictures.h"
#include "platform/db/datasets/dataset.h"

#include <QScopeGuard>

#include <algorithm>

namespace kx {

using ui::ssCtrl;
using ui::ssShift;
using ui::TMouseButton;

namespace {

// How far above a title's lower edge a press selects columns.
constexpr int kColumnSelectBand = 7;

} // namespace

bool SteppedByClick(const TColumnX* column) {
    const TColumnCellKind kind = column->ReadCellKind();
    return kind == cellCheckBox || kind == cellImages;
}

// Just above a data column's title edge a press selects columns.
bool TDBGridMouseSelection::IsColumnSelectPoint(int x, int y) const {
    const TDBGridOptions options = host_.Options();
    if (!host_.DataLink()->Active() || !(options & dgMultiSelect) || (options & dgRowSelect) ||
        !host_.SelectionKindAllowed(gstColumns) || host_.IsSizingPoint(x, y))
        return false;
    const TCustomGridX& grid = host_.BaseGrid();
    const TGridCoord cell = grid.MouseCoord(x, y);
    if (cell.Y < 0 || cell.Y >= host_.TitleOffset() || !host_.ColumnAtGridCol(cell.X))
        return false;
    const ui::TRect title = grid.CellRect(cell.X, cell.Y);
    const int top =
        title.Bottom - title.Top < kColumnSelectBand ? title.Top : title.Bottom - kColumnSelectBand;
    return y >= top && y <= title.Bottom;
}

// The indicator beside a record selects records.
bool TDBGridMouseSelection::IsRecordSelectPoint(int x, int y) const {
    const TGridDataLinkX* link = host_.DataLink();
    if (!link->Active() || !(host_.Options() & dgMultiSelect) || link->DataSet()->IsEmpty() ||
        !host_.SelectionKindAllowed(gstRecordBookmarks) || host_.IsSizingPoint(x, y))
        return false;
    const TGridCoord cell = host_.BaseGrid().MouseCoord(x, y);
    return cell.X >= 0 && cell.X < host_.IndicatorOffset() && cell.Y >= host_.TitleOffset();
}

void TDBGridMouseSelection::ShowCursor(int x, int y) {
    const TGridUnitResources* resources = GridUnitResources();
    if (!resources)
        return;
    TCustomGridX& grid = host_.BaseGrid();
    if (IsRecordSelectPoint(x, y))
        grid.viewport()->setCursor(grid.layoutDirection() == Qt::RightToLeft
                                       ? resources->LeftCursor
                                       : resources->RightCursor);
    else if (IsColumnSelectPoint(x, y))
        grid.viewport()->setCursor(resources->DownCursor);
}

void TDBGridMouseSelection::ColumnSelectDown(ui::TShiftState shift, TGridCoord cell) {
    TDBGridXInput& input = host_.Input();
    TColumnX* column = host_.ColumnAtGridCol(cell.X);
    TCustomGridX& grid = host_.BaseGrid();
    grid.InvalidateCol(cell.X);
    input.TrackingMode = tmSelectingColumns;
    input.Tracking = true;
    grid.SetMouseCapture(true);
    host_.StartTimer(TimerInterval);
    TDBGridXSelectionCols& columns = host_.Selection().Columns();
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
    const ui::TRect box = host_.DataCellsBoxRect();
    if (x < box.Left || x >= box.Right)
        return;
    const TCustomGridX& grid = host_.BaseGrid();
    TGridLayoutX layout;
    grid.CalcDrawInfo(layout);
    const TGridCoord cell = grid.CalcCoordFromPoint(x, std::max(0, box.Top), layout);
    if (TColumnX* column = host_.ColumnAtGridCol(cell.X))
        host_.Selection().Columns().ExtendTo(column);
}

void TDBGridMouseSelection::DataRowDown(TMouseButton button, ui::TShiftState shift,
                                        TGridCoord cell) {
    TCustomGridX& grid = host_.BaseGrid();
    TGridDataLinkX* link = host_.DataLink();
    const TDBGridOptions options = host_.Options();
    const TDBGridOptionsX optionsX = host_.OptionsX();
    TDBGridXSelection& selection = host_.Selection();
    TDBGridXInput& input = host_.Input();
    db::TDataSet* dataSet = link->DataSet();
    host_.BeginLayout();
    const auto end = qScopeGuard([this] { host_.EndLayout(); });
    if (link->EditorChanged())
        link->UpdateRecord();
    grid.HideEditor();
    const TGridCoord old{grid.Col(), grid.Row()};
    const db::TBookmark oldBookmark = dataSet->Bookmark();
    const bool multi = options & dgMultiSelect;
    const bool onIndicator = cell.X < host_.IndicatorOffset();
    const bool extendRecords =
        (shift & ssShift) && multi && ((options & dgRowSelect) || onIndicator);
    if (!extendRecords)
        dataSet->MoveBy(cell.Y - grid.Row());
    if (!onIndicator)
        host_.MoveToColumn(cell.X, 0, false);
    const bool left = button == TMouseButton::mbLeft;
    const int dataCol = host_.RawToDataColumn(cell.X);
    const bool rectangleAllowed = host_.SelectionKindAllowed(gstRectangle);
    if (!onIndicator && (!multi || !(options & dgRowSelect))) {
        input.Tracking = true;
        input.HorzRectangle = true;
        const bool pressedSelected = selection.CellSelected(dataCol, dataSet->Bookmark());
        if (!(shift & (ssShift | ssCtrl)) && (optionsX & dghClearSelection) &&
            (left || !pressedSelected))
            host_.ClearSelection();
        if (left && rectangleAllowed && !dataSet->IsEmpty()) {
            TDBGridXSelectionRect& rect = selection.Rect();
            if (shift & ssShift) {
                if (selection.SelectionType() != gstRectangle)
                    rect.Select(host_.RawToDataColumn(old.X), oldBookmark, false);
                rect.Select(dataCol, dataSet->Bookmark(), true);
            } else {
                rect.Select(dataCol, dataSet->Bookmark(), false);
            }
            input.TrackingMode = tmSelectingRectangle;
        }
    }
    if (host_.SelectionKindAllowed(gstRecordBookmarks) &&
        ((options & dgRowSelect) || onIndicator || !rectangleAllowed)) {
        TBookmarkListX& rows = host_.SelectedRows();
        if (extendRecords && cell.Y != grid.Row()) {
            selection.StopExtending();
            selection.SetToggling((shift & ssCtrl) || !(optionsX & dghClearSelection));
            host_.MoveBySelecting(true, cell.Y - grid.Row(), true, false);
        } else if (left && ((shift & ssCtrl) || !(optionsX & dghClearSelection))) {
            rows.MarkCurrentRow(!rows.IsCurrentRowMarked());
        } else if (left) {
            host_.ClearSelection();
            rows.MarkCurrentRow(true);
        }
        selection.AnchorExtension();
        input.Tracking = true;
        input.TrackingMode = tmSelectingRecords;
    }
    TColumnX* column = host_.ColumnAtGridCol(cell.X);
    if (left && column && SteppedByClick(column))
        input.CheckBoxCell = {grid.Col(), grid.Row()};
    else if (left && old == TGridCoord{grid.Col(), grid.Row()} && !onIndicator &&
             (options & dgEditing))
        host_.ShowEditor();
}

// A held button over other rows (and columns, for a rectangle) carries the
// selection along.
void TDBGridMouseSelection::SelectionDrag(int x, int y) {
    TCustomGridX& grid = host_.BaseGrid();
    TDBGridXInput& input = host_.Input();
    TGridLayoutX layout;
    grid.CalcDrawInfo(layout);
    const TGridCoord cell = grid.CalcCoordFromPoint(
        std::clamp(x, 0, std::max(0, layout.Horz.GridBoundary - 1)),
        std::clamp(y, 0, std::max(0, layout.Vert.GridBoundary - 1)), layout);
    // Beyond the cells the auto-scroll moves, not the pointer.
    const ui::TRect box = host_.DataCellsBoxRect();
    const bool overRows = y >= box.Top && y < box.Bottom;
    const bool overColumns = x >= box.Left && x < box.Right;
    if (overRows && cell.Y >= host_.TitleOffset() && cell.Y < grid.RowCount() &&
        cell.Y != grid.Row())
        host_.MoveBySelecting(true, cell.Y - grid.Row(), input.TrackingMode != tmSelectingRectangle,
                              false);
    if (input.HorzRectangle && overColumns && cell.X >= host_.IndicatorOffset() &&
        cell.X < grid.ColCount() && cell.X != grid.Col()) {
        host_.MoveToColumn(cell.X, cell.X < grid.Col() ? -1 : 1, false);
        if (input.TrackingMode == tmSelectingRectangle)
            host_.Selection().Rect().Select(host_.CurrentDataColumn(),
                                            host_.DataLink()->DataSet()->Bookmark(), true);
    }
}

} // namespace kx
