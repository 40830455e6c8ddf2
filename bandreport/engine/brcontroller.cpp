/*
 * Builds a controller's tree of groups and sub-controllers and flattens it into print order.
 * CollectChildren clears the lists, then looks at the children of the owner's parent and of the
 * owner, keeping controller bands and groups whose master is the owner. Each sub-controller found
 * gets this controller's report and collects its own children recursively. CollectBandsInOrder
 * then nests them: header, group headers, PrintBefore sub-controllers, detail, the other
 * sub-controllers, group footers in reverse, footer.
 */
#include "bandreport/engine/brcontroller.h"

#include "bandreport/engine/bandrep.h"
#include "bandreport/engine/brprintable.h"

namespace kx {

TBRController::TBRController(QObject* owner) : owner_(owner) {}

void TBRController::RegisterAggregateExpr(TBRExpr* expression) {
    // Registering an expression twice keeps one entry, so it is notified once per record.
    if (!NotifyExprs.contains(expression))
        NotifyExprs.append(expression);
}

void TBRController::CollectChildren() {
    groups_.clear();
    preceding_.clear();
    following_.clear();
    if (!owner_)
        return;
    if (QObject* ownersOwner = owner_->parent())
        for (QObject* component : ownersOwner->children())
            ConsiderComponent(component);
    for (QObject* component : owner_->children())
        ConsiderComponent(component);
}

void TBRController::ConsiderComponent(QObject* component) {
    if (auto* band = qobject_cast<TBRControllerBand*>(component);
        band && band != owner_ && band->Master() == owner_) {
        TBRController& controller = band->BandController();
        controller.SetReport(report_);
        (controller.PrintBefore ? preceding_ : following_).append(&controller);
        controller.CollectChildren();
        return;
    }
    if (auto* group = qobject_cast<TBRGroup*>(component); group && group->Master() == owner_)
        groups_.append(group);
}

void TBRController::CollectBandsInOrder(QList<TBRCustomBand*>& list) const {
    const auto add = [&list](TBRCustomBand* band) {
        if (band)
            list.append(band);
    };
    add(header_);
    for (const QPointer<TBRGroup>& group : groups_)
        add(group);
    for (const QPointer<TBRController>& controller : preceding_)
        if (controller)
            controller->CollectBandsInOrder(list);
    add(detail_);
    for (const QPointer<TBRController>& controller : following_)
        if (controller)
            controller->CollectBandsInOrder(list);
    // Footers run in reverse, so groups A and B print headers A, B and then footers B, A.
    for (auto group = groups_.crbegin(); group != groups_.crend(); ++group)
        if (*group)
            add((*group)->FooterBand());
    add(footer_);
}

} // namespace kx
