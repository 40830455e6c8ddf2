/*
 * Checks TDBGridLayoutLock. It counts nested layout updates and runs the injected RunLayout once
 * when the outermost update ends, wrapping them in BeginColumnsUpdate and EndColumnsUpdate. It can
 * also defer a layout by posting one event to a receiver. The fixture counts layouts and column
 * updates through those callbacks and delivers queued events itself, so each test decides exactly
 * when a deferred layout arrives.
 */
#include "grid/dbgrid/state/layoutlock.h"

#include <QCoreApplication>
#include <QObject>

#include <gtest/gtest.h>

#include <stdexcept>

namespace kx {
namespace {

// Stands in for the grid window: hands the deferred-layout event on.
class TReceiver : public QObject {
public:
    explicit TReceiver(TDBGridLayoutLock& lock) : lock_(lock) {}
    bool event(QEvent* event) override {
        // Other events go on to QObject; only the deferred-layout type reaches the lock.
        if (event->type() != TDBGridLayoutLock::DeferredLayoutEvent())
            return QObject::event(event);
        lock_.DeferredLayoutArrived();
        return true;
    }

private:
    TDBGridLayoutLock& lock_;
};

class LayoutLockTest : public ::testing::Test {
protected:
    LayoutLockTest() : receiver_(lock_) {
        lock_.RunLayout = [this] { ++layouts_; };
        lock_.BeginColumnsUpdate = [this] { ++columnUpdates_; };
        lock_.EndColumnsUpdate = [this] { --columnUpdates_; };
        lock_.SetReceiver(&receiver_);
    }
    void DeliverQueued() {
        // sendPostedEvents delivers only this receiver's deferred-layout events, synchronously and
        // without an event loop.
        QCoreApplication::sendPostedEvents(&receiver_, TDBGridLayoutLock::DeferredLayoutEvent());
    }

    TDBGridLayoutLock lock_;
    // receiver_ takes lock_ in its constructor, so lock_ must be declared first to exist by then.
    TReceiver receiver_;
    int layouts_ = 0;
    int columnUpdates_ = 0;
};

TEST_F(LayoutLockTest, RequestsDuringAnUpdateLayOutOnceAtTheOutermostEnd) {
    // With no update held, a layout request runs at once.
    lock_.LayoutChanged();
    EXPECT_EQ(layouts_, 1);
    lock_.BeginLayoutUpdate();
    lock_.BeginLayoutUpdate();
    EXPECT_EQ(columnUpdates_, 1);
    lock_.LayoutChanged();
    lock_.LayoutChanged();
    // Two nested begins open one columns update. The requests in between only mark a layout as
    // due, and it runs at the second end.
    lock_.EndLayoutUpdate();
    EXPECT_EQ(layouts_, 1);
    lock_.EndLayoutUpdate();
    EXPECT_EQ(layouts_, 2);
    EXPECT_EQ(columnUpdates_, 0);
    EXPECT_FALSE(lock_.UpdateHeld());
    lock_.EndLayoutUpdate(); // nothing to end
    EXPECT_EQ(layouts_, 2);
}

TEST_F(LayoutLockTest, HeldUpdateRefusesTheLockAndDropLaysNothingOut) {
    // While BeginLayout holds an update, AcquireLayoutLock refuses and leaves the lock count at 0.
    lock_.BeginLayout();
    EXPECT_FALSE(lock_.AcquireLayoutLock());
    EXPECT_EQ(lock_.LayoutLockCount(), 0);
    lock_.LayoutChanged();
    lock_.EndLayout();
    lock_.EndLayout(); // never below 0
    EXPECT_EQ(layouts_, 0);
    ASSERT_TRUE(lock_.AcquireLayoutLock());
    // Dropping releases the acquired lock without running the layout.
    lock_.DropLayoutUpdate();
    EXPECT_EQ(layouts_, 0);
    EXPECT_EQ(lock_.LayoutLockCount(), 0);
    EXPECT_FALSE(lock_.UpdateHeld());
    EXPECT_EQ(columnUpdates_, 0);
}

TEST_F(LayoutLockTest, AFailedLayoutStillReleasesTheCounters) {
    lock_.RunLayout = [] { throw std::runtime_error("layout failed"); };
    ASSERT_TRUE(lock_.AcquireLayoutLock());
    // The exception from RunLayout passes out of EndLayoutUpdate. Even so, the lock count, the
    // held update and the columns update all return to zero.
    EXPECT_THROW(lock_.EndLayoutUpdate(), std::runtime_error);
    EXPECT_EQ(lock_.LayoutLockCount(), 0);
    EXPECT_FALSE(lock_.UpdateHeld());
    EXPECT_EQ(columnUpdates_, 0);
}

TEST_F(LayoutLockTest, DeferredLayoutsQueueOneEvent) {
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(lock_.AcquireLayoutLock());
        // A second post while one event is queued adds none, so one delivery lays out once and the
        // next finds nothing.
        lock_.PostDeferredLayout();
        EXPECT_FALSE(lock_.UpdateHeld());
    }
    EXPECT_TRUE(lock_.DeferredLayoutPending());
    DeliverQueued();
    EXPECT_EQ(layouts_, 1);
    EXPECT_FALSE(lock_.DeferredLayoutPending());
    DeliverQueued();
    EXPECT_EQ(layouts_, 1);
}

TEST_F(LayoutLockTest, DeferredLayoutWaitsForOthersWithoutTakingTheirCounters) {
    ASSERT_TRUE(lock_.AcquireLayoutLock());
    lock_.PostDeferredLayout();
    lock_.BeginLayout(); // someone else holds an update
    // The event arrives while BeginLayout holds, so it stays pending and leaves the other holder's
    // update in place. The delivery after EndLayout runs it.
    DeliverQueued();
    EXPECT_EQ(layouts_, 0);
    EXPECT_TRUE(lock_.UpdateHeld());
    EXPECT_TRUE(lock_.DeferredLayoutPending());
    lock_.EndLayout();
    DeliverQueued();
    EXPECT_EQ(layouts_, 1);
    EXPECT_FALSE(lock_.UpdateHeld());
}

TEST_F(LayoutLockTest, ALayoutThatRunsNowCancelsTheDeferredOne) {
    ASSERT_TRUE(lock_.AcquireLayoutLock());
    lock_.PostDeferredLayout();
    // Cancelling clears the pending flag, so the already queued event lays nothing out when
    // delivered.
    lock_.CancelDeferredLayout();
    EXPECT_FALSE(lock_.DeferredLayoutPending());
    DeliverQueued();
    EXPECT_EQ(layouts_, 0);
}

} // namespace
} // namespace kx
