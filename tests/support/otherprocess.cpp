#include "tests/support/otherprocess.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kx::test {

OtherProcess::OtherProcess(const std::function<bool()>& start, const std::function<bool()>& then) {
    if (pipe(toOther_) != 0 || pipe(toTest_) != 0)
        return;
    pid_ = fork();
    if (pid_ == 0) {
        Answer(start());
        char word = 0;
        while (read(toOther_[0], &word, 1) == 1)
            Answer(then && then());
        _exit(0);
    }
    started_ = Heard();
}

bool OtherProcess::Then() {
    return write(toOther_[1], "t", 1) == 1 && Heard();
}

void OtherProcess::Kill() {
    if (pid_ <= 0)
        return;
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
    for (const int end : {toOther_[0], toOther_[1], toTest_[0], toTest_[1]})
        close(end);
}

void OtherProcess::Answer(bool done) {
    const char answer = done ? '1' : '0';
    if (write(toTest_[1], &answer, 1) != 1)
        _exit(1);
}

bool OtherProcess::Heard() {
    char answer = 0;
    return read(toTest_[0], &answer, 1) == 1 && answer == '1';
}

} // namespace kx::test
