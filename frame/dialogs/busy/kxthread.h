#pragma once
// The busy-window component: a form drops it on itself (or a caller makes
// one) to show the busy window while long work runs on the GUI thread between
// Start and Stop. There is no worker thread; the window repaints when events
// are handled, and its picture also moves while a database statement runs.
// While it is up it keeps the user out of every other window, so that work
// which handles events as it goes meets no click elsewhere. It leaves the
// keyboard with the window behind it: keys typed meanwhile are kept and
// handed on, in order, once the work is done, each to the window that has
// the keyboard as it comes, until one of them opens a window; Esc presses
// "停止". With no window behind it holding the keyboard, it takes it.

#include "core/deletionhold.h"
#include "frame/dialogs/busy/threadform.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

class QKeyEvent;

namespace kx {

class TKXThread : public QObject {
    Q_OBJECT
public:
    explicit TKXThread(QObject* owner = nullptr);
    ~TKXThread() override;

    const QString& Caption() const { return caption_; }
    void SetCaption(const QString& caption) { caption_ = caption; }

    // While the window is open: whether its bar is shown (the window's stop
    // flag is taken over as well); otherwise false.
    bool ProgressBar1();
    bool ProgressBar2();
    bool ProgressBar3();
    // Kept for the next Start; an open window shows or hides its bar at once.
    void SetProgressBar1(bool shown);
    void SetProgressBar2(bool shown);
    void SetProgressBar3(bool shown);

    TOptionKind Kind() const { return kind_; }
    void SetKind(TOptionKind kind) { kind_ = kind; }

    // For work that cannot stop: the next Start shows no "停止".
    void SetStoppable(bool stoppable) { stoppable_ = stoppable; }

    // An open window's bar is reset to the new maximum and position 0 (the
    // value is not kept); otherwise the value waits for the next Start.
    void SetProgressMax1(int value);
    void SetProgressMax2(int value);
    // Positions reach an open window only.
    void SetProgress1(int value);
    void SetProgress2(int value);

    // A Start while the window is up, or coming up, shares it; Stop closes it.
    void Start();
    void Stop();

    // For work that holds the GUI thread in its statements, after Start:
    // waits (briefly) until the window is on the screen and painted, so that
    // the statements' hook has a window it can paint. Work that handles
    // events as it goes needs no such wait.
    void WaitUntilOnScreen();

    // The window's "停止" button was pressed (as last taken over from it).
    bool StopRequested() const { return stopRequested_; }

    // The busy window, while one is open.
    TThreadForm* Window() const { return window_.get(); }

    // The window has been shown by Start and not yet closed by Stop.
    bool Active = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool BarShown(int number);
    void SetBar(int number, bool shown, bool& flag);
    bool HandleEventsToPaint();
    bool ShowWindow();
    void ReleaseProgressHook();
    void HandOnKeptKeys();

    QString caption_;
    bool progressBar1_ = false;
    bool progressBar2_ = false;
    bool progressBar3_ = false;
    TOptionKind kind_ = TOptionKind::crCopy;
    bool stoppable_ = true;
    int progressMax1_ = 0;
    int progressMax2_ = 0;
    bool stopRequested_ = false;
    std::unique_ptr<TThreadForm> window_;
    // The owner's deletion waits while the window is up.
    std::optional<TDeletionHold> ownerHold_;
    // The statements keep this window's picture moving.
    bool moving_ = false;
    // Keys typed while the window is up, for the window behind it, and
    // what had the keyboard there when the window came up.
    std::vector<std::unique_ptr<QKeyEvent>> keptKeys_;
    QPointer<QWidget> keyTarget_;
    // The key whose shortcut check was taken, whose press may follow.
    std::optional<std::pair<int, Qt::KeyboardModifiers>> overridden_;
    // The key relay waits for this work's end.
    bool keysHeld_ = false;
};

} // namespace kx
