#pragma once
// Long work beside the GUI thread: the work runs on a thread of its own
// while the GUI thread goes on handling its events, so that no window
// stands still while a file is copied, compressed or synced to the disk.
// The work must touch no window and no data set of the GUI thread.

#include <chrono>
#include <functional>
#include <future>
#include <type_traits>
#include <utility>

namespace kx {

// How long the waiting thread may go without handling its events.
inline constexpr std::chrono::milliseconds kMostWithoutEvents(10);

// Calls whileWaiting (when set) every few milliseconds until the work is
// done, then gives the work's result or raises its exception; work is a
// std::future or a std::shared_future.
template <typename Future>
decltype(auto) AwaitHandlingEvents(Future& work, const std::function<void()>& whileWaiting) {
    while (work.wait_for(kMostWithoutEvents) != std::future_status::ready) {
        if (whileWaiting)
            whileWaiting();
    }
    return work.get();
}

// Runs work on a thread of its own and awaits it as above. Should
// whileWaiting raise, the work is still waited for before the exception
// goes on, so that nothing it uses goes from under it.
template <typename Work>
std::invoke_result_t<Work> RunAside(Work&& work, const std::function<void()>& whileWaiting) {
    auto running = std::async(std::launch::async, std::forward<Work>(work));
    return AwaitHandlingEvents(running, whileWaiting);
}

} // namespace kx
