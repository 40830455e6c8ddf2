#pragma once
// A hook that every connection's statements call every few thousand engine
// steps, so that a busy window can keep its picture moving while the GUI
// thread waits for SQLite. The hook runs in the middle of a statement: it
// must neither use the database nor handle events. It belongs to the thread
// that set it: statements run on any other thread (a packing or a check run
// beside the GUI thread) never call it, since it paints windows.

#include <chrono>
#include <functional>

struct sqlite3;

namespace kx::db {

using ProgressHook = std::function<void()>;

// Makes hook the one the statements call (an empty hook: none) and returns the
// one it replaces.
ProgressHook SetProgressHook(ProgressHook hook);

// Lets the connection's statements call the hook; done once when it opens.
void AttachProgressHook(sqlite3* db);

// Calls the hook between steps of long work that runs no statement; its
// exception reaches the caller.
void CallProgressHook();

// A hook that raised an exception stopped its statement, which then failed as
// interrupted: this raises the hook's own exception instead, once.
void RethrowProgressHookFailure();

// A statement of this thread still running at the deadline stops as
// interrupted, so that its reading can go on elsewhere; the default time
// point sets none. TakeDeadlinePassed answers once whether a statement was
// stopped so since the last deadline was set.
using TStatementClock = std::chrono::steady_clock;
void SetStatementDeadline(TStatementClock::time_point deadline);
bool TakeDeadlinePassed();

} // namespace kx::db
