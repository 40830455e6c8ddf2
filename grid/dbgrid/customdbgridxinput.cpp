// The data-aware grid's input surface, answered by its input collaborators.

#include "grid/dbgrid/customdbgridx.h"

#include "grid/data/memtablex.h"
#include "grid/dbgrid/base/griddatalinkx.h"
#include "grid/dbgrid/input/dbgridautoscroll.h"
#include "grid/dbgrid/input/dbgridincsearch.h"
#include "grid/dbgrid/input/dbgridinputstate.h"
#include "grid/dbgrid/input/dbgridrecordmover.h"
#include "grid/dbgrid/input/recordmoving.h"

namespace kx {

// ---- Incremental search ----------------------------------------------------

bool TCustomDBGridX::IncSearchActive() const {
    return incSearch_->Active();
}

const QString& TCustomDBGridX::IncSearchText() const {
    return incSearch_->Text();
}

bool TCustomDBGridX::IncSearchTimerRunning() const {
    return incSearch_->TimerRunning();
}

void TCustomDBGridX::IncSearchAddText(const QString& text, int timeOut,
                                      TLocateTextDirection direction) {
    incSearch_->AddText(text, timeOut, direction);
}

void TCustomDBGridX::StopIncSearch() {
    incSearch_->Stop();
}

// ---- Auto-scroll -------------------------------------------------------------

void TCustomDBGridX::StartTimer(int interval) {
    autoScroll_->Start(interval);
}

void TCustomDBGridX::StopTimer() {
    autoScroll_->Stop();
}

bool TCustomDBGridX::TimerRunning() const {
    return autoScroll_->Running();
}

int TCustomDBGridX::TimerInterval() const {
    return autoScroll_->Interval();
}

void TCustomDBGridX::AutoScrollStep() {
    autoScroll_->Step();
}

// ---- Record moving ----------------------------------------------------------

bool TCustomDBGridX::StartRecordMoving(int x, int y, ui::TShiftState shift, bool checkOnly) {
    return recordMover_->Start(x, y, shift, checkOnly);
}

int TCustomDBGridX::MoveTargetRow() const {
    return recordMover_->TargetRow();
}

bool TCustomDBGridX::MoveMarkerShown() const {
    return recordMover_->MarkerShown();
}

bool TCustomDBGridX::MoveRecords(const QList<db::TBookmark>& bookmarks, int toDataRow,
                                 bool checkOnly, int treeLevel) {
    int recNo = 0;
    if (dataLink_->Active())
        recNo = memTable_ ? toDataRow + 1 : BufferRowRecNo(toDataRow);
    if (OnMoveRecords)
        return OnMoveRecords(this, bookmarks, recNo, treeLevel, checkOnly);
    return DefaultMoveRecords(bookmarks, recNo, checkOnly, treeLevel);
}

// The page shown stays: after the move the data set goes back to the
// first shown record and the current record keeps its place in the buffer.
bool TCustomDBGridX::DefaultMoveRecords(const QList<db::TBookmark>& bookmarks, int toRecNo,
                                        bool checkOnly, int treeLevel) {
    if (memTable_)
        return memTable_->MoveRecords(bookmarks, toRecNo, treeLevel, checkOnly);
    db::TDataSet* dataSet = dataLink_->DataSet();
    if (!dataLink_->DataSource() || !dataSet || !dataLink_->Active())
        return false;
    const int firstShown = BufferRowRecNo(0);
    const int distance = BufferMiddleDistance(dataLink_->ActiveRecord(), dataLink_->RecordCount());
    const bool moved = GridDataService()->MoveRecords(this, bookmarks, toRecNo, checkOnly);
    if (moved && !checkOnly) {
        dataSet->SetRecNo(firstShown);
        dataSet->MoveBy(distance);
    }
    return moved;
}

} // namespace kx
