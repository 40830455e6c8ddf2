// The grid's side of a data set that keeps a record cursor of its own:
// whether it has one, and reading a row's record in both modes; the rows,
// scrolling and tree nodes are the record cursor's (input/dbgridrecordcursor.h).

#include "grid/base/inplaceedit.h"
#include "grid/data/memtablex.h"
#include "grid/dbgrid/columns/columnx.h"
#include "grid/dbgrid/customdbgridx.h"
#include "grid/dbgrid/input/dbgridrecordcursor.h"
#include "platform/db/datasets/dataset.h"
#include "platform/ui/application.h"

#include <QKeyEvent>
#include <QScopeGuard>

#include <algorithm>

namespace kx {

// ---- The interface and row access ----------------------------------------

// A data set that is not open offers the grid nothing: the reference is
// dropped with the link, so it never outlives the data set.
void TCustomDBGridX::CheckDatasetCursor() {
    db::TDataSet* dataSet = dataLink_->DataSet();
    IMemTableX* found = !destroying_ && dataLink_->Active() && dataSet
                            ? dynamic_cast<IMemTableX*>(dataSet)
                            : nullptr;
    if (found == memTable_)
        return;
    memTable_ = found;
    if (memTable_)
        dataLink_->SetBufferCount(1);
    LayoutChanged();
}

bool TCustomDBGridX::HasDatasetCursor() const {
    return memTable_ != nullptr;
}

bool TCustomDBGridX::TreeViewShown() const {
    return memTable_ && memTable_->TreeViewMode();
}

int TCustomDBGridX::ReadableRowCount() const {
    if (!dataLink_->Active())
        return 0;
    return memTable_ ? memTable_->ViewRecordCount() : dataLink_->RecordCount();
}

int TCustomDBGridX::BeginReadRow(int dataRow) const {
    if (memTable_) {
        memTable_->BeginReadRecord(dataRow);
        return 0;
    }
    const int saved = dataLink_->ActiveRecord();
    dataLink_->SetActiveRecord(dataRow);
    return saved;
}

void TCustomDBGridX::EndReadRow(int saved) const {
    if (memTable_)
        memTable_->EndReadRecord();
    else
        dataLink_->SetActiveRecord(saved);
}

// ---- The record cursor's rows --------------------------------------------

void TCustomDBGridX::ScrollDataRowsTo(int topRow) {
    recordCursor_->ScrollDataRowsTo(topRow);
}

int TCustomDBGridX::TreeIndent() const {
    return recordCursor_->TreeIndent();
}

void TCustomDBGridX::keyPressEvent(QKeyEvent* event) {
    if (!recordCursor_->NodeKey(event))
        TCustomGridX::keyPressEvent(event);
}

} // namespace kx
