#include "frame/dialogs/busy/waitcursorhook.h"

#include "platform/db/sql/progresshook.h"
#include "platform/ui/screencursor.h"

#include <QApplication>
#include <QThread>
#include <QTimer>

#include <optional>

namespace kx {
namespace {

// Well inside the fifth of a second after which a still window looks dead.
constexpr std::chrono::milliseconds kShowAfter(100);

struct TWaitState {
    TWaitCursorClock clock = nullptr;
    // Since the first call of the hook after the thread last handled events.
    std::optional<std::chrono::steady_clock::time_point> busySince;
    bool shown = false;

    std::chrono::steady_clock::time_point Now() const {
        return clock ? clock() : std::chrono::steady_clock::now();
    }
};

TWaitState& State() {
    static TWaitState state;
    return state;
}

// Posted at the first call: it runs as soon as the thread handles events.
void WorkDone() {
    TWaitState& state = State();
    state.busySince.reset();
    if (state.shown) {
        state.shown = false;
        ui::SetScreenCursor(Qt::ArrowCursor);
    }
}

void OnStatementSteps() {
    if (!qApp || QThread::currentThread() != qApp->thread())
        return;
    TWaitState& state = State();
    if (!state.busySince) {
        state.busySince = state.Now();
        QTimer::singleShot(0, qApp, &WorkDone);
        return;
    }
    // A cursor set by the work itself stays the work's.
    if (state.shown || QApplication::overrideCursor() ||
        state.Now() - *state.busySince < kShowAfter)
        return;
    state.shown = true;
    ui::SetScreenCursor(Qt::WaitCursor);
}

} // namespace

void InstallWaitCursorHook(TWaitCursorClock clock) {
    State().clock = clock;
    db::SetProgressHook(&OnStatementSteps);
}

} // namespace kx
