#include "platform/ui/keypreview.h"

#include "platform/ui/application.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QWidget>

namespace kx::ui {
namespace {

bool TakesTabFocus(const QWidget* widget, const QWidget* form) {
    return widget->window() == form && (widget->focusPolicy() & Qt::TabFocus) &&
           widget->isEnabled() && widget->isVisibleTo(form) && !widget->focusProxy();
}

} // namespace

KeyPreview::KeyPreview(QWidget* form, Handler handler)
    : QObject(form), form_(form), handler_(std::move(handler)) {
    qApp->installEventFilter(this);
}

bool KeyPreview::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return false;
    // A key travels from the focused control up to the window, passing the
    // application's filters at each step: preview it only at its first stop.
    QWidget* target = QApplication::focusWidget();
    if (!target)
        target = form_;
    if (watched != target || target->window() != form_)
        return false;
    // A key the window's handler fails on is taken: the failure is told
    // here, as no exception may leave an event filter.
    bool taken = true;
    Guarded([&] { taken = handler_(static_cast<QKeyEvent*>(event)); });
    return taken;
}

void ClickOnEscape(QWidget* form, QAbstractButton* button) {
    new KeyPreview(form, [button](QKeyEvent* event) {
        if (event->key() != Qt::Key_Escape)
            return false;
        button->click();
        return true;
    });
}

void ClickOnEnter(QWidget* form, QAbstractButton* button) {
    new KeyPreview(form, [form, button](QKeyEvent* event) {
        if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter)
            return false;
        if (!ClickFocusedButton(form))
            button->click();
        return true;
    });
}

bool ClickFocusedButton(QWidget* form) {
    auto* button = qobject_cast<QPushButton*>(QApplication::focusWidget());
    if (!button || button->window() != form)
        return false;
    button->click();
    return true;
}

void MoveFocus(QWidget* form, bool forward) {
    QWidget* start = QApplication::focusWidget();
    if (!start || start->window() != form)
        start = form;
    QWidget* widget = start;
    do {
        widget = forward ? widget->nextInFocusChain() : widget->previousInFocusChain();
        if (TakesTabFocus(widget, form)) {
            widget->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return;
        }
    } while (widget != start);
}

void SetTabChain(const QList<QWidget*>& order) {
    for (qsizetype i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
}

} // namespace kx::ui

#include "moc_keypreview.cpp"
