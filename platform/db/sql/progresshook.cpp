#include "platform/db/sql/progresshook.h"

#include <sqlite3.h>

#include <atomic>
#include <exception>
#include <thread>
#include <utility>

namespace kx::db {
namespace {

// Often enough for a smooth picture, rarely enough to cost nothing measurable.
constexpr int kStepsBetweenCalls = 10000;

ProgressHook& CurrentHook() {
    static ProgressHook hook;
    return hook;
}

// The thread that set the hook; only it ever calls or reads the hook.
std::atomic<std::thread::id>& HookThread() {
    static std::atomic<std::thread::id> thread;
    return thread;
}

bool OnHookThread() {
    return HookThread().load() == std::this_thread::get_id();
}

// Raised again by the thread whose statement stopped.
std::exception_ptr& HookFailure() {
    thread_local std::exception_ptr failure;
    return failure;
}

struct TDeadline {
    TStatementClock::time_point At;
    bool Passed = false;
};

TDeadline& Deadline() {
    thread_local TDeadline deadline;
    return deadline;
}

// No exception may unwind through SQLite: it is kept, and the statement is
// stopped so that its caller raises it.
int CallHook(void*) noexcept {
    TDeadline& deadline = Deadline();
    if (deadline.At != TStatementClock::time_point() && TStatementClock::now() >= deadline.At) {
        deadline.Passed = true;
        return 1;
    }
    if (!OnHookThread() || !CurrentHook())
        return 0;
    try {
        CurrentHook()();
        return 0;
    } catch (...) {
        HookFailure() = std::current_exception();
        return 1;
    }
}

} // namespace

ProgressHook SetProgressHook(ProgressHook hook) {
    HookThread() = std::this_thread::get_id();
    HookFailure() = nullptr;
    ProgressHook previous = std::move(CurrentHook());
    CurrentHook() = std::move(hook);
    return previous;
}

void AttachProgressHook(sqlite3* db) {
    sqlite3_progress_handler(db, kStepsBetweenCalls, CallHook, nullptr);
}

void CallProgressHook() {
    if (OnHookThread() && CurrentHook())
        CurrentHook()();
}

void SetStatementDeadline(TStatementClock::time_point deadline) {
    TDeadline& current = Deadline();
    current.At = deadline;
    if (deadline != TStatementClock::time_point())
        current.Passed = false;
}

bool TakeDeadlinePassed() {
    return std::exchange(Deadline().Passed, false);
}

void RethrowProgressHookFailure() {
    if (!OnHookThread())
        return;
    if (std::exception_ptr failure = std::exchange(HookFailure(), nullptr))
        std::rethrow_exception(failure);
}

} // namespace kx::db
