#include "frame/dialogs/busy/keyrelay.h"

#include "platform/ui/application.h"

#include <QApplication>
#include <QKeyEvent>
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
// window closes, so the next key is scheduled before it goes and reaches
// the new window from the window's own event loop.
void TKeyRelay::Deliver() {
    scheduled_ = false;
    while (!keys_.empty()) {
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
    if (on == filtering_)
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
    const bool key = event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease;
    if (!key || !event->spontaneous() || !watched->isWidgetType() || holds_ > 0 || keys_.empty())
        return false;
    keys_.push_back(CopyKey(*static_cast<const QKeyEvent*>(event), event->type()));
    Schedule();
    return true;
}

} // namespace kx

#include "moc_keyrelay.cpp"
