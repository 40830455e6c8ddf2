/*
 * Lets tests shorten how long connections wait for another's lock, through one process-wide atomic
 * that TShortLockWaits sets and clears.
 */
#include "tests/support/lockwaits.h"

#include "platform/db/database/connection.h"

#include <atomic>

namespace kx {
namespace {

// 0: the program's own wait.
std::atomic<std::chrono::milliseconds::rep> longestWait{0};

} // namespace

test::TShortLockWaits::TShortLockWaits(std::chrono::milliseconds longest) {
    longestWait = longest.count();
}

test::TShortLockWaits::~TShortLockWaits() {
    longestWait = 0;
}

std::chrono::milliseconds db::LongestLockWait() {
    const std::chrono::milliseconds::rep longest = longestWait.load();
    // Zero or less selects the program's own wait.
    return longest > 0 ? std::chrono::milliseconds(longest) : db::kLongestLockWait;
}

} // namespace kx
