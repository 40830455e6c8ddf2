/*
 * Keeps one process-wide offset in seconds, which MoveClockOn adds to atomically, ResetClock
 * clears and Now adds to the local time.
 */
#include "platform/sys/clock.h"

#include <atomic>

namespace kx::sys {
namespace {

std::atomic<qint64> movedOn = 0;

} // namespace

QDateTime Now() {
    return QDateTime::currentDateTime().addSecs(movedOn);
}

void MoveClockOn(qint64 seconds) {
    movedOn += seconds;
}

void ResetClock() {
    movedOn = 0;
}

} // namespace kx::sys
