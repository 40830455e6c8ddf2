/*
 * Collects a field's distinct texts lazily. ChangeFieldName, ChangeDataSet and the private link's
 * data events only set obsolete_; DistinctValues rescans the whole data set on its next call. The
 * link follows the internal data source, so a new data set reaches it through source_.
 */
#include "grid/data/datasetfieldvaluelistx.h"

#include "grid/base/drawingshims.h"
#include "platform/db/datasets/field.h"

#include <algorithm>

namespace kx {

namespace {

// Keeps the data set's controls disabled for a scope, also when it ends by
// an exception.
class TControlsDisabled {
public:
    explicit TControlsDisabled(db::TDataSet& dataSet) : dataSet_(dataSet) {
        dataSet_.DisableControls();
    }
    ~TControlsDisabled() { dataSet_.EnableControls(); }
    TControlsDisabled(const TControlsDisabled&) = delete;
    TControlsDisabled& operator=(const TControlsDisabled&) = delete;

private:
    db::TDataSet& dataSet_;
};

} // namespace

TDatasetFieldValueListX::TDatasetFieldValueListX() {
    // Data events on the source's data set mark the list obsolete.
    link_.OnDataEvent = [this](db::TDataEvent event, db::TField*) { DataLinkEvent(event); };
    link_.SetDataSource(&source_);
}

TDatasetFieldValueListX::~TDatasetFieldValueListX() {
    // The callback is cleared first so that detaching cannot call into an object being destroyed.
    link_.OnDataEvent = nullptr;
    link_.SetDataSource(nullptr);
    source_.SetDataSet(nullptr);
}

void TDatasetFieldValueListX::ChangeFieldName(const QString& fieldName) {
    if (fieldName == fieldName_)
        return;
    fieldName_ = fieldName;
    obsolete_ = true;
}

void TDatasetFieldValueListX::ChangeDataSet(db::TDataSet* dataSet) {
    if (dataSet == source_.DataSet())
        return;
    // The list is marked obsolete before the source switches.
    obsolete_ = true;
    source_.SetDataSet(dataSet);
}

const QStringList& TDatasetFieldValueListX::DistinctValues() {
    if (obsolete_)
        ReloadValues();
    return values_;
}

void TDatasetFieldValueListX::DataLinkEvent(db::TDataEvent event) {
    if (event == db::deDataSetChange || event == db::dePropertyChange ||
        event == db::deFieldListChange)
        obsolete_ = true;
}

void TDatasetFieldValueListX::AddValue(const QString& text) {
    // Sorted insert. With ["apple", "cherry"], "banana" lands at index 1. A text that
    // CompareTextLocale finds equal to the one at its place is not added.
    const auto place = std::lower_bound(
        values_.begin(), values_.end(), text,
        [](const QString& a, const QString& b) { return CompareTextLocale(a, b) < 0; });
    if (place == values_.end() || CompareTextLocale(*place, text) != 0)
        values_.insert(place, text);
}

void TDatasetFieldValueListX::ReloadValues() {
    // Cleared first, so a data set that cannot be read gives an empty list. obsolete_ stays set on
    // these early returns, so the next call tries again.
    values_.clear();
    db::TDataSet* dataSet = source_.DataSet();
    // A record being edited would be posted by the scan: the values wait
    // until the edit is over.
    if (!dataSet || !dataSet->Active() || dataSet->State() == db::dsEdit ||
        dataSet->State() == db::dsInsert)
        return;
    const db::TField* field = dataSet->FindField(fieldName_);
    if (!field)
        return;
    {
        // Controls stay disabled during the scan and come back even on an exception; an exception
        // also leaves obsolete_ set.
        TControlsDisabled disabled(*dataSet);
        // The user's current record stays where it was.
        const db::TBookmark current = dataSet->Bookmark();
        dataSet->First();
        while (!dataSet->Eof()) {
            AddValue(field->AsString());
            dataSet->Next();
        }
        // An empty bookmark is not gone back to.
        if (!current.isEmpty())
            dataSet->GotoBookmark(current);
    }
    obsolete_ = false;
}

} // namespace kx
