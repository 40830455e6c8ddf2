/*
 * Runs a drag that moves records by their indicator cell. Start checks the press and stores the
 * start row, bookmark and tree level in move_. Track moves the target row and the drop marker with
 * the pointer, scrolling a row per call when the pointer is past the rows. Stop hands the selected
 * records, or the dragged one, to the host's MoveRecords. The shared tracking mode tmMovingRecords
 * marks a live move: Start sets it, Stop clears it, and Track and DrawMarker do nothing outside
 * it.
 */
#include "grid/dbgrid/input/dbgridrecordmover.h"

#include "grid/data/bmlistx.h"
#include "grid/data/memtablex.h"
#include "grid/dbgrid/base/griddatalinkx.h"
#include "grid/dbgrid/columns/columnx.h"
#include "grid/dbgrid/input/dbgridinputhost.h"
#include "grid/dbgrid/input/dbgridrecordcursor.h"
#include "grid/dbgrid/input/dbgridtracking.h"
#include "grid/dbgrid/input/recordmoving.h"
#include "grid/dbgrid/selection/dbgridselection.h"
#include "grid/dbgrid/state/dbgridcells.h"
#include "grid/dbgrid/state/dbgridstate.h"

#include <algorithm>

namespace kx {

namespace {

// These are marker sizes in pixels. With integer halves the line spans y-2 to y+3 around the row
// edge, and the tick spans y-5 to y+5.
constexpr int MarkerThickness = 5;
constexpr int MarkerTick = 10;

} // namespace

bool TDBGridRecordMover::Moving() const {
    return tracking_.TrackingMode == tmMovingRecords;
}

// Both values are read while a TRowReadScope for dataRow is held. Without a mem table the level is
// -1, as outside tree views.
void TDBGridRecordMover::ReadStartRecord(int dataRow, db::TBookmark& bookmark, int& level) const {
    const TRowReadScope read(state_, dataRow);
    bookmark = state_.DataLink()->DataSet()->ActiveBookmark();
    level = state_.MemTable() ? state_.MemTable()->ReadNodeLevel() : -1;
}

// In a grid that selects records, only a selected record starts a move,
// and only without a modifier key.
bool TDBGridRecordMover::StartAllowed(const db::TBookmark& bookmark, ui::TShiftState shift) const {
    // Without multi-select, or when the selection cannot hold record bookmarks, any record may
    // start a move.
    if (!(state_.Options() & dgMultiSelect) || !selection_.KindAllowed(gstRecordBookmarks))
        return true;
    int index = 0;
    return selection_.GetRows().SearchBookmark(bookmark, index) &&
           !(shift & (ui::ssShift | ui::ssCtrl | ui::ssAlt));
}

// With checkOnly the answer is given before move_, the tracking mode or the mouse capture is
// touched.
bool TDBGridRecordMover::Start(int x, int y, ui::TShiftState shift, bool checkOnly) {
    const db::TDataSet* dataSet = state_.DataLink()->DataSet();
    if (!state_.DataLink()->Active() || !(state_.OptionsX() & dghRecordMoving) || !dataSet ||
        dataSet->IsEmpty() || state_.IndicatorOffset() == 0)
        return false;
    const TGridCoord cell = state_.MouseCoord(x, y);
    // Only the indicator column of a readable data row starts a move: with one title row, a press
    // at grid row 3 is data row 2.
    const int dataRow = cell.Y - state_.TitleOffset();
    if (cell.X != 0 || dataRow < 0 || dataRow >= state_.ReadableRowCount())
        return false;
    db::TBookmark bookmark;
    int level = -1;
    ReadStartRecord(dataRow, bookmark, level);
    if (!StartAllowed(bookmark, shift))
        return false;
    if (checkOnly)
        return true;
    move_ = TRecordMove();
    move_.StartRow = move_.TargetRow = cell.Y;
    move_.StartBookmark = bookmark;
    move_.StartLevel = level;
    tracking_.SetTrackingMode(tmMovingRecords);
    cells_.UpdateWindow();
    move_.MarkerX = DropPosition(move_.TargetRow, QPoint(x, y), move_.TargetLevel);
    DrawMarker();
    cells_.SetMouseCapture(true);
    return true;
}

int TDBGridRecordMover::DropPosition(int row, QPoint pointer, int& treeLevel) const {
    treeLevel = -1;
    const int rows = state_.ReadableRowCount();
    if (!state_.TreeViewShown() || rows == 0 || state_.VisibleColumns()->Count() == 0)
        return 0;
    const int titleOffset = state_.TitleOffset();
    // A row past the data is clamped: with ten data rows and one title row, grid row 15 reads data
    // row 9.
    const int dataRow = std::clamp(row - titleOffset, 0, rows - 1);
    TDropRowLevels levels;
    {
        IMemTableX* memTable = state_.MemTable();
        const TRowReadScope read(state_, dataRow);
        levels.Level = memTable->ReadNodeLevel();
        levels.Prior = memTable->ReadPriorNodeLevel();
        levels.Next = std::max(1, memTable->ReadNextNodeLevel());
    }
    const int firstCol = state_.VisibleColumns()->GetColumn(0)->Index() + state_.IndicatorOffset();
    int left = state_.CellRect(firstCol, dataRow + titleOffset).Left;
    // A left edge of 0 while indicator columns exist is replaced by the edge just after the
    // indicator column and its grid line.
    if (left == 0 && state_.IndicatorOffset() > 0)
        left = state_.CellRect(0, dataRow + titleOffset).Right + state_.GridLineWidth();
    const TDropPlace place =
        TreeDropPlace(left, pointer.x(), levels, dataRow + titleOffset > move_.StartRow,
                      dataRow + titleOffset == move_.StartRow);
    treeLevel = place.Level;
    return place.MarkerX;
}

// The marker lies under the target row when the records go after it, over
// it when they go before it.
void TDBGridRecordMover::DrawMarker() {
    if (!Moving())
        return;
    const ui::TRect rowRect =
        state_.BoxRect(0, move_.TargetRow, state_.ColCount() - 1, move_.TargetRow);
    // On the start row a shallower level counts as after: start level 3 and target level 2 put the
    // marker under the row.
    const bool after = move_.TargetRow > move_.StartRow ||
                       (move_.TargetRow == move_.StartRow && move_.TargetLevel < move_.StartLevel);
    const int y = after ? rowRect.Bottom : rowRect.Top;
    const int x = move_.MarkerX;
    move_.Line = {x, y - MarkerThickness / 2, state_.ClientWidth(),
                  y + MarkerThickness - MarkerThickness / 2};
    move_.Tick = {x, y - MarkerTick / 2, x + MarkerThickness, y + MarkerTick / 2};
    cells_.ToggleFeedbackBand(move_.Line, true);
    cells_.ToggleFeedbackBand(move_.Tick, true);
    move_.Shown = true;
}

void TDBGridRecordMover::RemoveMarker() {
    if (!move_.Shown)
        return;
    cells_.ToggleFeedbackBand(move_.Line, true);
    cells_.ToggleFeedbackBand(move_.Tick, true);
    move_.Shown = false;
}

// The target follows the pointer over the data rows; beyond them the view
// scrolls a row at a time towards it.
int TDBGridRecordMover::FollowPointer(QPoint pointer) {
    TGridDataLinkX& link = *state_.DataLink();
    const int titleOffset = state_.TitleOffset();
    TGridLayoutX layout;
    state_.CalcDrawInfo(layout);
    const int lastDataRow = state_.ReadableRowCount() - 1 + titleOffset;
    const int lastShown = std::min(layout.Vert.LastFullVisibleCell, lastDataRow);
    const TGridCoord cell = state_.MouseCoord(pointer.x(), pointer.y());
    // Above the first visible row, a mem table scrolls one row up and the current record stays.
    // Otherwise the data set moves to one before the buffer's first record, so active record 4
    // moves by -5.
    if (pointer.y() < state_.CellRect(0, state_.TopRow()).Top) {
        RemoveMarker();
        if (state_.MemTable())
            recordCursor_.ScrollDataRowsTo(state_.TopRow() - 1);
        else if (link.ActiveRecord() >= 0)
            link.DataSet()->MoveBy(-(link.ActiveRecord() + 1));
        cells_.UpdateWindow();
        return state_.TopRow();
    }
    // Below the last fully shown data row the view steps down one row in the same way.
    if (pointer.y() >= state_.CellRect(0, lastShown).Bottom) {
        RemoveMarker();
        int target = 0;
        if (state_.MemTable()) {
            recordCursor_.ScrollDataRowsTo(state_.TopRow() + 1);
            // The scroll changed the layout, so the last full row is read anew and becomes the
            // target.
            state_.CalcDrawInfo(layout);
            target = std::min(layout.Vert.LastFullVisibleCell, lastDataRow);
        } else {
            link.DataSet()->MoveBy(link.RecordCount() - link.ActiveRecord());
            target = state_.ReadableRowCount() - 1 + titleOffset;
        }
        cells_.UpdateWindow();
        return target;
    }
    // Over a title row or past the data, the target stays where it was.
    return cell.Y >= titleOffset && cell.Y <= lastDataRow ? cell.Y : move_.TargetRow;
}

// A place the move is refused at keeps the marker where it was.
void TDBGridRecordMover::Track(QPoint pointer) {
    if (!Moving() || state_.ReadableRowCount() == 0)
        return;
    // FollowPointer may scroll, so it runs before DropPosition reads the target row.
    const int target = FollowPointer(pointer);
    int level = -1;
    const int markerX = DropPosition(target, pointer, level);
    if (move_.Shown && target == move_.TargetRow && markerX == move_.MarkerX &&
        level == move_.TargetLevel)
        return;
    // The host is asked in check mode. A refused place keeps the old target, and the marker is
    // redrawn only if a scroll step removed it.
    if (!MoveSelectedRecordsTo(target - state_.TitleOffset(), level, true)) {
        if (!move_.Shown)
            DrawMarker();
        return;
    }
    RemoveMarker();
    move_.TargetRow = target;
    move_.TargetLevel = level;
    move_.MarkerX = markerX;
    DrawMarker();
}

void TDBGridRecordMover::Stop(bool accept) {
    if (!Moving())
        return;
    RemoveMarker();
    tracking_.SetTrackingMode(tmNone);
    int origin = move_.StartRow;
    int destination = move_.TargetRow;
    // The mode is already cleared, so a cancelled drag, or one EndRowDrag refuses, moves nothing.
    if (!accept || !host_.EndRowDrag(origin, destination, QPoint()))
        return;
    if (move_.TargetRow == move_.StartRow && move_.TargetLevel == move_.StartLevel)
        return;
    MoveSelectedRecordsTo(move_.TargetRow - state_.TitleOffset(), move_.TargetLevel, false);
}

bool TDBGridRecordMover::MoveSelectedRecordsTo(int toDataRow, int treeLevel, bool checkOnly) {
    // Selected bookmarks are taken in selection order; with none, the bookmark Start read moves
    // alone.
    QList<db::TBookmark> bookmarks;
    const TBookmarkListX& selected = selection_.GetRows();
    for (int i = 0; i < selected.BookmarkCount(); ++i)
        bookmarks.append(selected.ItemAt(i));
    if (bookmarks.isEmpty())
        bookmarks.append(move_.StartBookmark);
    return host_.MoveRecords(bookmarks, toDataRow, checkOnly, treeLevel);
}

} // namespace kx
