/*
 * Carries a data set's notices to the controls that show it. SetDataSet registers the source with
 * the data set, which then calls DataEvent; the source passes each notice to its links first and
 * then to its own handlers. UpdateState works out the effective state (inactive while disabled or
 * without a data set) and tells links and OnStateChange only when it changes. Links join and leave
 * through AddLink and RemoveLink, and the destructor detaches every link still joined.
 */
#include "platform/db/datasets/datasource.h"

#include "platform/db/datasets/datalink.h"
#include "platform/sys/finally.h"

namespace kx::db {

TDataSource::TDataSource(QObject* owner) : QObject(owner) {}

TDataSource::~TDataSource() {
    // The links' controls hear that their data went; a failure of theirs is
    // told later, as no exception may leave a destructor.
    for (TDataLink* link : QList<TDataLink*>(links_)) {
        // Cleared before the link's UpdateState runs, so the link finds itself without a source.
        link->dataSource_ = nullptr;
        sys::RunTellingLater([link] { link->UpdateState(); });
    }
    if (dataSet_)
        dataSet_->RemoveDataSource(this);
}

void TDataSource::SetDataSet(TDataSet* dataSet) {
    if (dataSet == dataSet_)
        return;
    if (dataSet_) {
        dataSet_->RemoveDataSource(this);
        dataSet_ = nullptr;
        // Reported with no data set attached, so links see the state fall to inactive before the
        // new data set's state arrives.
        UpdateState();
    }
    dataSet_ = dataSet;
    if (dataSet_)
        dataSet_->AddDataSource(this);
    UpdateState();
}

// No early return here: UpdateState itself sends nothing when the effective state stays the same.
void TDataSource::SetEnabled(bool enabled) {
    enabled_ = enabled;
    UpdateState();
}

void TDataSource::Edit() {
    if (autoEdit_ && state_ == dsBrowse && dataSet_)
        dataSet_->Edit();
}

void TDataSource::UpdateState() {
    // For example, disabled with a data set in browse state gives dsInactive; enabled with no data
    // set also gives dsInactive.
    const TDataSetState state = enabled_ && dataSet_ ? dataSet_->State() : dsInactive;
    if (state == state_)
        return;
    state_ = state;
    for (TDataLink* link : QList<TDataLink*>(links_))
        link->UpdateState();
    if (OnStateChange)
        OnStateChange(this);
}

void TDataSource::DataEvent(TDataEvent event, TField* field) {
    if (event == deUpdateState) {
        UpdateState();
        return;
    }
    // An inactive source drops every notice except a field-list change; state updates were handled
    // above.
    if (state_ == dsInactive && event != deFieldListChange)
        return;
    // A const copy: a link may leave on the way, and a shared list costs no
    // allocation per event.
    const QList<TDataLink*> links = links_;
    for (TDataLink* link : links)
        link->DataEvent(event, field);
    // The source's own handlers run after all links. Only a field change passes its field; record,
    // data-set, scroll and layout changes pass none.
    switch (event) {
    case deFieldChange:
        if (OnDataChange)
            OnDataChange(this, field);
        break;
    case deRecordChange:
    case deDataSetChange:
    case deDataSetScroll:
    case deLayoutChange:
        if (OnDataChange)
            OnDataChange(this, nullptr);
        break;
    case deUpdateRecord:
        if (OnUpdateData)
            OnUpdateData(this);
        break;
    default:
        break;
    }
}

void TDataSource::AddLink(TDataLink* link) {
    // A link added twice is kept once.
    if (!links_.contains(link))
        links_.append(link);
}

void TDataSource::RemoveLink(TDataLink* link) {
    links_.removeOne(link);
}

} // namespace kx::db

#include "moc_datasource.cpp"
