#include "core/runaside.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace kx {
namespace {

using namespace std::chrono_literals;

// A gate the work waits at until the caller opens it; should the caller
// never do so, the work goes on after a while and the test fails.
class Gate {
public:
    void Open() {
        const std::lock_guard lock(mutex_);
        open_ = true;
        opened_.notify_all();
    }
    // True when opened rather than given up on.
    bool Pass() {
        std::unique_lock lock(mutex_);
        return opened_.wait_for(lock, 30s, [this] { return open_; });
    }

private:
    std::mutex mutex_;
    std::condition_variable opened_;
    bool open_ = false;
};

// The work ends only once the caller has handled its events meanwhile.
TEST(RunAside, TheWorkRunsOnAnotherThreadWhileTheCallerHandlesItsEvents) {
    std::atomic<bool> working = false;
    Gate handled;
    int handledWhileWorking = 0;
    std::thread::id worker;
    const int result = RunAside(
        [&] {
            worker = std::this_thread::get_id();
            working = true;
            const bool passed = handled.Pass();
            working = false;
            return passed ? 42 : 0;
        },
        [&] {
            if (!working)
                return;
            ++handledWhileWorking;
            handled.Open();
        });
    EXPECT_EQ(result, 42);
    EXPECT_NE(worker, std::this_thread::get_id());
    EXPECT_GE(handledWhileWorking, 1);
}

TEST(RunAside, TheWorksExceptionReachesTheCaller) {
    EXPECT_THROW(RunAside([]() -> int { throw std::runtime_error("disk gone"); }, {}),
                 std::runtime_error);
}

// What the work uses lives on the caller's stack: an exception from the
// event handling leaves only once the work is over.
TEST(RunAside, AFailureWhileWaitingWaitsForTheWorkFirst) {
    std::atomic<bool> done = false;
    Gate failed;
    EXPECT_THROW(RunAside([&] { done = failed.Pass(); },
                          [&] {
                              failed.Open();
                              throw std::logic_error("handler failed");
                          }),
                 std::logic_error);
    EXPECT_TRUE(done);
}

} // namespace
} // namespace kx
