#include "frame/controls/dataaware/fieldeditlink.h"

#include "core/inputcontrol.h"
#include "platform/db/datasets/dataset.h"

#include <QScopeGuard>

namespace kx {

void TFieldEditLink::SetFieldName(const QString& name) {
    if (name == fieldName_)
        return;
    fieldName_ = name;
    UpdateField();
}

QString TFieldEditLink::CaptionOrLabel(const QString& caption) const {
    return caption.isEmpty() && field_ ? field_->DisplayLabel() : caption;
}

bool TFieldEditLink::CanModify() const {
    return !ReadOnly() && field_ && field_->CanModify();
}

bool TFieldEditLink::Edit() {
    if (CanModify())
        TDataLink::Edit();
    return Editing();
}

void TFieldEditLink::RecordChanged(db::TField* field) {
    if (field && field != field_)
        return;
    if (OnDataChange)
        OnDataChange();
    modified_ = false;
}

void TFieldEditLink::EditingChanged() {
    if (OnEditingChange)
        OnEditingChange();
}

void TFieldEditLink::UpdateData() {
    if (!modified_)
        return;
    if (field_ && OnUpdateData) {
        try {
            OnUpdateData();
        } catch (...) {
            if (!leaving_)
                ReturnToControl();
            throw;
        }
    }
    modified_ = false;
}

// The record's write stops at a refused text: the user is brought back to
// its box with the text as typed and the cursor behind it, where one
// Backspace mends a slip, while the reason goes on to be shown.
void TFieldEditLink::ReturnToControl() const {
    FocusRefusedControl(control_);
}

// Leaving a box says nothing of a refused text: the record's write does,
// once, where the user can see which box it names.
void TFieldEditLink::UpdateOnExit() {
    leaving_ = true;
    const auto left = qScopeGuard([this] { leaving_ = false; });
    try {
        UpdateRecord();
    } catch (...) {
        // The refused text stays pending in its box.
    }
}

TEditTypes TFieldEditLink::TypedAs(TEditTypes editType) const {
    if (editType != etString || !field_)
        return editType;
    switch (field_->DataType()) {
    case db::ftSmallint:
    case db::ftInteger:
    case db::ftWord:
    case db::ftLargeint:
    case db::ftAutoInc:
        return etInteger;
    case db::ftFloat:
    case db::ftCurrency:
    case db::ftBCD:
    case db::ftFMTBcd:
        return etFloat;
    case db::ftDate:
        return etDate;
    case db::ftTime:
    case db::ftDateTime:
        return etTime;
    default:
        return editType;
    }
}

void TFieldEditLink::UpdateField() {
    db::TDataSet* dataSet = DataSet();
    field_ =
        Active() && dataSet && !fieldName_.isEmpty() ? dataSet->FindField(fieldName_) : nullptr;
    RecordChanged(nullptr);
}

} // namespace kx
