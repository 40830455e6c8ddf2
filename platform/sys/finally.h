#pragma once
// Work that must be followed by a finishing step (controls enabled again, a
// layout ended) whose own work can fail: a scope guard would run that step in
// a destructor, where a failure ends the program. Here it runs in the open.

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

} // namespace kx::sys
