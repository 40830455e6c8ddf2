#pragma once
// Holds a long read at a look for a stop of the test's choosing: the tests'
// own definition of the read's checkpoint takes the place of the program's,
// which does nothing.

#include <atomic>
#include <functional>

namespace kx::test {

// Called on the reading thread at each look for a stop, with what the read
// looks at and the look's number in the read (from 1); it may hold the read
// there until the stop is asked for. It must not raise. Empty: nothing.
using TLongReadCheck = std::function<void(const std::atomic<bool>& stop, int checkpoint)>;
void SetLongReadCheck(TLongReadCheck check);

} // namespace kx::test
