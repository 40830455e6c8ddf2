/*
 * Hands the dialog's public strings to the base slot form as the starting slot, and copies a
 * stored slot's column, caption and find type back for the caller to read; SlotOrder keeps the
 * caller's slot number.
 */
#include "cashbook/slots/selectintomoneyfieldform.h"

#include "cashbook/slots/fieldkinds.h"

namespace kx {

TSelectIntoMoneyFieldForm::TSelectIntoMoneyFieldForm(QWidget* parent)
    : TFieldSlotForm(RecordFieldSlots(), parent) {}

TFieldSlotForm::TSlotStart TSelectIntoMoneyFieldForm::SlotStart() const {
    return {SlotOrder, SlotFieldName, SlotDisplayName, SlotFindType};
}

void TSelectIntoMoneyFieldForm::SlotStored(const fieldslots::TStoredSlot& stored) {
    SlotFieldName = stored.FieldName;
    SlotDisplayName = stored.DisplayName;
    SlotFindType = stored.FindType;
}

} // namespace kx

#include "moc_selectintomoneyfieldform.cpp"
