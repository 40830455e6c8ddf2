#include "frame/forms/windowfitter.h"

#include "frame/forms/windowplacement.h"

#include <QApplication>
#include <QEvent>
#include <QMainWindow>
#include <QMenuBar>
#include <QScreen>
#include <QWindow>

namespace kx {
namespace {

QMainWindow* ShownMainWindow(const QWidget* besides) {
    for (QWidget* top : QApplication::topLevelWidgets()) {
        auto* main = qobject_cast<QMainWindow*>(top);
        if (main && main != besides && main->isVisible() && !main->isMinimized())
            return main;
    }
    return nullptr;
}

// A window not framed yet gets the frame of the main window, which the same
// window manager drew.
QMargins FrameMarginsOf(const QWidget* window) {
    if (const QWindow* handle = window->windowHandle(); handle && !handle->frameMargins().isNull())
        return handle->frameMargins();
    if (const QMainWindow* main = ShownMainWindow(window); main && main->windowHandle())
        return main->windowHandle()->frameMargins();
    return {};
}

bool FittedKind(const QWidget* widget) {
    const Qt::WindowType type = widget->windowType();
    return widget->isWindow() && (type == Qt::Window || type == Qt::Dialog) &&
           !qobject_cast<const QMainWindow*>(widget);
}

// A window already inside is left where the platform put it.
bool InsideItsArea(const QWidget* window) {
    const QRect frame(FramePlace(window), window->size().grownBy(FrameMarginsOf(window)));
    return WindowArea(window).contains(frame);
}

} // namespace

TWindowFitter::TWindowFitter(QObject* owner) : QObject(owner) {
    qApp->installEventFilter(this);
}

// Fitted before the window maps, and again once its own show handler has
// placed it.
bool TWindowFitter::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if ((type == QEvent::Show || type == QEvent::ShowToParent) && watched->isWidgetType()) {
        auto* widget = static_cast<QWidget*>(watched);
        if (FittedKind(widget) && !InsideItsArea(widget))
            PlaceWindow(widget, FramePlace(widget));
    }
    return false;
}

QRect WindowArea(const QWidget* window) {
    const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return {};
    const QRect available = screen->availableGeometry();
    const QMainWindow* main = ShownMainWindow(window);
    if (!main || !main->menuBar() || main->screen() != screen)
        return available;
    const QWidget* menu = main->menuBar();
    return AreaBelow(available, menu->mapToGlobal(QPoint(0, menu->height())).y());
}

QPoint FramePlace(const QWidget* window) {
    const QMargins margins = FrameMarginsOf(window);
    if (window->testAttribute(Qt::WA_Moved))
        return window->geometry().topLeft() - QPoint(margins.left(), margins.top());
    const QRect area = WindowArea(window);
    return area.center() - QRect(QPoint(), window->size().grownBy(margins)).center();
}

void PlaceWindow(QWidget* window, QPoint framePlace) {
    const QRect area = WindowArea(window);
    if (area.isEmpty())
        return;
    const QMargins margins = FrameMarginsOf(window);
    const QRect frame = FitFrame(QRect(framePlace, window->size().grownBy(margins)), area);
    const QSize client = frame.size().shrunkBy(margins);
    // A fixed size gives way to the screen; the largest size stays, so that
    // maximising still fills the screen.
    window->setMinimumSize(window->minimumSize().boundedTo(client));
    // The client is placed, not the frame: a window the window manager has
    // not framed yet would otherwise land with its title bar above the place.
    window->setGeometry(QRect(frame.topLeft() + QPoint(margins.left(), margins.top()), client));
}

void PlaceBeside(QWidget* window, const QWidget* other) {
    if (!other || !other->isVisible())
        return;
    const QRect area = WindowArea(window);
    const QSize frame = window->size().grownBy(FrameMarginsOf(window));
    PlaceWindow(window, FrameBeside(frame, other->frameGeometry(), area).topLeft());
}

} // namespace kx

#include "moc_windowfitter.cpp"
