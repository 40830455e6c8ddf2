#pragma once
// The expand/collapse signs and dotted connector lines of tree cells.

#include "platform/ui/canvas.h"

#include <QPoint>

namespace kx {

// The pixels of one level of a tree row's indentation.
constexpr int TreeLevelStep = 18;

// One element of a tree cell: kinds 0-2 a minus box, 3-5 a plus box (lines
// up and down, up only, down only), 6-9 connectors without a box.
void DrawTreeNodeSign(ui::TCanvas& canvas, const ui::TRect& rect, int kind, bool shiftBoxLeft,
                      double scaleY, double scaleX, int dotPhase);
// Dots one pixel long and two pen widths apart, on one checkerboard for
// every line of the same phase.
void DrawDottedLine(ui::TCanvas& canvas, QPoint start, int length, int dotPhase, bool horizontal);

} // namespace kx
