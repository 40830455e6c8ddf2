#pragma once
// Hands on the keys typed while the program was busy, in the order typed,
// each to the window that has the keyboard when it comes. A key goes only to
// a control of the active window, so that the window's shortcuts take it as
// they take a typed key; until a window is active again the keys wait, and
// keys typed meanwhile queue behind them. A window that shows while keys
// wait, whether a key handed on opened it (F5 and the entry window, F3 and
// the status picker, F7 and its question) or the program did, is a screen
// she has not seen: the keys still waiting were typed for the screen before
// it and are dropped, and the window takes only keys typed once it is up.

#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <deque>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class QKeyEvent;

namespace kx {

class TKeyRelay : public QObject {
    Q_OBJECT
public:
    // The program's one relay, owned by the application.
    static TKeyRelay& Instance();

    // The program is busy: keys wait, and those typed now are the busy
    // window's to keep.
    void Hold();
    // Ends one Hold: queues the keys kept meanwhile behind those still
    // waiting and hands them on once the caller's work has returned to the
    // event loop. before: what had the keyboard when they were typed, given
    // the activation back should nothing be active then.
    void HandOn(std::vector<std::unique_ptr<QKeyEvent>> keys, QWidget* before);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit TKeyRelay(QObject* owner);

    void Schedule();
    void Deliver();
    void DropForShownWindow(QObject* shown);
    QWidget* Target();
    void SetFiltering(bool on);
    bool Typed(const QEvent& event) const;
    bool KeepTyped(QKeyEvent* typed);

    std::deque<std::unique_ptr<QKeyEvent>> keys_;
    QPointer<QWidget> before_;
    int holds_ = 0;
    // Keys handed on whose handling has not returned (it may run a window).
    int handling_ = 0;
    bool scheduled_ = false;
    bool filtering_ = false;
    // A typed key kept at its shortcut check, whose press may follow.
    std::optional<std::pair<int, Qt::KeyboardModifiers>> checked_;
};

// A copy of a typed key to hand on later as a press or a release.
std::unique_ptr<QKeyEvent> CopyKey(const QKeyEvent& key, QEvent::Type type);

} // namespace kx
