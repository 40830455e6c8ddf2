// A deletion asked for inside work that handles events waits for the work:
// the nested event loop that would run it leaves the object alone until the
// last hold on it ends.

#include "core/deletionhold.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QObject>
#include <QPointer>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace kx {
namespace {

// Asks for the deletion from an event handled inside a nested event loop,
// as a close typed or posted meanwhile does, and lets that loop run on.
void DeleteInsideANestedLoop(QObject* object) {
    QEventLoop loop;
    QMetaObject::invokeMethod(
        &loop,
        [object, &loop] {
            DeleteLaterWhenFree(object);
            QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
    loop.exec();
}

TEST(DeletionHold, TheDeletionWaitsForTheLastHold) {
    const struct {
        const char* name;
        int holds;
    } cases[] = {{"no hold", 0}, {"one hold", 1}, {"holds nested", 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QPointer<QObject> object = new QObject;
        std::optional<TDeletionHold> outer;
        std::optional<TDeletionHold> inner;
        if (c.holds > 0)
            outer.emplace(object);
        if (c.holds > 1)
            inner.emplace(object);
        DeleteInsideANestedLoop(object);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(object.isNull(), c.holds == 0);
        EXPECT_EQ(DeletionHeld(object), c.holds > 0);
        inner.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(object.isNull(), c.holds == 0) << "after the inner hold";
        outer.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(object.isNull());
    }
}

// A hold on an object that nobody asked to delete leaves it as it was.
TEST(DeletionHold, AHoldAloneDeletesNothing) {
    auto object = std::make_unique<QObject>();
    { const TDeletionHold hold(object.get()); }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(DeletionHeld(object.get()));
    EXPECT_TRUE(object->dynamicPropertyNames().isEmpty());
}

} // namespace
} // namespace kx
