#include "tests/support/childline.h"

#include <cerrno>
#include <cstdlib>

#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kx::test {
namespace {

int MostAnswerWaitMs() {
    const char* given = std::getenv(kMostAnswerWaitVariable);
    return given ? std::atoi(given) : int(std::chrono::milliseconds(kMostAnswerWait).count());
}

} // namespace

TChildLine::TChildLine(const std::function<void(TChildLine&)>& child) {
    int ends[2] = {-1, -1};
    // A socket rather than a pipe: a send to a child that died fails instead
    // of raising SIGPIPE in the test.
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
        return;
    pid_ = fork();
    if (pid_ == 0) {
        inChild_ = true;
        close(ends[0]);
        end_ = ends[1];
        child(*this);
        _exit(0);
    }
    // Each side keeps only its own end: once the other side's process is
    // gone, nothing else holds the line open and a wait on it ends.
    close(ends[1]);
    if (pid_ < 0) {
        close(ends[0]);
        return;
    }
    end_ = ends[0];
}

bool TChildLine::Send(char byte) {
    return end_ >= 0 && send(end_, &byte, 1, MSG_NOSIGNAL) == 1;
}

std::optional<char> TChildLine::Receive() {
    if (end_ < 0)
        return std::nullopt;
    pollfd wait{end_, POLLIN, 0};
    const int limit = inChild_ ? -1 : MostAnswerWaitMs();
    int ready = 0;
    do
        ready = poll(&wait, 1, limit);
    while (ready < 0 && errno == EINTR);
    char byte = 0;
    if (ready == 1 && recv(end_, &byte, 1, 0) == 1)
        return byte;
    // A child that said nothing in time would answer late, out of step with
    // the next word: it is ended with the line.
    if (!inChild_)
        Kill();
    return std::nullopt;
}

void TChildLine::Kill() {
    if (pid_ > 0 && !inChild_) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    pid_ = -1;
    if (end_ >= 0)
        close(end_);
    end_ = -1;
}

} // namespace kx::test
