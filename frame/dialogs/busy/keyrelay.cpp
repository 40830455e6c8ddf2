#include "frame/dialogs/busy/keyrelay.h"

#include "platform/ui/application.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QScopeGuard>
#include <QWindow>

#include <algorithm>

namespace kx {
namespace {

// Within the modal window or a window it owns.
bool Inside(const QWidget* widget, const QWidget* modal) {
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        if (w == modal)
            return true;
    }
    return false;
}

// A question, a warning or an error is up, shown after the keys waiting
// were typed.
bool MessageBoxUp() {
    return qobject_cast<QMessageBox*>(QApplication::activeModalWidget()) != nullptr;
}

} // namespace

std::unique_ptr<QKeyEvent> CopyKey(const QKeyEvent& key, QEvent::Type type) {
    return std::make_unique<QKeyEvent>(type, key.key(), key.modifiers(), key.text(),
                                       key.isAutoRepeat(), key.count());
}

TKeyRelay& TKeyRelay::Instance() {
    static QPointer<TKeyRelay> relay;
    if (!relay)
        relay = new TKeyRelay(qApp);
    return *relay;
}

TKeyRelay::TKeyRelay(QObject* owner) : QObject(owner) {
    // A window that becomes active, or a control that takes the keyboard,
    // may be where the waiting keys go: at once, unless a key handed on is
    // still being handled, which the next key must not overtake.
    const auto resume = [this] {
        if (keys_.empty())
            return;
        if (handling_ > 0)
            Schedule();
        else
            ui::Guarded([this] { Deliver(); });
    };
    connect(qApp, &QApplication::focusChanged, this, resume);
    connect(qApp, &QGuiApplication::focusWindowChanged, this, resume);
}

void TKeyRelay::Hold() {
    ++holds_;
}

void TKeyRelay::HandOn(std::vector<std::unique_ptr<QKeyEvent>> keys, QWidget* before) {
    holds_ = std::max(0, holds_ - 1);
    if (before)
        before_ = before;
    for (std::unique_ptr<QKeyEvent>& key : keys)
        keys_.push_back(std::move(key));
    if (keys_.empty())
        return;
    SetFiltering(true);
    Schedule();
}

void TKeyRelay::Schedule() {
    if (scheduled_)
        return;
    scheduled_ = true;
    QMetaObject::invokeMethod(
        this, [this] { ui::Guarded([this] { Deliver(); }); }, Qt::QueuedConnection);
}

// One key at a time: a key that opens a modal window returns only when the
// window closes, and the keys behind it are dropped as the window shows. A
// message box that came up while keys wait answers only a key typed after it
// showed: the keys behind are dropped, as the screen they were typed for is
// gone.
void TKeyRelay::Deliver() {
    scheduled_ = false;
    while (!keys_.empty()) {
        if (MessageBoxUp()) {
            keys_.clear();
            break;
        }
        QWidget* target = Target();
        if (!target)
            return;
        const std::unique_ptr<QKeyEvent> key = std::move(keys_.front());
        keys_.pop_front();
        if (!keys_.empty())
            Schedule();
        // Sent as a key the program itself makes, the window's shortcuts
        // are offered it first, as they are a typed key.
        ++handling_;
        const auto handled = qScopeGuard([this] { --handling_; });
        QCoreApplication::sendEvent(target, key.get());
    }
    SetFiltering(false);
}

// The control of the active window that has the keyboard, or the window;
// none while the program is busy, while a modal window is up that has not
// the keyboard yet, or while no window of the program is active.
QWidget* TKeyRelay::Target() {
    if (holds_ > 0)
        return nullptr;
    QWidget* active = QApplication::activeWindow();
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : active;
    QWidget* modal = QApplication::activeModalWidget();
    if (target && (!modal || Inside(target, modal)))
        return target;
    // The busy window may have taken the activation along: it goes back to
    // where the keys were typed.
    if (!active && !modal && before_ && before_->isVisible())
        before_->activateWindow();
    return nullptr;
}

void TKeyRelay::SetFiltering(bool on) {
    // The press of a key kept at its shortcut check is still to come.
    if (on == filtering_ || (!on && checked_))
        return;
    filtering_ = on;
    if (on)
        qApp->installEventFilter(this);
    else
        qApp->removeEventFilter(this);
}

// A key typed while others still wait goes behind them. While the program
// is busy, its busy window decides what a typed key does.
bool TKeyRelay::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type == QEvent::Show) {
        DropForShownWindow(watched);
        return false;
    }
    const bool key =
        type == QEvent::KeyPress || type == QEvent::KeyRelease || type == QEvent::ShortcutOverride;
    if (!key || !watched->isWidgetType() || !Typed(*event))
        return false;
    return KeepTyped(static_cast<QKeyEvent*>(event));
}

// A window she reads and answers, not a drop-down list or a hint beside a
// box. The busy window of work started meanwhile shows while keys are held:
// they wait for that work instead.
void TKeyRelay::DropForShownWindow(QObject* shown) {
    const auto* window = qobject_cast<QWidget*>(shown);
    if (holds_ > 0 || keys_.empty() || !window || !window->isWindow())
        return;
    switch (window->windowType()) {
    case Qt::Popup:
    case Qt::ToolTip:
    case Qt::SplashScreen:
        return;
    default:
        break;
    }
    keys_.clear();
    SetFiltering(false);
}

// A key the window system gives. Qt offers the shortcuts a key sent to a
// control itself: while a key handed on is handled, that check is the
// key's own, or that of a key a control passes on.
bool TKeyRelay::Typed(const QEvent& event) const {
    if (event.type() == QEvent::ShortcutOverride)
        return event.spontaneous() || handling_ == 0;
    return event.spontaneous();
}

// A typed key comes first to the shortcut check, where a shortcut would take
// it at once, and then, unless a shortcut took it, as a press: it is kept at
// the check, and the press that follows is the same key.
bool TKeyRelay::KeepTyped(QKeyEvent* typed) {
    const std::pair<int, Qt::KeyboardModifiers> pressed{typed->key(), typed->modifiers()};
    const bool waiting = holds_ == 0 && !keys_.empty();
    if (typed->type() == QEvent::ShortcutOverride) {
        checked_.reset();
        if (!waiting)
            return false;
        typed->accept();
        checked_ = pressed;
        keys_.push_back(CopyKey(*typed, QEvent::KeyPress));
    } else if (typed->type() == QEvent::KeyPress &&
               std::exchange(checked_, std::nullopt) == pressed) {
        if (keys_.empty())
            SetFiltering(false);
        return true;
    } else if (waiting) {
        keys_.push_back(CopyKey(*typed, typed->type()));
    } else {
        return false;
    }
    Schedule();
    return true;
}

} // namespace kx

#include "moc_keyrelay.cpp"
