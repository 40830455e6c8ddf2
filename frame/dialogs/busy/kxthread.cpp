#include "frame/dialogs/busy/kxthread.h"

#include "frame/dialogs/busy/keyrelay.h"
#include "platform/db/sql/progresshook.h"
#include "platform/ui/screencursor.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QWindow>

#include <algorithm>
#include <utility>
#include <vector>

namespace kx {
namespace {

// Long enough for any window manager, short enough to go unnoticed.
constexpr qint64 kMostWaitForScreenMs = 500;

void ResetBar(QProgressBar* bar, int maximum) {
    bar->setRange(0, maximum);
    bar->setValue(0);
}

// The busy windows whose pictures the statements keep moving. Work started
// inside another work's wait may end after it, or its window may go first
// with the form that owns it: one hook serves every open window, and the
// hook it replaced comes back once the last of them has closed.
struct TMovingWindows {
    std::vector<QPointer<TThreadForm>> Windows;
    std::optional<db::ProgressHook> Replaced;
};

TMovingWindows& MovingWindows() {
    static TMovingWindows moving;
    return moving;
}

void KeepWindowsMoving() {
    // Copied: a window painted may be the last thing a closing form owned.
    const std::vector<QPointer<TThreadForm>> windows = MovingWindows().Windows;
    for (const QPointer<TThreadForm>& window : windows) {
        if (window)
            window->KeepMoving();
    }
}

void StartMoving(TThreadForm* window) {
    TMovingWindows& moving = MovingWindows();
    if (!moving.Replaced)
        moving.Replaced = db::SetProgressHook(&KeepWindowsMoving);
    moving.Windows.emplace_back(window);
}

void StopMoving(const TThreadForm* window) {
    TMovingWindows& moving = MovingWindows();
    std::erase_if(moving.Windows, [window](const QPointer<TThreadForm>& open) {
        return !open || open.get() == window;
    });
    if (moving.Windows.empty() && moving.Replaced)
        db::SetProgressHook(*std::exchange(moving.Replaced, std::nullopt));
}

} // namespace

TKXThread::TKXThread(QObject* owner) : QObject(owner) {}

TKXThread::~TKXThread() {
    ReleaseProgressHook();
    // Left open: the keys kept meanwhile are not handed on, and no longer
    // wait for this work.
    if (keysHeld_ && qApp)
        TKeyRelay::Instance().HandOn({}, nullptr);
}

bool TKXThread::BarShown(int number) {
    if (!window_)
        return false;
    stopRequested_ = window_->StopPressed();
    return !window_->ProgressBar(number)->isHidden();
}

bool TKXThread::ProgressBar1() {
    return BarShown(1);
}

bool TKXThread::ProgressBar2() {
    return BarShown(2);
}

bool TKXThread::ProgressBar3() {
    return BarShown(3);
}

void TKXThread::SetBar(int number, bool shown, bool& flag) {
    flag = shown;
    if (window_)
        window_->ProgressBar(number)->setVisible(shown);
}

void TKXThread::SetProgressBar1(bool shown) {
    SetBar(1, shown, progressBar1_);
}

void TKXThread::SetProgressBar2(bool shown) {
    SetBar(2, shown, progressBar2_);
}

void TKXThread::SetProgressBar3(bool shown) {
    SetBar(3, shown, progressBar3_);
}

void TKXThread::SetProgressMax1(int value) {
    if (window_)
        ResetBar(window_->ProgressBar(1), value);
    else
        progressMax1_ = value;
}

void TKXThread::SetProgressMax2(int value) {
    if (window_)
        ResetBar(window_->ProgressBar(2), value);
    else
        progressMax2_ = value;
}

void TKXThread::SetProgress1(int value) {
    if (window_)
        window_->ProgressBar(1)->setValue(value);
}

void TKXThread::SetProgress2(int value) {
    if (!window_)
        return;
    window_->ProgressBar(2)->setValue(value);
    stopRequested_ = window_->StopPressed();
}

// Start handles events: work inside them may start this again, which
// shares the window coming up, or stop it, which leaves the work to go on
// without one. The owner is held until Stop: work inside the events may
// close it, but not free it under the work.
void TKXThread::Start() {
    if (Active || window_)
        return;
    ownerHold_.emplace(parent());
    window_ = std::make_unique<TThreadForm>();
    // With no window of the program's holding the keyboard (the start, under
    // its splash, which takes none), the busy window takes it: Esc reaches
    // "停止" only through a window that has it.
    if (!QApplication::activeWindow())
        window_->TakeKeyboard();
    // Work that handles events while the window is up must not meet a
    // click into another window: the busy window keeps the user out.
    window_->setWindowModality(Qt::ApplicationModal);
    window_->ProgressBar(1)->setVisible(progressBar1_);
    window_->ProgressBar(2)->setVisible(progressBar2_);
    window_->ProgressBar(3)->setVisible(progressBar3_);
    ResetBar(window_->ProgressBar(1), progressMax1_);
    ResetBar(window_->ProgressBar(2), progressMax2_);
    ResetBar(window_->ProgressBar(3), 0);
    window_->setWindowTitle(caption_);
    window_->StopButton()->setVisible(stoppable_);
    keyTarget_ = QApplication::focusWidget();
    if (!keysHeld_)
        TKeyRelay::Instance().Hold();
    keysHeld_ = true;
    qApp->installEventFilter(this);
    if (!HandleEventsToPaint())
        return;
    window_->SetKind(kind_);
    window_->repaint();
    // A window that cannot be shown leaves the work to go on without it, as
    // the busy window is only a courtesy.
    try {
        if (!HandleEventsToPaint() || !ShowWindow())
            return;
    } catch (...) {
        Active = false;
        ui::SetScreenCursor(Qt::ArrowCursor);
        return;
    }
    Active = true;
    ui::SetScreenCursor(Qt::WaitCursor);
}

// Events are handled only to paint: a key or click typed meanwhile waits
// for the work's end instead of starting more work inside it. False when
// the window was stopped meanwhile.
bool TKXThread::HandleEventsToPaint() {
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    return window_ != nullptr;
}

bool TKXThread::ShowWindow() {
    if (!HandleEventsToPaint())
        return false;
    window_->show();
    window_->raise();
    if (!window_->testAttribute(Qt::WA_ShowWithoutActivating))
        window_->activateWindow();
    // A window manager maps a new window some moments after it is shown; the
    // work does not wait for it, and work that handles events meanwhile
    // paints the window once it is there.
    if (!HandleEventsToPaint())
        return false;
    StartMoving(window_.get());
    moving_ = true;
    return true;
}

void TKXThread::WaitUntilOnScreen() {
    QElapsedTimer waited;
    waited.start();
    while (window_ && !window_->windowHandle()->isExposed() &&
           waited.elapsed() < kMostWaitForScreenMs)
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 10);
    if (window_)
        HandleEventsToPaint();
}

void TKXThread::ReleaseProgressHook() {
    if (std::exchange(moving_, false))
        StopMoving(window_.get());
}

void TKXThread::Stop() {
    ReleaseProgressHook();
    qApp->removeEventFilter(this);
    window_.reset();
    Active = false;
    ui::SetScreenCursor(Qt::ArrowCursor);
    HandOnKeptKeys();
    // Last: a close asked for meanwhile frees the owner from here on.
    ownerHold_.reset();
}

// A key that reaches a widget while the busy window is up is kept, but for
// Esc, which asks the work to stop; a dialog the work opens over it takes
// its keys as ever. The window system gives a window the busy window blocks
// no key press, only the shortcut check that comes before it: the key is
// taken there (no shortcut runs in the work's midst), and a press that
// still follows it is the same key.
bool TKXThread::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    const bool key =
        type == QEvent::KeyPress || type == QEvent::KeyRelease || type == QEvent::ShortcutOverride;
    const QWidget* modal = QApplication::activeModalWidget();
    if (!key || !watched->isWidgetType() || !window_ || (modal && modal != window_.get()))
        return false;
    const auto* typed = static_cast<const QKeyEvent*>(event);
    const std::pair<int, Qt::KeyboardModifiers> pressed{typed->key(), typed->modifiers()};
    if (type == QEvent::ShortcutOverride) {
        event->accept();
        overridden_ = pressed;
    } else if (type == QEvent::KeyPress && std::exchange(overridden_, std::nullopt) == pressed) {
        return true;
    }
    // Esc is the keyboard's "停止": the window itself never takes the focus.
    if (pressed == std::pair{int(Qt::Key_Escape), Qt::KeyboardModifiers()}) {
        if (type != QEvent::KeyRelease)
            window_->close();
        return true;
    }
    keptKeys_.push_back(CopyKey(*typed, type == QEvent::KeyRelease ? type : QEvent::KeyPress));
    return true;
}

// The kept keys go, once the caller's work has returned to the event loop,
// to whatever has the keyboard as each comes: a key may move the focus,
// open a window or start the next piece of work before the one after it
// arrives.
void TKXThread::HandOnKeptKeys() {
    if (!keysHeld_)
        return;
    keysHeld_ = false;
    TKeyRelay::Instance().HandOn(std::exchange(keptKeys_, {}), keyTarget_);
}

} // namespace kx

#include "moc_kxthread.cpp"
