/*
 * Keeps two counters: updateCount_ for held updates and layoutLockCount_ for nested layout
 * updates. BeginLayoutUpdate raises both, and each end lowers both. The column collection's batch
 * update opens on the first lock and closes with the last, and the layout runs only at the
 * outermost end. A layout that cannot run now is queued as one event to receiver_, marked by
 * deferredPending_.
 */
#include "grid/dbgrid/state/layoutlock.h"

#include "platform/ui/windowmessage.h"

#include <QCoreApplication>

namespace kx {

QEvent::Type TDBGridLayoutLock::DeferredLayoutEvent() {
    // The function-local static registers the event type once and returns it on every call after.
    static const QEvent::Type type =
        ui::RegisterWindowMessage(QStringLiteral("KXDBGridDeferLayout"));
    return type;
}

void TDBGridLayoutLock::EndLayout() {
    // The guard stops unmatched ends from taking the count below zero.
    if (updateCount_ > 0)
        --updateCount_;
}

void TDBGridLayoutLock::BeginLayoutUpdate() {
    BeginLayout();
    if (layoutLockCount_ == 0 && BeginColumnsUpdate)
        BeginColumnsUpdate();
    ++layoutLockCount_;
}

bool TDBGridLayoutLock::AcquireLayoutLock() {
    // This fails while anything holds either counter, even a bare BeginLayout.
    if (updateCount_ != 0 || layoutLockCount_ != 0)
        return false;
    BeginLayoutUpdate();
    return true;
}

void TDBGridLayoutLock::EndLayoutUpdate() {
    if (layoutLockCount_ <= 0)
        return;
    // The counters come down however the layout ends.
    struct TRelease {
        TDBGridLayoutLock& lock;
        // This destructor lowers the counters even if RunLayout throws. On the outermost end it
        // first closes the columns update.
        ~TRelease() {
            if (lock.layoutLockCount_ == 1 && lock.EndColumnsUpdate)
                lock.EndColumnsUpdate();
            --lock.layoutLockCount_;
            lock.EndLayout();
        }
    } release{*this};
    // The layout runs while both counters are still raised, so LayoutLocked reads true during it.
    if (layoutLockCount_ == 1 && RunLayout)
        RunLayout();
}

void TDBGridLayoutLock::DropLayoutUpdate() {
    if (layoutLockCount_ <= 0)
        return;
    if (layoutLockCount_ == 1 && EndColumnsUpdate)
        EndColumnsUpdate();
    --layoutLockCount_;
    EndLayout();
}

void TDBGridLayoutLock::LayoutChanged() {
    if (AcquireLayoutLock())
        EndLayoutUpdate();
}

void TDBGridLayoutLock::PostDeferredEvent() {
    // Only one event is queued at a time. Without a receiver nothing is queued.
    if (!receiver_ || deferredPending_)
        return;
    deferredPending_ = true;
    ui::PostWindowMessage(receiver_, DeferredLayoutEvent(), 0);
}

void TDBGridLayoutLock::PostDeferredLayout() {
    PostDeferredEvent();
    DropLayoutUpdate();
    EndLayout();
}

void TDBGridLayoutLock::DeferredLayoutArrived() {
    // A cancelled deferral clears the flag, so a queued event that still arrives does nothing.
    if (!deferredPending_)
        return; // the layout already ran
    deferredPending_ = false;
    if (AcquireLayoutLock())
        EndLayoutUpdate();
    else
        // Someone else holds the counters: they stay theirs, and the layout
        // waits for the next turn.
        PostDeferredEvent();
}

void TDBGridLayoutLock::CancelDeferredLayout() {
    if (!deferredPending_)
        return;
    deferredPending_ = false;
    if (receiver_)
        QCoreApplication::removePostedEvents(receiver_, DeferredLayoutEvent());
}

} // namespace kx
