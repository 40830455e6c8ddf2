/*
 * Keeps plain windows and dialogs inside the usable part of their screen. An event filter on the
 * whole application sees each show of a top-level window or dialog that is not a main window, and
 * places it by its outer frame. WindowArea gives the screen's available geometry, cut off below
 * the menu bar of a shown main window on the same screen. PlaceWindow shrinks and moves a window
 * to fit, and PlaceBeside puts one next to another visible window. Frame margins come from the
 * window's own handle, or else from the shown main window.
 */
#include "frame/app/windowfitter.h"

#include "frame/app/windowplacement.h"

#include <QApplication>
#include <QEvent>
#include <QMainWindow>
#include <QMenuBar>
#include <QScreen>
#include <QWindow>

namespace kx {
namespace {

// The first main window that is visible and not minimized, skipping `besides`; null when there is
// none.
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
    // With no handle and no shown main window there are no margins, so the frame is just the
    // client size.
    return {};
}

bool FittedKind(const QWidget* widget) {
    const Qt::WindowType type = widget->windowType();
    // Main windows, tool windows and popups are never fitted.
    return widget->isWindow() && (type == Qt::Window || type == Qt::Dialog) &&
           !qobject_cast<const QMainWindow*>(widget);
}

// A window that never placed itself goes to the middle of its area.
QPoint PlaceOf(const QWidget* window) {
    // For a top-level widget, pos() is already the frame's top left, which is what PlaceWindow
    // takes.
    if (window->testAttribute(Qt::WA_Moved))
        return window->pos();
    const QRect area = WindowArea(window);
    const QSize frame = window->size().grownBy(FrameMarginsOf(window));
    // E.g. area 1920x1040 at 0,0 has centre (959,519) and a 400x300 frame has centre (199,149), so
    // the frame goes to (760,370).
    return area.center() - QRect(QPoint(), frame).center();
}

} // namespace

TWindowFitter::TWindowFitter(QObject* owner) : QObject(owner) {
    // Installed on the application so that every widget's events pass through it.
    qApp->installEventFilter(this);
}

// Fitted before the window maps, and again once its own show handler has
// placed it.
bool TWindowFitter::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if ((type == QEvent::Show || type == QEvent::ShowToParent) && watched->isWidgetType()) {
        auto* widget = static_cast<QWidget*>(watched);
        if (FittedKind(widget))
            PlaceWindow(widget, PlaceOf(widget));
    }
    // Never swallows the event.
    return false;
}

QRect WindowArea(const QWidget* window) {
    // With no screen at all the area is empty, and PlaceWindow then leaves the window alone.
    const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return {};
    const QRect available = screen->availableGeometry();
    const QMainWindow* main = ShownMainWindow(window);
    // Only a main window on this same screen that has a menu bar cuts the area, at the menu bar's
    // bottom edge in global coordinates.
    if (!main || !main->menuBar() || main->screen() != screen)
        return available;
    const QWidget* menu = main->menuBar();
    return AreaBelow(available, menu->mapToGlobal(QPoint(0, menu->height())).y());
}

void PlaceWindow(QWidget* window, QPoint framePlace) {
    const QRect area = WindowArea(window);
    if (area.isEmpty())
        return;
    const QMargins margins = FrameMarginsOf(window);
    const QRect frame = FitFrame(QRect(framePlace, window->size().grownBy(margins)), area);
    // The same margins that grew the client size into the frame are taken off again, so the client
    // size follows the fitted frame.
    const QSize client = frame.size().shrunkBy(margins);
    if (client != window->size()) {
        // The size limits are lowered first so that resize is not clamped back. E.g. a minimum of
        // 800x600 with a 700x500 client becomes 700x500. The limits stay lowered afterwards.
        window->setMinimumSize(window->minimumSize().boundedTo(client));
        window->setMaximumSize(window->maximumSize().boundedTo(client));
        window->resize(client);
    }
    window->move(frame.topLeft());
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
