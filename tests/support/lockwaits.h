#pragma once
// A test's own longest wait for another's lock, in place of the program's
// five seconds: a test whose other program holds the books to the end of the
// wait proves the same in a fraction of the time.

#include <chrono>

namespace kx::test {

// While it lives, every connection of this process waits at most this long
// for another's lock. A process forked before it keeps the program's wait.
class TShortLockWaits {
public:
    explicit TShortLockWaits(std::chrono::milliseconds longest = std::chrono::milliseconds(250));
    ~TShortLockWaits();
    TShortLockWaits(const TShortLockWaits&) = delete;
    TShortLockWaits& operator=(const TShortLockWaits&) = delete;
};

} // namespace kx::test
