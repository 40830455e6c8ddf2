/*
 * Fits the employee slot table into the shared slot dialog: SlotStart hands the base form the slot
 * number, column, caption and input mode, and SlotStored copies what OK stored back into the
 * public fields.
 */
#include "staff/slots/selectemployeefieldform.h"

#include "staff/slots/employeefields.h"

namespace kx::staff {

TSelectEmployeeFieldForm::TSelectEmployeeFieldForm(QWidget* parent)
    : TFieldSlotForm(EmployeeFieldSlots(), parent) {
    setObjectName(QStringLiteral("SelectEmployeeFieldForm"));
}

TFieldSlotForm::TSlotStart TSelectEmployeeFieldForm::SlotStart() const {
    return {FieldOrder, FieldName, FieldDisplayName, FieldFindType};
}

// FieldOrder is not written back; it keeps the slot number the opener set.
void TSelectEmployeeFieldForm::SlotStored(const fieldslots::TStoredSlot& stored) {
    FieldName = stored.FieldName;
    FieldDisplayName = stored.DisplayName;
    FieldType = stored.FieldType;
    FieldFindType = stored.FindType;
    FieldWidth = stored.FieldWidth;
    FieldDisplayWidth = stored.DisplayWidth;
}

} // namespace kx::staff

#include "moc_selectemployeefieldform.cpp"
