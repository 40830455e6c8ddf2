/*
 * Runs start on the far end of the line and answers '1' or '0', then answers each later request by
 * running then. Heard reads one answer.
 */
#include "tests/support/otherprocess.h"

namespace kx::test {

namespace {

char Answer(bool done) {
    return done ? '1' : '0';
}

} // namespace

TOtherProcess::TOtherProcess(const std::function<bool()>& start, const std::function<bool()>& then)
    : line_([&start, &then](TChildLine& line) {
          line.Send(Answer(start()));
          while (line.Receive())
              line.Send(Answer(then && then()));
      }) {
    started_ = Heard();
}

bool TOtherProcess::Then() {
    return line_.Send('t') && Heard();
}

bool TOtherProcess::Heard() {
    const std::optional<char> answer = line_.Receive();
    // A missing answer compares unequal to '1' and counts as no.
    return answer == '1';
}

} // namespace kx::test
