#include "frame/controls/dataaware/fieldeditlink.h"

#include "platform/db/datasets/dataset.h"
#include "platform/sys/exception.h"
#include "platform/ui/application.h"

#include <QMetaObject>
#include <QWidget>

#include <exception>

namespace kx {
namespace {

// A box whose value the field refused on leaving: the focus comes back to it
// and the reason is shown, once the focus change under way has finished.
void ReturnFocusAndReport(QWidget* control, std::exception_ptr error, bool& reportPending) {
    reportPending = true;
    QMetaObject::invokeMethod(
        control,
        [control, error, &reportPending] {
            reportPending = false;
            control->setFocus(Qt::OtherFocusReason);
            try {
                std::rethrow_exception(error);
            } catch (...) {
                ui::HandleCurrentException();
            }
        },
        Qt::QueuedConnection);
}

} // namespace

void TFieldEditLink::SetFieldName(const QString& name) {
    if (name == fieldName_)
        return;
    fieldName_ = name;
    UpdateField();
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
            // Leaving the box on the way to this write already refused the
            // text, and its report is on the way.
            if (reportPending_)
                Abort();
            throw;
        }
    }
    modified_ = false;
}

bool TFieldEditLink::UpdateOnExit(QWidget* control) {
    try {
        UpdateRecord();
        return true;
    } catch (...) {
        if (!reportPending_)
            ReturnFocusAndReport(control, std::current_exception(), reportPending_);
        return false;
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
