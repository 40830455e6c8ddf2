/*
 * Keeps a process-wide list that pairs target meta-objects with interceptor meta-objects, and
 * implements the window interceptor. Its constructor takes the live window's restored rectangle,
 * resolution and state as starting values. The property setters then overwrite them with stored
 * values, and AfterPropertiesRead scales the rectangle from the stored resolution to the screen's
 * before applying it to the window.
 */
#include "grid/data/propertyinterceptors.h"

#include "grid/base/customgridx.h"

#include <QGuiApplication>
#include <QScreen>

namespace kx {

namespace {

QList<QPair<const QMetaObject*, const QMetaObject*>>& Registry() {
    // A function-local static is built on first use, so registration works whatever order static
    // initialisers run in.
    static QList<QPair<const QMetaObject*, const QMetaObject*>> registry;
    return registry;
}

int ScreenPixelsPerInch() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Without a primary screen the standard 96 is assumed.
    return screen ? qRound(screen->logicalDotsPerInchY()) : 96;
}

} // namespace

void RegisterPropertyInterceptor(const QMetaObject* target, const QMetaObject* interceptor) {
    // Removing any earlier entry for the target first keeps at most one entry per target class.
    Registry().removeIf([target](const auto& entry) { return entry.first == target; });
    Registry().append(qMakePair(target, interceptor));
}

void UnregisterPropertyInterceptor(const QMetaObject* target, const QMetaObject* interceptor) {
    Registry().removeIf(
        [&](const auto& entry) { return entry.first == target && entry.second == interceptor; });
}

QList<QPair<const QMetaObject*, const QMetaObject*>> PropertyInterceptors() {
    // Returned by value, so callers get their own list to walk.
    return Registry();
}

TFormStoragePropertyInterceptor::TFormStoragePropertyInterceptor(QWidget* form)
    : TStoragePropertyInterceptor(form) {
    const QRect normal = FormNormalRect();
    left_ = normal.left();
    top_ = normal.top();
    width_ = normal.width();
    height_ = normal.height();
    pixelsPerInch_ = form->logicalDpiY();
    windowState_ = form->windowState();
}

QRect TFormStoragePropertyInterceptor::FormNormalRect() const {
    const QWidget* form = Form();
    if (!form)
        return {};
    // Restored means none of minimized, maximized or full screen.
    const bool restored =
        !(form->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen));
    if (!restored && form->normalGeometry().isValid())
        return form->normalGeometry();
    return form->geometry();
}

void TFormStoragePropertyInterceptor::SetLeft(int left) {
    left_ = left;
    // Only Left and Top mark the position as read; width and height do not.
    positionRead_ = true;
}

void TFormStoragePropertyInterceptor::SetTop(int top) {
    top_ = top;
    positionRead_ = true;
}

void TFormStoragePropertyInterceptor::AfterPropertiesRead() {
    const int screen = ScreenPixelsPerInch();
    // A stored resolution of 0 or less counts as the screen's, so nothing is scaled. With 96
    // stored on a 144 screen, a width of 800 becomes 1200.
    const int stored = pixelsPerInch_ > 0 ? pixelsPerInch_ : screen;
    height_ = MulDiv(height_, screen, stored);
    left_ = MulDiv(left_, screen, stored);
    top_ = MulDiv(top_, screen, stored);
    width_ = MulDiv(width_, screen, stored);
    QWidget* form = Form();
    if (!form)
        return;
    // The rectangle is the restored one: set it in the normal state, then
    // take the stored state.
    form->setWindowState(Qt::WindowNoState);
    form->setGeometry(left_, top_, width_, height_);
    form->setWindowState(windowState_);
}

void RegisterFormInterceptor() {
    RegisterPropertyInterceptor(&QWidget::staticMetaObject,
                                &TFormStoragePropertyInterceptor::staticMetaObject);
}

} // namespace kx
