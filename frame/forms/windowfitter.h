#pragma once
// Keeps the program's windows on the screen: every window and dialog that
// shows lies inside its screen's available area, below the main window's
// menu, however large it asks to be.

#include <QObject>
#include <QPoint>
#include <QRect>

class QWidget;

namespace kx {

// Watches the application's windows as they show; the main window makes one.
class TWindowFitter : public QObject {
    Q_OBJECT
public:
    explicit TWindowFitter(QObject* owner);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// The part of the screen a window may take: the available area of its
// screen, below the menu of the main window when one is up.
QRect WindowArea(const QWidget* window);

// Where the window's frame stands, its title bar counted also before the
// window manager has framed it; the middle of WindowArea for a window that
// never placed itself.
QPoint FramePlace(const QWidget* window);

// Puts the window's frame at that place, moved into WindowArea; a window
// larger than the area is made smaller, a fixed size too.
void PlaceWindow(QWidget* window, QPoint framePlace);

// Puts the window beside `other`, so that both can be seen (a picker beside
// the entry window it fills); nowhere in particular without one.
void PlaceBeside(QWidget* window, const QWidget* other);

} // namespace kx
