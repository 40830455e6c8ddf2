/*
 * Stores the frame's colour, sides, style and width, calls OnChanged after every change, and fills
 * one strip per chosen side inside a rectangle. Sides index 0 top, 1 bottom, 2 left, 3 right.
 */
#include "bandreport/pages/brframe.h"

#include "bandreport/pages/brunitbase.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPalette>

namespace kx {

void TBRFrame::SetColor(ui::TColor color) {
    color_ = color;
    Changed();
}

void TBRFrame::SetSide(int side, bool value) {
    sides_[side] = value;
    Changed();
}

void TBRFrame::SetStyle(Qt::PenStyle style) {
    style_ = style;
    Changed();
}

void TBRFrame::SetWidth(int width) {
    width_ = width;
    Changed();
}

bool TBRFrame::AnySideDrawn() const {
    return sides_[0] || sides_[1] || sides_[2] || sides_[3];
}

void TBRFrame::Changed() const {
    if (OnChanged)
        OnChanged();
}

// The width in points times 254/72 gives tenths of a millimetre, and scale turns that into device
// units. For example, width 1 at scale 0.1 gives about 0.35, which rounds to 0 and is then raised
// to 1. Width 0 gives 0, and -1 always gives 1.
int TBRFrame::Thickness(long double scale) const {
    const int thickness = int(RoundEven(scale * width_ * 254 / 72));
    if ((thickness < 1 && width_ > 0) || width_ == -1)
        return 1;
    return thickness;
}

void TBRFrame::PaintFrame(QPainter& canvas, const QRect& rect, long double verticalScale,
                          long double horizontalScale) const {
    const QColor color = ui::ToQColor(color_, QGuiApplication::palette());
    // The top and bottom strips are as tall as the vertical scale makes them, and the left and
    // right strips as wide as the horizontal scale makes them.
    const int across = Thickness(verticalScale);
    const int down = Thickness(horizontalScale);
    const int left = rect.left();
    const int top = rect.top();
    // The right and bottom edges here are exclusive, so each inclusive corner below takes 1 off.
    // For example, a rect at (0,0) of size 100x50 with thickness 3 fills rows 0..2 for the top
    // strip and 47..49 for the bottom strip.
    const int right = rect.left() + rect.width();
    const int bottom = rect.top() + rect.height();
    if (DrawTop())
        canvas.fillRect(QRect(QPoint(left, top), QPoint(right - 1, top + across - 1)), color);
    if (DrawBottom())
        canvas.fillRect(QRect(QPoint(left, bottom - across), QPoint(right - 1, bottom - 1)), color);
    if (DrawLeft())
        canvas.fillRect(QRect(QPoint(left, top), QPoint(left + down - 1, bottom - 1)), color);
    if (DrawRight())
        canvas.fillRect(QRect(QPoint(right - down, top), QPoint(right - 1, bottom - 1)), color);
}

} // namespace kx
