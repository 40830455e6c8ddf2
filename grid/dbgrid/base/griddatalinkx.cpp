/*
 * Keeps the grid's column-to-field map and passes the data set's notices on to the grid's host or
 * out as signals. Map entries hold field indexes, with -1 for a name not found, so positions stay
 * in step with columns. The editorChanged_ flag marks editor text not yet written. Notices that
 * reload the record clear it, and UpdateData writes it back once, guarded against re-entry.
 */
#include "grid/dbgrid/base/griddatalinkx.h"

#include "grid/base/invalidgridoperationx.h"
#include "platform/db/datasets/field.h"

#include <QScopeGuard>

#include <algorithm>

namespace kx {

bool TGridDataLinkX::AddMapping(const QString& fieldName) {
    if (MapCount() >= MaxMapCount)
        throw EInvalidGridOperationX(
            QStringLiteral("Grid requested to display more than 256 columns"));
    db::TDataSet* dataSet = DataSet();
    db::TField* field = nullptr;
    if (dataSet)
        field = byColumnNames_ ? dataSet->FindField(fieldName) : dataSet->FieldByName(fieldName);
    // A field that is not found still takes a slot, as -1, so later positions keep their columns.
    fieldIndexMap_.push_back(field ? field->Index() : -1);
    return true;
}

void TGridDataLinkX::ClearFieldMap() {
    fieldIndexMap_.clear();
    fieldIndexMap_.shrink_to_fit();
}

db::TField* TGridDataLinkX::MappedField(int position) const {
    if (position < 0 || position >= MapCount())
        return nullptr;
    const int index = fieldIndexMap_[static_cast<std::size_t>(position)];
    db::TDataSet* dataSet = DataSet();
    // The index is also checked against the current field count, so a map left from an older field
    // list gives null rather than a wrong field.
    if (index < 0 || !dataSet || index >= dataSet->FieldCount())
        return nullptr;
    return dataSet->Fields()[index];
}

bool TGridDataLinkX::UsesDefaultFields() const {
    const db::TDataSet* dataSet = DataSet();
    if (dataSet && !dataSet->DefaultFields())
        return false;
    if (!byColumnNames_)
        return true;
    return std::ranges::none_of(fieldIndexMap_, [](int index) { return index < 0; });
}

void TGridDataLinkX::Reset() {
    // Typed text is thrown away by reloading the record into the editor; only when the editor is
    // clean does the data set cancel its edit.
    if (editorChanged_) {
        RecordChanged(nullptr);
        return;
    }
    if (db::TDataSet* dataSet = DataSet())
        dataSet->Cancel();
}

void TGridDataLinkX::ActiveChanged() {
    host_.LinkActive(Active());
    editorChanged_ = false;
}

void TGridDataLinkX::DataEvent(db::TDataEvent event, db::TField* field) {
    db::TDataLink::DataEvent(event, field);
    if (event == db::deFieldListChange)
        emit FieldsRemade();
}

void TGridDataLinkX::DataSetChanged() {
    host_.LinkDataSetChanged();
    editorChanged_ = false;
}

void TGridDataLinkX::DataSetScrolled(int distance) {
    host_.DataSetScrolled(distance);
}

void TGridDataLinkX::LayoutChanged() {
    emit LayoutReported();
    db::TDataLink::LayoutChanged();
}

void TGridDataLinkX::FocusControl(db::TField* field) {
    if (field)
        host_.FocusField(field);
}

void TGridDataLinkX::EditingChanged() {
    emit EditingSwitched();
}

void TGridDataLinkX::RecordChanged(db::TField* field) {
    host_.RecordChanged(field);
    editorChanged_ = false;
}

void TGridDataLinkX::UpdateData() {
    if (inWriteBack_)
        return;
    inWriteBack_ = true;
    // Both flags are cleared even when the host's write throws.
    const auto release = qScopeGuard([this] {
        inWriteBack_ = false;
        editorChanged_ = false;
    });
    if (editorChanged_)
        host_.UpdateData();
}

} // namespace kx
