#pragma once
// A window's work may handle events as it goes (a busy window, a long
// read's wait, a modal dialog), and an event handled meanwhile may close the
// window. Qt runs a deletion asked for deeper down in such a nested event
// loop, which would free the window under the work still using it: while a
// hold is on a window, its deletion waits until the last hold ends.

#include <QPointer>

class QObject;

namespace kx {

class TDeletionHold {
public:
    // Holds nothing when given nothing.
    explicit TDeletionHold(QObject* object);
    ~TDeletionHold();
    TDeletionHold(const TDeletionHold&) = delete;
    TDeletionHold& operator=(const TDeletionHold&) = delete;

private:
    QPointer<QObject> object_;
};

// Deletes the object from the event loop, at once when no hold is on it,
// otherwise once the last hold ends.
void DeleteLaterWhenFree(QObject* object);

// A hold is on the object.
bool DeletionHeld(const QObject* object);

} // namespace kx
