#include "frame/data/centguard.h"

#include "core/moneytext.h"
#include "platform/db/datasets/field.h"
#include "platform/db/datasets/variants.h"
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

} // namespace

void GuardCents(db::TField& field, bool money) {
    if (auto* guard = field.OnValidate.target<TCentGuard>()) {
        guard->Active = money;
        return;
    }
    if (money)
        field.OnValidate = TCentGuard{true, std::move(field.OnValidate)};
}

} // namespace kx
