#pragma once
// Work that must be followed by a finishing step (controls enabled again, a
// layout ended) whose own work can fail: a scope guard would run that step in
// a destructor, where a failure ends the program. Here it runs in the open.
//
// And work that runs where no exception may leave and no window may open (a
// destructor closing its data, a paint): its failure is told to the user once
// the event loop comes back.

#include <exception>
#include <functional>
#include <utility>

namespace kx::sys {

// Runs work, then finish, also when work throws. A failure of work goes on
// after finish; a failure of finish goes on in its place.
template <typename Work, typename Finish> void RunThenFinish(Work&& work, Finish&& finish) {
    try {
        std::forward<Work>(work)();
    } catch (...) {
        finish();
        throw;
    }
    std::forward<Finish>(finish)();
}

// Who tells a failure kept for later: the program's exception handler, set by
// the application layer.
void SetLateTeller(std::function<void(const std::exception_ptr&)> teller);

// Keeps a failure and tells it when the event loop comes back. A failure of
// the same text that is waiting, or being told, is not told again: one
// refusal found by the totals and by the cells is one message.
void TellLater(const std::exception_ptr& failure);

// Runs work; its failure is told later instead of leaving.
template <typename Work> void RunTellingLater(Work&& work) noexcept {
    try {
        std::forward<Work>(work)();
    } catch (...) {
        TellLater(std::current_exception());
    }
}

} // namespace kx::sys
