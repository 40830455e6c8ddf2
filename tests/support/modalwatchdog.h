#pragma once
// A test answers its modal windows within moments, however loaded the
// machine; one still open after this long waits on an answer that never
// comes. The watchdog looks at the modal window on top from the
// application's event loop, which every modal window's wait runs: a window
// left open too long fails the running case and is closed, so that the case
// ends instead of holding the run until the test command's time runs out.
// The watchdog's own test gives its children a shorter limit through
// kUnansweredModalVariable (milliseconds), so that it need not wait as long.

#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <chrono>

namespace kx::test {

inline constexpr std::chrono::seconds kUnansweredModal(30);
inline constexpr char kUnansweredModalVariable[] = "KX_TEST_UNANSWERED_MODAL_MS";

class TModalWatchdog {
public:
    TModalWatchdog();

private:
    void Look();

    QTimer timer_;
    QPointer<QWidget> watched_;
    QElapsedTimer since_;
    std::chrono::milliseconds limit_;
};

} // namespace kx::test
