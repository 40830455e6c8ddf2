#include "frame/controls/dataaware/fieldeditlink.h"

#include "core/inputcontrol.h"
#include "platform/db/datasets/dataset.h"

#include <QComboBox>
#include <QLineEdit>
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
// its box with the text selected, to type it anew, while the reason goes on
// to be shown. A box holding a slip it kept has the cursor put behind the
// text instead, where one Backspace mends it.
void TFieldEditLink::ReturnToControl() const {
    if (!control_)
        return;
    control_->setFocus(Qt::OtherFocusReason);
    const auto* input = dynamic_cast<const TInputControl*>(control_.data());
    if (auto* line = qobject_cast<QLineEdit*>(control_); line && input && input->HoldsTypedSlip())
        line->end(false);
    else if (line)
        line->selectAll();
    else if (auto* combo = qobject_cast<QComboBox*>(control_); combo && combo->lineEdit())
        combo->lineEdit()->selectAll();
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
