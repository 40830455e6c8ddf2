#include "core/deletionhold.h"

#include <QObject>
#include <QVariant>

namespace kx {
namespace {

// Kept on the object itself, so that holds taken by different callers and
// the deletion asked for by another see one count.
constexpr char kHolds[] = "kxDeletionHolds";
constexpr char kDeletionWaits[] = "kxDeletionWaits";

int Holds(const QObject& object) {
    return object.property(kHolds).toInt();
}

} // namespace

TDeletionHold::TDeletionHold(QObject* object) : object_(object) {
    if (object_)
        object_->setProperty(kHolds, Holds(*object_) + 1);
}

TDeletionHold::~TDeletionHold() {
    if (!object_)
        return;
    const int left = Holds(*object_) - 1;
    object_->setProperty(kHolds, left > 0 ? QVariant(left) : QVariant());
    if (left > 0 || !object_->property(kDeletionWaits).toBool())
        return;
    object_->setProperty(kDeletionWaits, QVariant());
    object_->deleteLater();
}

void DeleteLaterWhenFree(QObject* object) {
    if (!object)
        return;
    if (DeletionHeld(object))
        object->setProperty(kDeletionWaits, true);
    else
        object->deleteLater();
}

bool DeletionHeld(const QObject* object) {
    return object && Holds(*object) > 0;
}

} // namespace kx
