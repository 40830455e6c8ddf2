#include "tests/support/modalwatchdog.h"

#include <QApplication>
#include <QDialog>

#include <gtest/gtest.h>

namespace kx::test {
namespace {

// A dialog is rejected, so that its exec returns; any other window is
// closed, and hidden where it refuses to close (the busy window only takes
// a close as its "停止"), which ends its modality.
void CloseModal(QWidget* window) {
    if (auto* dialog = qobject_cast<QDialog*>(window)) {
        dialog->done(QDialog::Rejected);
        return;
    }
    const QPointer<QWidget> open = window;
    open->close();
    if (open && open->isVisible())
        open->hide();
}

std::chrono::milliseconds UnansweredModalLimit() {
    bool given = false;
    const int ms = qEnvironmentVariableIntValue(kUnansweredModalVariable, &given);
    if (given && ms > 0)
        return std::chrono::milliseconds(ms);
    return kUnansweredModal;
}

} // namespace

TModalWatchdog::TModalWatchdog() : limit_(UnansweredModalLimit()) {
    timer_.setInterval(250);
    QObject::connect(&timer_, &QTimer::timeout, [this] { Look(); });
    timer_.start();
}

void TModalWatchdog::Look() {
    QWidget* window = QApplication::activeModalWidget();
    if (!window || !window->isVisible()) {
        watched_ = nullptr;
        return;
    }
    if (window != watched_) {
        watched_ = window;
        since_.start();
        return;
    }
    if (!since_.hasExpired(limit_.count()))
        return;
    ADD_FAILURE() << "nothing answered the modal window " << window->metaObject()->className()
                  << " \"" << window->windowTitle().toStdString() << "\" for " << limit_.count()
                  << " ms";
    watched_ = nullptr;
    CloseModal(window);
}

} // namespace kx::test
