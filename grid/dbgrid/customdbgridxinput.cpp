// The grid's side of a record move: the listener's or the data set's move
// of the dragged records.

#include "grid/dbgrid/inputlink.h"

#include "grid/data/memtablex.h"
#include "grid/dbgrid/base/griddatalinkx.h"
#include "grid/dbgrid/dbgriddataservice.h"
#include "grid/dbgrid/input/dbgridrecordcursor.h"
#include "grid/dbgrid/input/recordmoving.h"
#include "grid/dbgrid/state/dbgridstate.h"

namespace kx {

bool TCustomDBGridX::TInputLink::MoveRecords(const QList<db::TBookmark>& bookmarks, int toDataRow,
                                             bool checkOnly, int treeLevel) {
    const TDBGridRecordCursor& cursor = *grid_.recordCursor_;
    int recNo = 0;
    if (grid_.dataLink_->Active())
        recNo = grid_.state_->HasDatasetCursor() ? toDataRow + 1 : cursor.BufferRowRecNo(toDataRow);
    if (grid_.OnMoveRecords)
        return grid_.OnMoveRecords(&grid_, bookmarks, recNo, treeLevel, checkOnly);
    return DefaultMoveRecords(bookmarks, recNo, checkOnly, treeLevel);
}

// The page shown stays: after the move the data set goes back to the
// first shown record and the current record keeps its place in the buffer.
bool TCustomDBGridX::TInputLink::DefaultMoveRecords(const QList<db::TBookmark>& bookmarks,
                                                    int toRecNo, bool checkOnly, int treeLevel) {
    const TDBGridRecordCursor& cursor = *grid_.recordCursor_;
    if (IMemTableX* memTable = grid_.state_->MemTable())
        return memTable->MoveRecords(bookmarks, toRecNo, treeLevel, checkOnly);
    TGridDataLinkX& link = *grid_.dataLink_;
    db::TDataSet* dataSet = link.DataSet();
    if (!link.DataSource() || !dataSet || !link.Active())
        return false;
    const int firstShown = cursor.BufferRowRecNo(0);
    const int distance = BufferMiddleDistance(link.ActiveRecord(), link.RecordCount());
    const bool moved = GridDataService()->MoveRecords(&grid_, bookmarks, toRecNo, checkOnly);
    if (moved && !checkOnly) {
        dataSet->SetRecNo(firstShown);
        dataSet->MoveBy(distance);
    }
    return moved;
}

} // namespace kx
