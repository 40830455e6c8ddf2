#pragma once
// Another process on the same books: it does `start` and says whether it
// went, then `then` when asked, and keeps whatever it holds until it ends
// or is killed. A process that dies or hangs before it answers counts as
// a step that did not go, within seconds.

#include "tests/support/childline.h"

#include <functional>

#include <sys/types.h>

namespace kx::test {

class TOtherProcess {
public:
    explicit TOtherProcess(const std::function<bool()>& start,
                           const std::function<bool()>& then = {});

    bool Started() const { return started_; }
    pid_t Pid() const { return line_.Pid(); }
    bool Then();
    // As kill -9 or a crash ends it.
    void Kill() { line_.Kill(); }

private:
    bool Heard();

    TChildLine line_;
    bool started_ = false;
};

} // namespace kx::test
