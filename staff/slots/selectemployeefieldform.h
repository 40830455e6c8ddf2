#pragma once
// The slot dialog of the employee field layout: the caption, the column
// (as one of 25 categories), the input mode and the sort flag of one field
// slot. OK stores the definition (or removes it when the caption is
// cleared) and closes with the stored values in the public fields; a
// refusal keeps the dialog open and the table unchanged.

#include "frame/slots/fieldslotform.h"

namespace kx::staff {

class TSelectEmployeeFieldForm : public TFieldSlotForm {
    Q_OBJECT
public:
    explicit TSelectEmployeeFieldForm(QWidget* parent = nullptr);

    // In: the slot's definition; out after OK: the stored one.
    QString FieldName;
    QString FieldDisplayName;
    QString FieldType;
    QString FieldFindType;
    QString FieldWidth;
    QString FieldDisplayWidth;
    // In: the slot number, "1" to "21".
    QString FieldOrder;

protected:
    TSlotStart SlotStart() const override;
    void SlotStored(const fieldslots::TStoredSlot& stored) override;
};

} // namespace kx::staff
