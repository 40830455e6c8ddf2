#include "frame/dialogs/busy/waitcursorhook.h"

#include "platform/db/sql/progresshook.h"
#include "platform/ui/screencursor.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QTimer>

namespace kx {
namespace {

// Well inside the fifth of a second after which a still window looks dead.
constexpr qint64 kShowAfterMs = 100;

struct TWaitState {
    // Since the first call of the hook after the thread last handled events.
    QElapsedTimer busySince;
    bool shown = false;
};

TWaitState& State() {
    static TWaitState state;
    return state;
}

// Posted at the first call: it runs as soon as the thread handles events.
void WorkDone() {
    TWaitState& state = State();
    state.busySince.invalidate();
    if (state.shown) {
        state.shown = false;
        ui::SetScreenCursor(Qt::ArrowCursor);
    }
}

void OnStatementSteps() {
    if (!qApp || QThread::currentThread() != qApp->thread())
        return;
    TWaitState& state = State();
    if (!state.busySince.isValid()) {
        state.busySince.start();
        QTimer::singleShot(0, qApp, &WorkDone);
        return;
    }
    // A cursor set by the work itself stays the work's.
    if (state.shown || QApplication::overrideCursor() || state.busySince.elapsed() < kShowAfterMs)
        return;
    state.shown = true;
    ui::SetScreenCursor(Qt::WaitCursor);
}

} // namespace

void InstallWaitCursorHook() {
    db::SetProgressHook(&OnStatementSteps);
}

} // namespace kx
