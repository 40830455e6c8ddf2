/*
 * Keeps the grid's rows, top row and vertical scroll bar in step with the memory table behind the
 * data link, and handles scroll codes, the wheel and tree node expansion. UpdateRowCount and
 * DataChanged size the rows as view records plus title rows, with at least one data row. Both pull
 * the focus into range, clamp the top with LimitTopRow and move the focus to the current record
 * through FollowCurrentRecord. Scrolling always ends in ScrollDataRowsTo, which clamps, scrolls,
 * sets the bar and repaints rows that hide duplicates. moveByMouse_ marks a data change caused by
 * a tree click, and fetching_ blocks nested fetches.
 */
#include "grid/dbgrid/input/dbgridrecordcursor.h"

#include "grid/data/memtablex.h"
#include "grid/dbgrid/bands/dbgridfooter.h"
#include "grid/dbgrid/base/griddatalinkx.h"
#include "grid/dbgrid/celledit/dbgridcellediting.h"
#include "grid/dbgrid/columns/columnx.h"
#include "grid/dbgrid/input/dbgridincsearch.h"
#include "grid/dbgrid/layout/dbgridlayouter.h"
#include "grid/dbgrid/state/dbgridcells.h"
#include "grid/dbgrid/state/dbgridstate.h"
#include "grid/paint/treesigns.h"
#include "platform/db/datasets/dataset.h"
#include "platform/sys/finally.h"
#include "platform/ui/application.h"

#include <QKeyEvent>
#include <QScopeGuard>

#include <algorithm>

namespace kx {

// ---- Rows, scroll bar and fetching -----------------------------------------

void TDBGridRecordCursor::UpdateRowCount() {
    const int count = state_.DataLink()->Active() ? state_.MemTable()->ViewRecordCount() : 0;
    cells_.SetContraRowCount(footer_.RowCount());
    // Even an empty dataset keeps one data row. Example: no records and one title row give 2 rows.
    const int rows = std::max(count, 1) + state_.TitleOffset();
    // The focus moves into range before the count shrinks, so it never points past the last row.
    if (state_.Row() >= rows)
        cells_.FocusCell(state_.Col(), rows - 1, false, false);
    cells_.SetRowCount(rows);
    LimitTopRow();
    FollowCurrentRecord(false);
    FetchRecords();
    cells_.InvalidateGrid();
}

// The farthest top row is the one that puts the last cell at the bottom, and never lies above the
// fixed rows.
int TDBGridRecordCursor::FarthestTopRow() const {
    TGridLayoutX layout;
    state_.CalcDrawInfo(layout);
    return std::max(
        state_.FixedRows(),
        state_.CalcMaxTopLeft({state_.ColCount() - 1, state_.RowCount() - 1}, layout).Y);
}

void TDBGridRecordCursor::LimitTopRow() {
    const int farthest = FarthestTopRow();
    if (state_.TopRow() > farthest)
        cells_.SetTopRow(farthest);
}

// From a fixed column the current cell passes through the first scrollable
// one, so the view follows.
void TDBGridRecordCursor::FollowCurrentRecord(bool byMouse) {
    if (!state_.DataLink()->Active())
        return;
    const int index = state_.MemTable()->CurrentRecordIndex();
    // A negative index, with no current record, maps to the first data row.
    const int row = std::max(index, 0) + state_.TitleOffset();
    if (row == state_.Row() || row >= state_.RowCount())
        return;
    cells_.InvalidateRow(state_.Row());
    const int col = state_.Col();
    // Only the first of the two FocusCell calls passes true; the second returns the focus to the
    // fixed column.
    if (col < state_.FixedCols() && state_.FixedCols() < state_.ColCount()) {
        cells_.FocusCell(state_.FixedCols(), row, true, !byMouse);
        cells_.FocusCell(col, row, false, !byMouse);
    } else {
        cells_.FocusCell(col, row, true, !byMouse);
    }
    cells_.InvalidateRow(row);
}

void TDBGridRecordCursor::DataChanged() {
    // Any data change ends an incremental search.
    incSearch_.Stop();
    // The old top is kept so duplicate-hiding rows can be repainted if the top moves.
    const int oldTop = state_.TopRow();
    const int rows = std::max(state_.MemTable()->ViewRecordCount(), 1) + state_.TitleOffset();
    if (state_.Row() >= rows)
        cells_.FocusCell(state_.Col(), rows - 1, false, false);
    cells_.SetRowCount(rows);
    LimitTopRow();
    cells_.InvalidateRow(state_.Row());
    if (state_.DataLink()->Active()) {
        const int index = state_.MemTable()->CurrentRecordIndex();
        // The editor and focus are touched only when the current record's row differs from the
        // grid's row.
        if (std::max(index, 0) + state_.TitleOffset() != state_.Row()) {
            if (!(state_.Options() & dgAlwaysShowEditor))
                cells_.HideEditor();
            FollowCurrentRecord(moveByMouse_);
            cells_.RefreshEditor();
        }
    }
    const db::TField* selected = state_.CurrentField();
    // The editor also refreshes when the field's text differs from the text the editor holds
    // pending.
    if (state_.EditorShown() && selected && selected->EditText() != cellEditing_.PendingText())
        cells_.RefreshEditor();
    if (state_.TopRow() != oldTop)
        InvalidateAfterScroll(oldTop);
    footer_.Invalidate();
    UpdateScrollBar();
}

// Duplicate hiding depends on the row above, so the old and new top rows are repainted. One such
// column is enough.
void TDBGridRecordCursor::InvalidateAfterScroll(int oldTop) {
    const TDBGridColumnsX* columns = state_.Columns();
    for (int i = 0; i < columns->Count(); ++i) {
        if (columns->GetColumn(i)->HideDuplicates()) {
            cells_.InvalidateRow(oldTop);
            cells_.InvalidateRow(state_.TopRow());
            return;
        }
    }
}

void TDBGridRecordCursor::UpdateScrollBar() {
    TGridLayoutX layout;
    state_.CalcDrawInfo(layout);
    // The page is the count of fully visible rows. Position 1 means the first row below the fixed
    // rows is on top. Example: top 3 with last full row 12 gives page 10.
    const int page = layout.Vert.LastFullVisibleCell - state_.TopRow() + 1;
    layouter_.ApplyVertScrollBarValues(1, state_.RowCount() - state_.FixedRows(), page,
                                       state_.TopRow() - state_.FixedRows() + 1);
}

void TDBGridRecordCursor::FetchRecords() {
    // fetching_ stops a nested call while FetchMore runs; the scope guard clears it on any exit.
    if (!state_.MemTable() || fetching_ || !state_.DataLink()->Active())
        return;
    fetching_ = true;
    const auto done = qScopeGuard([this] { fetching_ = false; });
    TGridLayoutX layout;
    state_.CalcDrawInfo(layout);
    const int cellsBottom = layout.Vert.GridExtent;
    // When the cells end above the client area, enough rows to fill the gap, plus one, are
    // fetched. Example: a 100-pixel gap at row height 20 fetches 6. Otherwise one record is
    // fetched once the last row is fully visible.
    if (layout.Vert.GridBoundary < cellsBottom)
        state_.MemTable()->FetchMore(
            (cellsBottom - layout.Vert.GridBoundary) / state_.DefaultRowHeight() + 1);
    else if (layout.Vert.LastFullVisibleCell >= state_.RowCount() - 1)
        state_.MemTable()->FetchMore(1);
}

void TDBGridRecordCursor::ScrollDataRowsTo(int topRow) {
    // The target is clamped between the fixed rows and the farthest top, and an unchanged top does
    // nothing.
    topRow = std::clamp(topRow, state_.FixedRows(), FarthestTopRow());
    if (topRow == state_.TopRow())
        return;
    const int oldTop = state_.TopRow();
    cells_.SetTopRow(topRow);
    UpdateScrollBar();
    InvalidateAfterScroll(oldTop);
}

void TDBGridRecordCursor::Scroll(int code, int pos) {
    if (!state_.DataLink()->Active())
        return;
    TGridLayoutX layout;
    state_.CalcDrawInfo(layout);
    const int fullRows = std::max(1, layout.Vert.LastFullVisibleCell - state_.TopRow() + 1);
    int target = state_.TopRow();
    switch (code) {
    case ui::SB_LINEUP:
        --target;
        break;
    case ui::SB_LINEDOWN:
        ++target;
        break;
    case ui::SB_PAGEUP: {
        // Up by the rows that still fit above the present first row.
        const int highest = state_.CalcMaxTopLeft({state_.Col(), state_.TopRow()}, layout).Y;
        target -= std::max(1, state_.TopRow() - std::max(highest, state_.FixedRows()));
        break;
    }
    case ui::SB_PAGEDOWN:
        target += fullRows;
        break;
    case ui::SB_TOP:
        target = state_.FixedRows();
        break;
    case ui::SB_BOTTOM:
        // The clamp in ScrollDataRowsTo turns this into the farthest top row.
        target = state_.RowCount() - 1;
        break;
    case ui::SB_THUMBTRACK:
        // A thumb-track code while the bar is not tracking only resets the bar.
        if (!layouter_.VertScrollBar()->Tracking) {
            UpdateScrollBar();
            return;
        }
        // pos is 1-based, matching the position UpdateScrollBar sets.
        target = state_.FixedRows() + pos - 1;
        break;
    case ui::SB_THUMBPOSITION:
        target = state_.FixedRows() + pos - 1;
        break;
    default:
        return;
    }
    ScrollDataRowsTo(target);
}

void TDBGridRecordCursor::Wheel(ui::TShiftState shift, int direction) {
    // Shift moves the current record instead of the view, a whole page with Ctrl.
    if (shift & ui::ssShift) {
        state_.DataLink()->DataSet()->MoveBy(
            (shift & ui::ssCtrl) ? direction * state_.VisibleRowCount() : direction);
        return;
    }
    if (!(shift & ui::ssCtrl)) {
        ScrollDataRowsTo(state_.TopRow() + direction);
        return;
    }
    // Ctrl scrolls a page; going down, it first fetches what a full page needs. Example: 30 rows,
    // top 15 and page 10 leave 5 below, so 5 are fetched.
    const int page = std::max(1, state_.VisibleRowCount());
    const int below = state_.RowCount() - (state_.TopRow() + page);
    if (direction > 0 && below < page)
        state_.MemTable()->FetchMore(page - below);
    ScrollDataRowsTo(state_.TopRow() + direction * page);
}

// ---- Tree rows -------------------------------------------------------------

// Only a point within the indentation of a record's row answers true.
bool TDBGridRecordCursor::TreeNodeClick(int x, int y, bool checkOnly) {
    const TColumnsXList* visible = state_.VisibleColumns();
    if (!state_.TreeViewShown() || !state_.DataLink()->Active() || visible->Count() == 0)
        return false;
    const TGridCoord cell = state_.MouseCoord(x, y);
    const int dataRow = cell.Y - state_.TitleOffset();
    // Only data rows of the first visible column can hold tree signs.
    if (cell.Y < state_.TitleOffset() || dataRow >= state_.MemTable()->ViewRecordCount() ||
        cell.X != state_.DataToRawColumn(visible->GetColumn(0)->Index()))
        return false;
    const int offset = x - state_.CellRect(cell.X, cell.Y).Left;
    int level = 0;
    bool expanded = false;
    {
        // The row's level and expansion are read under a scope for that row only.
        const TRowReadScope read(state_, dataRow);
        level = state_.MemTable()->ReadNodeLevel();
        expanded = state_.MemTable()->ReadNodeExpanded();
    }
    // The indentation spans level × TreeLevelStep pixels, and only its last step toggles. Example:
    // level 3, step 16: 0..31 answers true untouched, 32..47 toggles, 48 and beyond answers false.
    if (offset < 0 || offset >= level * TreeLevelStep)
        return false;
    if (checkOnly || offset < (level - 1) * TreeLevelStep)
        return true;
    db::TDataSet* dataSet = state_.DataLink()->DataSet();
    // The position and top row are saved so the view can return to them after the node changes.
    const QVariant position = state_.MemTable()->SavePosition();
    const int oldTop = state_.TopRow();
    // DataChanged reads moveByMouse_ and passes it to FollowCurrentRecord while this change runs.
    moveByMouse_ = true;
    const auto byMouse = qScopeGuard([this] { moveByMouse_ = false; });
    dataSet->DisableControls();
    // The controls coming back show the totals again, which can be refused.
    sys::RunThenFinish(
        [&] {
            const int answer = state_.MemTable()->SetNodeExpanded(dataRow, !expanded);
            cells_.LockGrid();
            const auto unlock = qScopeGuard([this] { cells_.UnlockGrid(); });
            // An answer that is not positive, or equals the present record, restores the saved
            // position; any other moves to that record number.
            if (answer <= 0 || answer == dataSet->RecNo())
                state_.MemTable()->RestorePosition(position);
            else
                dataSet->SetRecNo(answer);
        },
        [dataSet] { dataSet->EnableControls(); });
    // The top row is restored so the rows do not jump under the pointer.
    ScrollDataRowsTo(oldTop);
    cells_.InvalidateGrid();
    UpdateScrollBar();
    return true;
}

void TDBGridRecordCursor::ExpandCurrentNode(TNodeChange change) {
    if (!state_.TreeViewShown() || !state_.DataLink()->Active())
        return;
    // The node changed is the one in the grid's current row.
    const int index = state_.Row() - state_.TitleOffset();
    bool expanded = change == ncExpand;
    if (change == ncToggle) {
        const TRowReadScope read(state_, index);
        expanded = !state_.MemTable()->ReadNodeExpanded();
    }
    state_.MemTable()->SetNodeExpanded(index, expanded);
}

// The keys never reach the editor.
bool TDBGridRecordCursor::NodeKey(QKeyEvent* event) {
    const bool keypad = event->modifiers() & Qt::KeypadModifier;
    if (!keypad || !state_.TreeViewShown() || state_.EditorShown())
        return false;
    TNodeChange change = ncToggle;
    switch (event->key()) {
    // The keypad asterisk keeps ncToggle, flipping the node's present state.
    case Qt::Key_Asterisk:
        break;
    case Qt::Key_Plus:
        change = ncExpand;
        break;
    case Qt::Key_Minus:
        change = ncCollapse;
        break;
    default:
        return false;
    }
    ui::Guard([this, change] { ExpandCurrentNode(change); })();
    event->accept();
    return true;
}

} // namespace kx
