/*
 * Moves the current record and column for keys and mouse alike. MoveBySelecting brackets a record
 * move with the layouter's BeginLayout and EndLayout. It either hands the move to MoveRowWise,
 * which steps one record at a time to grow a record selection, or moves the data set directly and
 * stretches a cell rectangle to the new bookmark. MoveToColumn clamps the target column, skips
 * zero-width columns, and surrounds the change with the host's ColExit and ColEnter. inColExit_
 * stops a move made from inside ColExit from raising ColExit again.
 */
#include "grid/dbgrid/input/dbgridcursormover.h"

#include "grid/dbgrid/base/griddatalinkx.h"
#include "grid/dbgrid/columns/columnx.h"
#include "grid/dbgrid/filterrow/dbgridfilterrow.h"
#include "grid/dbgrid/input/dbgridincsearch.h"
#include "grid/dbgrid/input/dbgridinputhost.h"
#include "grid/dbgrid/layout/dbgridlayouter.h"
#include "grid/dbgrid/selection/dbgridselection.h"
#include "grid/dbgrid/state/dbgridcells.h"
#include "grid/dbgrid/state/dbgridstate.h"
#include "platform/db/datasets/dataset.h"
#include "platform/sys/finally.h"

#include <QScopeGuard>

#include <algorithm>

namespace kx {

void TDBGridCursorMover::MoveBySelecting(bool select, int distance, bool rowWise, bool toEdge) {
    db::TDataSet* dataSet = state_.DataLink()->DataSet();
    layouter_.BeginLayout();
    sys::RunThenFinish(
        [&] {
            // Row-select grids always move row-wise, whatever rowWise says.
            if (rowWise || (state_.Options() & dgRowSelect)) {
                MoveRowWise(select && selection_.KindAllowed(gstRecordBookmarks), distance, toEdge);
                return;
            }
            const bool rectangle = select && selection_.KindAllowed(gstRectangle);
            TDBGridXSelectionRect& rect = selection_.Rect();
            // A rectangle that does not exist yet gets an anchor at the current cell before the
            // move; the call with true after the move stretches it.
            if (rectangle && selection_.SelectionType() != gstRectangle)
                rect.Select(state_.CurrentDataColumn(), dataSet->Bookmark(), false);
            if (toEdge)
                distance == 1 ? dataSet->Last() : dataSet->First();
            else
                dataSet->MoveBy(distance);
            if (rectangle)
                rect.Select(state_.CurrentDataColumn(), dataSet->Bookmark(), true);
        },
        [this] { layouter_.EndLayout(); });
}

void TDBGridCursorMover::MoveRowWise(bool select, int distance, bool toEdge) {
    TGridDataLinkX* link = state_.DataLink();
    db::TDataSet* dataSet = link->DataSet();
    const bool multi = (state_.Options() & dgMultiSelect) && link->Active();
    const int direction = distance < 0 ? -1 : 1;
    // With toEdge the loop runs until MoveBy reports no move. Otherwise it runs |distance| steps,
    // and none for distance 0.
    for (int remaining = distance; toEdge || remaining != 0;) {
        // With multi-select, an unselecting move drops the selection at each step, while a
        // selecting one is wrapped in the extension calls around each single step.
        if (multi && !select)
            selection_.Drop();
        else if (multi)
            selection_.BeforeExtensionStep(direction);
        // At an end of the data set: going -3 from the second record moves once, then gets 0 and
        // returns.
        if (dataSet->MoveBy(direction) == 0)
            return;
        if (!toEdge)
            remaining -= direction;
        if (multi && select)
            selection_.AfterExtensionStep(direction);
    }
}

void TDBGridCursorMover::MoveToColumn(int col, int step, bool extendRect) {
    const bool rectangle =
        extendRect && !(state_.Options() & dgRowSelect) && selection_.KindAllowed(gstRectangle);
    TGridDataLinkX& link = *state_.DataLink();
    db::TDataSet* dataSet = link.DataSet();
    if (rectangle && dataSet && selection_.SelectionType() != gstRectangle)
        selection_.Rect().Select(state_.CurrentDataColumn(), dataSet->Bookmark(), false);
    // A pending edit is posted before the column changes.
    if (link.EditorChanged())
        link.UpdateRecord();
    const int firstCol = state_.IndicatorOffset();
    col = std::clamp(col, firstCol, state_.ColCount() - 1);
    // Zero-width columns are skipped in the direction of step. If step is 0, a hidden column is
    // taken as it is. If the search runs off either end, the column stays unchanged.
    while (step != 0 && state_.ColWidth(col) < 1) {
        col += step;
        if (col < firstCol || col >= state_.ColCount())
            return;
    }
    if (col != state_.Col()) {
        if (!inColExit_) {
            inColExit_ = true;
            const auto leaving = qScopeGuard([this] { inColExit_ = false; });
            const int before = state_.Col();
            // ColExit may move the cell itself. If it does, that move stands and this one is
            // abandoned.
            host_.ColExit();
            if (state_.Col() != before)
                return;
        }
        if (!(state_.Options() & dgAlwaysShowEditor))
            cells_.HideEditor();
        if (!(state_.Options() & dgRowSelect)) {
            // A target among the fixed columns is focused as a cell instead of set as the column.
            if (col < state_.FixedCols())
                cells_.FocusCell(col, state_.Row(), true, true);
            else
                cells_.SetCol(col);
        }
        const TColumnX* column = state_.ColumnAtGridCol(col);
        const TColumnCellKind kind = column ? column->ReadCellKind() : cellPlain;
        // Check-box and image cells, and a filter row being edited, never get the editor.
        if (kind != cellCheckBox && kind != cellImages && (state_.Options() & dgAlwaysShowEditor) &&
            !filterRow_.EditMode())
            cells_.ShowEditor();
        host_.ColEnter();
    }
    // Runs even when the column did not change, so a rectangle still follows the current record.
    if (rectangle && dataSet)
        selection_.Rect().Select(state_.CurrentDataColumn(), dataSet->Bookmark(), true);
    if (incSearch_.Active())
        incSearch_.Stop();
}

} // namespace kx
