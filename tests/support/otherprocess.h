#pragma once
// Another process on the same books: it does `start` and says whether it
// went, then `then` when asked, and keeps whatever it holds until it ends
// or is killed.

#include <functional>

#include <sys/types.h>

namespace kx::test {

class OtherProcess {
public:
    explicit OtherProcess(const std::function<bool()>& start,
                          const std::function<bool()>& then = {});
    ~OtherProcess() { Kill(); }
    OtherProcess(const OtherProcess&) = delete;
    OtherProcess& operator=(const OtherProcess&) = delete;

    bool Started() const { return started_; }
    pid_t Pid() const { return pid_; }
    bool Then();
    // As kill -9 or a crash ends it.
    void Kill();

private:
    void Answer(bool done);
    bool Heard();

    int toOther_[2] = {-1, -1};
    int toTest_[2] = {-1, -1};
    pid_t pid_ = -1;
    bool started_ = false;
};

} // namespace kx::test
