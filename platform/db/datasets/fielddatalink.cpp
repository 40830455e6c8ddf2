/*
 * Ties one control to one named field of the linked data set. The notices that TDataLink passes in
 * are turned into the four callbacks. UpdateField resolves field_ from fieldName_ again on
 * activation, on field-list and layout changes, and on renaming. modified_ marks a pending change
 * in the control until UpdateData hands it over or a record change drops it. fieldEditing_ caches
 * whether the field can be edited now, and OnEditingChange fires only when that flag flips.
 */
#include "platform/db/datasets/fielddatalink.h"

#include "platform/db/datasets/field.h"

namespace kx::db {

void TFieldDataLink::SetFieldName(const QString& name) {
    if (name == fieldName_)
        return;
    fieldName_ = name;
    // A new name resolves the field again at once.
    UpdateField();
}

bool TFieldDataLink::CanModify() const {
    return !ReadOnly() && field_ && field_->CanModify();
}

bool TFieldDataLink::Edit() {
    // No edit is tried when the field cannot be changed; the cached editing flag is returned
    // either way.
    if (CanModify())
        TDataLink::Edit();
    return fieldEditing_;
}

void TFieldDataLink::Reset() {
    RecordChanged(nullptr);
}

void TFieldDataLink::ActiveChanged() {
    UpdateField();
    if (OnActiveChange)
        OnActiveChange();
}

void TFieldDataLink::EditingChanged() {
    UpdateEditing();
}

void TFieldDataLink::FieldListChanged() {
    UpdateField();
}

void TFieldDataLink::LayoutChanged() {
    UpdateField();
}

void TFieldDataLink::RecordChanged(TField* field) {
    // A change to another field is ignored; no field means the whole record changed.
    if (field && field != field_)
        return;
    // Clearing the flag drops any pending change in the control in favour of the field's value.
    modified_ = false;
    if (OnDataChange)
        OnDataChange();
}

void TFieldDataLink::UpdateData() {
    // The control is asked for its value only when it reported a change.
    if (!modified_)
        return;
    if (OnUpdateData)
        OnUpdateData();
    modified_ = false;
}

// Field pointers die with the data set's default fields, so the link looks
// the field up again whenever the list may have changed.
void TFieldDataLink::UpdateField() {
    TDataSet* dataSet = DataSet();
    // No field while the link is inactive, has no data set or has an empty name.
    TField* field =
        Active() && dataSet && !fieldName_.isEmpty() ? dataSet->FindField(fieldName_) : nullptr;
    if (field != field_) {
        field_ = field;
        RecordChanged(nullptr);
    }
    UpdateEditing();
}

void TFieldDataLink::UpdateEditing() {
    // Editing requires both that the data set edits and that this field can be modified.
    const bool editing = TDataLink::Editing() && CanModify();
    if (editing == fieldEditing_)
        return;
    fieldEditing_ = editing;
    if (OnEditingChange)
        OnEditingChange();
}

} // namespace kx::db
