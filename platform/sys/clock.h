#pragma once
// The wall clock that stamps what the program makes with the time it was
// made, to the second. Tests move it on instead of waiting for the next
// second.

#include <QDateTime>

namespace kx::sys {

// The local time, moved on by what MoveClockOn added since ResetClock.
QDateTime Now();

void MoveClockOn(qint64 seconds);
// Now() is the system's own time again.
void ResetClock();

} // namespace kx::sys
