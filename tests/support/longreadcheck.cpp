#include "tests/support/longreadcheck.h"

#include "platform/db/database/longread.h"

#include <mutex>
#include <utility>

namespace kx {
namespace {

std::atomic<std::chrono::milliseconds::rep> readAfter{0};
std::mutex checkLock;
test::TLongReadCheck check;
// Each read has a thread of its own, so a thread's count is its read's.
thread_local int tCheckpoints = 0;

test::TLongReadCheck CurrentCheck() {
    const std::lock_guard lock(checkLock);
    return check;
}

} // namespace

void test::SetLongReadCheck(TLongReadCheck given) {
    const std::lock_guard lock(checkLock);
    check = std::move(given);
}

void test::SetLongReadAfter(std::chrono::milliseconds after) {
    readAfter = after.count();
}

std::chrono::milliseconds db::LongReadAfter() {
    return std::chrono::milliseconds(readAfter.load());
}

void db::LongReadCheckpoint(const std::atomic<bool>& stop) {
    ++tCheckpoints;
    if (const test::TLongReadCheck current = CurrentCheck())
        current(stop, tCheckpoints);
}

} // namespace kx
