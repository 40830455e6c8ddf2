#include "platform/db/database/longread.h"

#include "platform/sys/exception.h"

#include <QScopeGuard>

#include <exception>
#include <thread>
#include <utility>

namespace kx::db {
namespace {

// Long enough that a list of a few thousand rows never moves, short enough
// that the busy window still shows well within a fifth of a second.
constexpr std::chrono::milliseconds kDefaultLongReadAfter(60);

struct TWaitState {
    TLongReadWait Wait;
    std::thread::id Thread;
    bool Reading = false;
};

TWaitState& State() {
    static TWaitState state;
    return state;
}

} // namespace

void TLongRead::Cancel() {
    if (!cancelled_.exchange(true) && cancel_)
        cancel_();
}

TLongReadWait SetLongReadWait(TLongReadWait wait) {
    TWaitState& state = State();
    state.Thread = std::this_thread::get_id();
    return std::exchange(state.Wait, std::move(wait));
}

bool CanReadLong() {
    const TWaitState& state = State();
    return state.Wait && !state.Reading && state.Thread == std::this_thread::get_id();
}

void ReadLong(const std::function<void()>& work, const std::function<void()>& cancel) {
    TWaitState& state = State();
    state.Reading = true;
    const auto done = qScopeGuard([&state] { state.Reading = false; });
    TLongRead read(cancel);
    std::exception_ptr failure;
    std::thread reader([&] {
        try {
            work();
        } catch (...) {
            failure = std::current_exception();
        }
        read.finished_ = true;
        emit read.Done();
    });
    // The wait may fail; the work may not outlive what it reads into.
    const TLongReadWait wait = state.Wait;
    try {
        wait(read);
    } catch (...) {
        read.Cancel();
        reader.join();
        throw;
    }
    reader.join();
    if (failure && read.cancelled_)
        Abort();
    if (failure)
        std::rethrow_exception(failure);
}

// Weak, so that a test's own definition takes its place.
[[gnu::weak]] void LongReadCheckpoint(const std::atomic<bool>& /*stop*/) {}

[[gnu::weak]] std::chrono::milliseconds LongReadAfter() {
    return kDefaultLongReadAfter;
}

} // namespace kx::db

#include "moc_longread.cpp"
