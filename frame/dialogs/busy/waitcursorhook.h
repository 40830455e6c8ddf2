#pragma once
// The wait cursor for statements that hold the GUI thread with no busy
// window open, such as the opening of a large list: the statements' hook
// shows it once the work has gone on for a tenth of a second without the
// thread handling an event, and it goes when the thread handles events
// again, that is when the work is done.

#include <chrono>

namespace kx {

// What the hook measures the work by: the steady clock where none is given.
using TWaitCursorClock = std::chrono::steady_clock::time_point (*)();

// Makes this the statements' hook; a busy window takes it over while it is
// open and gives it back when it closes.
void InstallWaitCursorHook(TWaitCursorClock clock = nullptr);

} // namespace kx
