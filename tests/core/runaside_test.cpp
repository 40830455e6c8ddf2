#include "core/runaside.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>

namespace kx {
namespace {

using namespace std::chrono_literals;

TEST(RunAside, TheWorkRunsOnAnotherThreadWhileTheCallerHandlesItsEvents) {
    std::atomic<bool> working = false;
    int handledWhileWorking = 0;
    std::thread::id worker;
    const int result = RunAside(
        [&] {
            worker = std::this_thread::get_id();
            working = true;
            std::this_thread::sleep_for(300ms);
            working = false;
            return 42;
        },
        [&] { handledWhileWorking += working ? 1 : 0; });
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
    EXPECT_THROW(RunAside(
                     [&] {
                         std::this_thread::sleep_for(200ms);
                         done = true;
                     },
                     [] { throw std::logic_error("handler failed"); }),
                 std::logic_error);
    EXPECT_TRUE(done);
}

} // namespace
} // namespace kx
