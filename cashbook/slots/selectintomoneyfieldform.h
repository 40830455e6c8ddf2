#pragma once
// The slot dialog of the record layout: defines one of the 21 record slots
// (its caption, the record column it shows, how that column is entered and
// whether the records list may sort by it), or undefines it when the
// caption is cleared. The caller sets the slot's fields and the sort box,
// shows the dialog modally and, after OK, reads the slot back.

#include "frame/slots/fieldslotform.h"

namespace kx {

class TSelectIntoMoneyFieldForm : public TFieldSlotForm {
    Q_OBJECT
public:
    explicit TSelectIntoMoneyFieldForm(QWidget* parent = nullptr);

    QString SlotOrder;
    QString SlotFieldName;
    QString SlotDisplayName;
    QString SlotFindType;

protected:
    TSlotStart SlotStart() const override;
    void SlotStored(const fieldslots::TStoredSlot& stored) override;
};

} // namespace kx
