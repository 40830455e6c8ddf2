/*
 * Rectangle arithmetic only, with no widgets: a place beside another window is a first guess that
 * FitFrame then shrinks and shifts, so every result lies inside the area.
 */
#include "frame/forms/windowplacement.h"

#include <algorithm>

namespace kx {

QRect AreaBelow(const QRect& available, int top) {
    if (top <= available.top() || top >= available.bottom())
        return available;
    return QRect(QPoint(available.left(), top), available.bottomRight());
}

QRect FitFrame(const QRect& frame, const QRect& area) {
    const QSize size = frame.size().boundedTo(area.size());
    // The size is bounded first, so the upper limit never falls below area.left(); QRect's right()
    // is left()+width()-1, so for an area 0..99 and a width of 40 the left stays at most 60.
    const int left = std::clamp(frame.left(), area.left(), area.right() + 1 - size.width());
    const int top = std::clamp(frame.top(), area.top(), area.bottom() + 1 - size.height());
    return QRect(QPoint(left, top), size);
}

QRect FrameBeside(const QSize& frame, const QRect& other, const QRect& area) {
    const int roomRight = area.right() - other.right();
    const int roomLeft = other.left() - area.left();
    int left = other.right() + 1;
    if (roomRight < frame.width() && (roomLeft >= frame.width() || roomLeft > roomRight))
        left = other.left() - frame.width();
    return FitFrame(QRect(QPoint(left, other.top()), frame), area);
}

} // namespace kx
