#pragma once
// Where a window's frame goes on the screen, worked out on rectangles alone:
// inside the screen's available area and below the main window's menu.

#include <QRect>

namespace kx {

// The available area from `top` down; the whole area when `top` lies outside it.
QRect AreaBelow(const QRect& available, int top);

// The frame shrunk to the area where it is larger, then moved the least
// distance that puts it inside.
QRect FitFrame(const QRect& frame, const QRect& area);

// A frame of that size beside `other`, top edges level: on its right when it
// fits there, else on its left, else on the side with more room; always
// inside the area.
QRect FrameBeside(const QSize& frame, const QRect& other, const QRect& area);

} // namespace kx
