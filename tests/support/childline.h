#pragma once
// A child process of the test and the line between the two: each side sends
// a byte and waits for the other's. The test's side gives up within
// kMostAnswerWait when the child has died or hangs, so that a case fails
// instead of waiting for an answer that never comes; the child's side waits
// as long as the test takes between its words, and ends with the test.
// The line's own test gives a shorter wait through kMostAnswerWaitVariable
// (milliseconds), so that a hanging child costs it less time.

#include <chrono>
#include <functional>
#include <optional>

#include <sys/types.h>

namespace kx::test {

inline constexpr std::chrono::seconds kMostAnswerWait(20);
inline constexpr char kMostAnswerWaitVariable[] = "KX_TEST_MOST_ANSWER_WAIT_MS";

class TChildLine {
public:
    // Forks a child that runs `child` with the line and then ends; Pid() is
    // not positive when no child could be made.
    explicit TChildLine(const std::function<void(TChildLine&)>& child);
    ~TChildLine() { Kill(); }
    TChildLine(const TChildLine&) = delete;
    TChildLine& operator=(const TChildLine&) = delete;

    pid_t Pid() const { return pid_; }
    // False when the other side is gone.
    bool Send(char byte);
    // The other side's next byte; nullopt once it is gone, and on the
    // test's side when none came within kMostAnswerWait.
    std::optional<char> Receive();
    // As kill -9 or a crash ends it.
    void Kill();

private:
    int end_ = -1;
    pid_t pid_ = -1;
    bool inChild_ = false;
};

} // namespace kx::test
