/*
 * Keeps a control's link in step with a data set reached through a data source. SetDataSource
 * registers the link with the source, UpdateState derives the active and editing flags from the
 * source's state, and DataEvent turns each notice into the virtual hooks a subclass overrides. The
 * link follows a window of bufferCount_ records starting at firstRecord_, which FollowCurrent
 * moves so the data set's current index stays inside it. ActiveRecord, SetActiveRecord and
 * RecordCount convert between window rows and the data set's buffer indexes, and updating_ keeps
 * the record changes UpdateData causes from coming back as RecordChanged.
 */
#include "platform/db/datasets/datalink.h"

#include "platform/db/datasets/datasource.h"

#include <algorithm>

namespace kx::db {

TDataLink::~TDataLink() {
    // Unregisters so the source keeps no pointer to a destroyed link.
    if (dataSource_)
        dataSource_->RemoveLink(this);
}

void TDataLink::SetDataSource(TDataSource* source) {
    // Setting the same source again neither re-registers nor re-derives the state.
    if (source == dataSource_)
        return;
    if (dataSource_)
        dataSource_->RemoveLink(this);
    dataSource_ = source;
    if (dataSource_)
        dataSource_->AddLink(this);
    // Active and editing follow the new source's state, and become false when the source is null.
    UpdateState();
}

TDataSet* TDataLink::DataSet() const {
    return dataSource_ ? dataSource_->DataSet() : nullptr;
}

void TDataLink::SetReadOnly(bool readOnly) {
    readOnly_ = readOnly;
    UpdateState();
}

bool TDataLink::Edit() {
    // A read-only or unlinked link asks nothing. The result is editing_ as UpdateState last set
    // it, so it is true only if the state change reached this link.
    if (!readOnly_ && dataSource_)
        dataSource_->Edit();
    return editing_;
}

void TDataLink::UpdateRecord() {
    // While set, DataEvent drops the field and record changes that UpdateData itself causes. It is
    // cleared on both paths and the exception is rethrown.
    updating_ = true;
    try {
        UpdateData();
    } catch (...) {
        updating_ = false;
        throw;
    }
    updating_ = false;
}

void TDataLink::SetBufferCount(int count) {
    // A window holds at least one row, so SetBufferCount(0) gives 1; FollowCurrent then refits the
    // window to the new size.
    bufferCount_ = std::max(1, count);
    FollowCurrent();
}

int TDataLink::ActiveRecord() const {
    const TDataSet* dataSet = DataSet();
    // Window-relative: data set record 7 with firstRecord_ 5 gives row 2.
    return active_ && dataSet ? dataSet->ActiveRecord() - firstRecord_ : 0;
}

void TDataLink::SetActiveRecord(int row) {
    if (TDataSet* dataSet = DataSet(); active_ && dataSet)
        dataSet->SetActiveRecord(firstRecord_ + row);
}

int TDataLink::RecordCount() const {
    const TDataSet* dataSet = DataSet();
    if (!active_ || !dataSet)
        return 0;
    // With 12 buffered records, firstRecord_ 10 and bufferCount_ 5, this gives 2.
    return std::clamp(dataSet->BufferRecordCount() - firstRecord_, 0, bufferCount_);
}

int TDataLink::MoveBy(int distance) {
    TDataSet* dataSet = DataSet();
    return active_ && dataSet ? dataSet->MoveBy(distance) : 0;
}

void TDataLink::DataSetScrolled(int) {
    DataSetChanged();
}

void TDataLink::DataEvent(TDataEvent event, TField* field) {
    switch (event) {
    case deFieldChange:
    case deRecordChange:
        if (!updating_)
            RecordChanged(field);
        break;
    case deDataSetChange:
        FollowCurrent();
        DataSetChanged();
        break;
    case deDataSetScroll:
        // The scroll hook hears how many rows the window moved, not how far the data set moved.
        DataSetScrolled(FollowCurrent());
        break;
    case deLayoutChange:
        FollowCurrent();
        LayoutChanged();
        break;
    case deUpdateRecord:
        UpdateRecord();
        break;
    case deCheckBrowseMode:
        CheckBrowseMode();
        break;
    case deFieldListChange:
        FieldListChanged();
        break;
    case deFocusControl:
        FocusControl(field);
        break;
    default:
        break;
    }
}

void TDataLink::UpdateState() {
    const bool active = dataSource_ && dataSource_->State() != dsInactive;
    if (active != active_) {
        active_ = active;
        // A link that becomes active or inactive starts its window at the top.
        firstRecord_ = 0;
        FollowCurrent();
        ActiveChanged();
    }
    const TDataSetState state = active_ ? dataSource_->State() : dsInactive;
    SetEditing((state == dsEdit || state == dsInsert) && !readOnly_);
}

void TDataLink::SetEditing(bool editing) {
    if (editing == editing_)
        return;
    editing_ = editing;
    EditingChanged();
}

// Example: bufferCount_ 5, firstRecord_ 0, current 7 gives 7 - 5 + 1 = 3. With 20 buffered
// records, min(3, 15) leaves 3, and the result is 3 rows moved.
int TDataLink::FollowCurrent() {
    const TDataSet* dataSet = DataSet();
    if (!active_ || !dataSet)
        return 0;
    const int previous = firstRecord_;
    const int current = dataSet->CurrentIndex();
    if (current < firstRecord_)
        firstRecord_ = current;
    else if (current >= firstRecord_ + bufferCount_)
        firstRecord_ = current - bufferCount_ + 1;
    // Keeps the window inside the buffer. When the buffer holds fewer records than the window, the
    // window starts at 0.
    firstRecord_ = std::max(0, std::min(firstRecord_, dataSet->BufferRecordCount() - bufferCount_));
    return firstRecord_ - previous;
}

} // namespace kx::db
