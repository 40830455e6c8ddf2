#pragma once
// Steers the long reads as a test needs: the tests' own definitions of the
// read's checkpoint and of the time a read is held before it moves take the
// place of the program's.

#include <atomic>
#include <chrono>
#include <functional>

namespace kx::test {

// Called on the reading thread at each look for a stop, with what the read
// looks at and the look's number in the read (from 1); it may hold the read
// there until the stop is asked for. It must not raise. Empty: nothing.
using TLongReadCheck = std::function<void(const std::atomic<bool>& stop, int checkpoint)>;
void SetLongReadCheck(TLongReadCheck check);

// How long a result is read where it was asked for before its reading moves
// to a thread of its own, in place of the program's time: 0 moves every read
// at once, a long time keeps them all in place.
void SetLongReadAfter(std::chrono::milliseconds after);

} // namespace kx::test
