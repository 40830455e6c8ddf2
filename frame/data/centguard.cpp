#include "frame/data/centguard.h"

#include "core/moneytext.h"
#include "frame/controls/input/keyfilter.h"
#include "platform/db/datasets/field.h"
#include "platform/db/datasets/variants.h"
#include "platform/sys/amountreader.h"
#include "platform/sys/exception.h"

#include <utility>

namespace kx {
namespace {

bool HeldAlready(const db::TField& field) {
    const QVariant old = field.OldValue();
    return !db::VarIsNull(old) && old.toDouble() == field.AsFloat();
}

// The field's validation handler while it is guarded; recognised by its
// type when the field is guarded again.
struct TCentGuard {
    bool Active = true;
    db::TField::TFieldNotifyEvent Previous;

    void operator()(db::TField* field) const {
        if (Active && !field->IsNull() && !HeldAlready(*field)) {
            const QString refusal = BelowCentRefusal(field->DisplayLabel(), field->AsFloat());
            if (!refusal.isEmpty())
                throw EConvertError(refusal);
        }
        if (Previous)
            Previous(field);
    }
};

// The field's text handler while it is guarded: a typed amount is read by
// the amount reader, as an amount box reads it, and the field takes its
// cents; a text it refuses raises its reason by the field's caption.
struct TAmountText {
    bool Active = true;
    db::TField::TFieldSetTextEvent Previous;

    void operator()(db::TField* field, const QString& text) const {
        if (!Active) {
            if (Previous)
                Previous(field, text);
            else
                field->SetAsString(text);
            return;
        }
        const sys::AmountReading amount = sys::ReadAmount(text);
        if (amount.Refused)
            throw EConvertError(AmountRefusal(field->DisplayLabel(), amount));
        if (amount.Value)
            field->SetAsMoney(*amount.Value);
        else
            field->Clear();
    }
};

// Puts the guard's handler in the slot in front of the one found there, or
// switches the one already there.
template <class Guard, class Slot> void Install(Slot& slot, bool money) {
    if (auto* guard = slot.template target<Guard>()) {
        guard->Active = money;
        return;
    }
    if (money)
        slot = Guard{true, std::move(slot)};
}

} // namespace

void GuardCents(db::TField& field, bool money) {
    Install<TCentGuard>(field.OnValidate, money);
    Install<TAmountText>(field.OnSetText, money);
}

} // namespace kx
