#include "grid/dbgrid/input/dbgridrecordmover.h"

#include "grid/data/bmlistx.h"
#include "grid/data/memtablex.h"
#include "grid/dbgrid/base/griddatalinkx.h"
#include "grid/dbgrid/columns/columnx.h"
#include "grid/dbgrid/input/dbgridinputhost.h"
#include "grid/dbgrid/input/dbgridinputstate.h"
#include "grid/dbgrid/input/recordmoving.h"

#include <QScopeGuard>

#include <algorithm>

namespace kx {

namespace {

constexpr int MoveTimerInterval = 60;
constexpr int MarkerThickness = 5;
constexpr int MarkerTick = 10;

} // namespace

bool TDBGridRecordMover::Moving() const {
    return host_.TrackingMode() == tmMovingRecords;
}

void TDBGridRecordMover::ReadStartRecord(int dataRow, db::TBookmark& bookmark, int& level) const {
    const int saved = host_.BeginReadRow(dataRow);
    const auto restore = qScopeGuard([&] { host_.EndReadRow(saved); });
    bookmark = host_.DataLink()->DataSet()->ActiveBookmark();
    level = host_.MemTable() ? host_.MemTable()->ReadNodeLevel() : -1;
}

// In a grid that selects records, only a selected record starts a move,
// and only without a modifier key.
bool TDBGridRecordMover::StartAllowed(const db::TBookmark& bookmark, ui::TShiftState shift) const {
    if (!(host_.Options() & dgMultiSelect) || !host_.SelectionKindAllowed(gstRecordBookmarks))
        return true;
    int index = 0;
    return host_.SelectedRows().SearchBookmark(bookmark, index) &&
           !(shift & (ui::ssShift | ui::ssCtrl | ui::ssAlt));
}

bool TDBGridRecordMover::Start(int x, int y, ui::TShiftState shift, bool checkOnly) {
    const db::TDataSet* dataSet = host_.DataLink()->DataSet();
    if (!host_.DataLink()->Active() || !(host_.OptionsX() & dghRecordMoving) || !dataSet ||
        dataSet->IsEmpty() || host_.IndicatorOffset() == 0)
        return false;
    TCustomGridX& grid = host_.BaseGrid();
    const TGridCoord cell = grid.MouseCoord(x, y);
    const int dataRow = cell.Y - host_.TitleOffset();
    if (cell.X != 0 || dataRow < 0 || dataRow >= host_.ReadableRowCount())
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
    if (!host_.CanStartRecordMoving(move_.StartRow, move_.TargetRow, QPoint(x, y)))
        return true;
    host_.SetTrackingMode(tmMovingRecords);
    grid.UpdateWindow();
    move_.MarkerX = host_.DropPosition(move_.TargetRow, QPoint(x, y), move_.TargetLevel);
    DrawMarker();
    host_.StartTimer(MoveTimerInterval);
    grid.SetMouseCapture(true);
    return true;
}

int TDBGridRecordMover::DropPosition(int row, QPoint pointer, int& treeLevel) const {
    treeLevel = -1;
    const int rows = host_.ReadableRowCount();
    if (!host_.TreeViewShown() || rows == 0 || host_.VisibleColumns()->Count() == 0)
        return 0;
    const int titleOffset = host_.TitleOffset();
    const int dataRow = std::clamp(row - titleOffset, 0, rows - 1);
    TDropRowLevels levels;
    {
        IMemTableX* memTable = host_.MemTable();
        const int saved = host_.BeginReadRow(dataRow);
        const auto restore = qScopeGuard([&] { host_.EndReadRow(saved); });
        levels.Level = memTable->ReadNodeLevel();
        levels.Prior = memTable->ReadPriorNodeLevel();
        levels.Next = std::max(1, memTable->ReadNextNodeLevel());
    }
    const TCustomGridX& grid = host_.BaseGrid();
    const int firstCol = host_.VisibleColumns()->GetColumn(0)->Index() + host_.IndicatorOffset();
    int left = grid.CellRect(firstCol, dataRow + titleOffset).Left;
    if (left == 0 && host_.IndicatorOffset() > 0)
        left = grid.CellRect(0, dataRow + titleOffset).Right + grid.GridLineWidth();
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
    TCustomGridX& grid = host_.BaseGrid();
    const ui::TRect rowRect =
        grid.BoxRect(0, move_.TargetRow, grid.ColCount() - 1, move_.TargetRow);
    const bool after = move_.TargetRow > move_.StartRow ||
                       (move_.TargetRow == move_.StartRow && move_.TargetLevel < move_.StartLevel);
    const int y = after ? rowRect.Bottom : rowRect.Top;
    const int x = move_.MarkerX;
    move_.Line = {x, y - MarkerThickness / 2, grid.ClientWidth(),
                  y + MarkerThickness - MarkerThickness / 2};
    move_.Tick = {x, y - MarkerTick / 2, x + MarkerThickness, y + MarkerTick / 2};
    grid.ToggleFeedbackBand(move_.Line, true);
    grid.ToggleFeedbackBand(move_.Tick, true);
    move_.Shown = true;
}

void TDBGridRecordMover::RemoveMarker() {
    if (!move_.Shown)
        return;
    host_.BaseGrid().ToggleFeedbackBand(move_.Line, true);
    host_.BaseGrid().ToggleFeedbackBand(move_.Tick, true);
    move_.Shown = false;
}

// The target follows the pointer over the data rows; beyond them the view
// scrolls a row at a time towards it.
int TDBGridRecordMover::FollowPointer(QPoint pointer) {
    TCustomGridX& grid = host_.BaseGrid();
    TGridDataLinkX& link = *host_.DataLink();
    const int titleOffset = host_.TitleOffset();
    TGridLayoutX layout;
    grid.CalcDrawInfo(layout);
    const int lastDataRow = host_.ReadableRowCount() - 1 + titleOffset;
    const int lastShown = std::min(layout.Vert.LastFullVisibleCell, lastDataRow);
    const TGridCoord cell = grid.MouseCoord(pointer.x(), pointer.y());
    if (pointer.y() < grid.CellRect(0, grid.TopRow()).Top) {
        RemoveMarker();
        if (host_.MemTable())
            host_.ScrollDataRowsTo(grid.TopRow() - 1);
        else if (link.ActiveRecord() >= 0)
            link.DataSet()->MoveBy(-(link.ActiveRecord() + 1));
        grid.UpdateWindow();
        return grid.TopRow();
    }
    if (pointer.y() >= grid.CellRect(0, lastShown).Bottom) {
        RemoveMarker();
        int target = 0;
        if (host_.MemTable()) {
            host_.ScrollDataRowsTo(grid.TopRow() + 1);
            grid.CalcDrawInfo(layout);
            target = std::min(layout.Vert.LastFullVisibleCell, lastDataRow);
        } else {
            link.DataSet()->MoveBy(link.RecordCount() - link.ActiveRecord());
            target = host_.ReadableRowCount() - 1 + titleOffset;
        }
        grid.UpdateWindow();
        return target;
    }
    return cell.Y >= titleOffset && cell.Y <= lastDataRow ? cell.Y : move_.TargetRow;
}

// A place the move is refused at keeps the marker where it was.
void TDBGridRecordMover::Track(QPoint pointer) {
    if (!Moving() || host_.ReadableRowCount() == 0)
        return;
    const int target = FollowPointer(pointer);
    int level = -1;
    const int markerX = host_.DropPosition(target, pointer, level);
    if (move_.Shown && target == move_.TargetRow && markerX == move_.MarkerX &&
        level == move_.TargetLevel)
        return;
    if (!host_.MoveSelectedRecordsTo(target - host_.TitleOffset(), level, true)) {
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
    host_.StopTimer();
    RemoveMarker();
    host_.SetTrackingMode(tmNone);
    int origin = move_.StartRow;
    int destination = move_.TargetRow;
    if (!accept || !host_.EndRowDrag(origin, destination, QPoint()))
        return;
    if (move_.TargetRow == move_.StartRow && move_.TargetLevel == move_.StartLevel)
        return;
    host_.MoveSelectedRecordsTo(move_.TargetRow - host_.TitleOffset(), move_.TargetLevel, false);
}

bool TDBGridRecordMover::MoveSelectedRecordsTo(int toDataRow, int treeLevel, bool checkOnly) {
    QList<db::TBookmark> bookmarks;
    const TBookmarkListX& selected = host_.SelectedRows();
    for (int i = 0; i < selected.BookmarkCount(); ++i)
        bookmarks.append(selected.ItemAt(i));
    if (bookmarks.isEmpty())
        bookmarks.append(move_.StartBookmark);
    return host_.MoveRecords(bookmarks, toDataRow, checkOnly, treeLevel);
}

} // namespace kx
