/*
 * Draws tree-cell signs: boxes with a minus or plus for kinds 0-5, and connector lines alone for
 * kinds 6-9. Every sign starts with a 1-pixel solid pen in the shadow colour. Box kinds take their
 * lines from LinesOfKind, and connector kinds go through DrawConnector. All dotted lines go
 * through DrawDottedLine, which sets each dot by the parity of its pixel so that lines of
 * neighbouring cells continue the same pattern.
 */
#include "grid/paint/treesigns.h"

#include "grid/paint/cellbuttonfaces.h"

#include <cmath>
#include <vector>

namespace kx {

namespace {

struct TSignLines {
    bool Box;
    bool Plus;
    bool Up;
    bool Down;
};

// kind % 3 chooses the vertical lines, and kind >= 3 adds the bar of the plus. Kind 4, for
// example, gives a plus box with a line up only.
TSignLines LinesOfKind(int kind) {
    const bool plus = kind >= 3;
    switch (kind % 3) {
    case 0:
        return {true, plus, true, true};
    case 1:
        return {true, plus, true, false};
    default:
        return {true, plus, false, true};
    }
}

// Kinds 6 and 9 draw a full-height vertical line, 7 the upper half only, and 8 the lower half
// only. Every kind except 9 also draws a horizontal line from the centre to the right edge.
void DrawConnector(ui::TCanvas& canvas, int kind, int centreX, int centreY, const ui::TRect& rect,
                   int dotPhase) {
    switch (kind) {
    case 6:
    case 9:
        DrawDottedLine(canvas, {centreX, rect.Top}, rect.Height(), dotPhase, false);
        break;
    case 7:
        DrawDottedLine(canvas, {centreX, rect.Top}, centreY - rect.Top, dotPhase, false);
        break;
    case 8:
        DrawDottedLine(canvas, {centreX, centreY}, rect.Bottom - centreY, dotPhase, false);
        break;
    default:
        break;
    }
    if (kind != 9)
        DrawDottedLine(canvas, {centreX, centreY}, rect.Right - centreX, 0, true);
}

} // namespace

void DrawDottedLine(ui::TCanvas& canvas, QPoint start, int length, int dotPhase, bool horizontal) {
    // The start pixel's phase is the parity of x + y.
    const int startPhase = (start.x() & 1) ^ (start.y() & 1);
    const QPoint step = horizontal ? QPoint(1, 0) : QPoint(0, 1);
    // A start of the wrong phase moves one pixel along the line, and the line loses that pixel of
    // length.
    if (dotPhase != startPhase) {
        start += step;
        --length;
    }
    const int spacing = 2 * std::max(canvas.PenWidth(), 1);
    // With pen width 1 the spacing is 2. Length 9 gives 4 + 1 = 5 dots, at offsets 0, 2, 4, 6 and
    // 8. Zero length gives none.
    const int dots = length / spacing + (length % 2 != 0 ? 1 : 0);
    if (dots <= 0)
        return;
    std::vector<QPoint> points;
    points.reserve(static_cast<std::size_t>(dots) * 2);
    for (int i = 0; i < dots; ++i) {
        const QPoint dot = start + step * (i * spacing);
        points.push_back(dot);
        // Each dot is handed over as its own two-point polyline, from the dot to the next pixel
        // along the line.
        points.push_back(dot + step);
    }
    const std::vector<int> counts(static_cast<std::size_t>(dots), 2);
    canvas.PolyPolyline(points.data(), counts.data(), dots);
}

void DrawTreeNodeSign(ui::TCanvas& canvas, const ui::TRect& rect, int kind, bool shiftBoxLeft,
                      double scaleY, double scaleX, int dotPhase) {
    const int centreX = (rect.Left + rect.Right) / 2;
    const int centreY = (rect.Top + rect.Bottom) / 2;
    canvas.SetPenColor(ui::clBtnShadow);
    canvas.SetPenStyle(ui::TPenStyle::psSolid);
    canvas.SetPenWidth(1);
    if (kind >= 6) {
        DrawConnector(canvas, kind, centreX, centreY, rect, dotPhase);
        return;
    }
    // The box's half-size and the line insets scale with the cell, truncated. At scale 1 the box
    // is 9x9, from centre - 4 to centre + 5, and the bar stops 2 pixels inside the box.
    const int x1 = static_cast<int>(std::trunc(scaleX));
    const int x2 = static_cast<int>(std::trunc(2 * scaleX));
    const int x4 = static_cast<int>(std::trunc(4 * scaleX));
    const int y1 = static_cast<int>(std::trunc(scaleY));
    const int y2 = static_cast<int>(std::trunc(2 * scaleY));
    const int y4 = static_cast<int>(std::trunc(4 * scaleY));
    const ui::TRect box{centreX - x4, centreY - y4, centreX + x4 + 1, centreY + y4 + 1};
    const TSignLines lines = LinesOfKind(kind);

    canvas.SetBrushColor(ui::clWindow);
    canvas.FillRect(box);
    const int shift = shiftBoxLeft ? 1 : 0;
    // Only the frame moves left for shiftBoxLeft; the fill stays centred.
    FrameRect(canvas, {box.Left - shift, box.Top, box.Right - shift, box.Bottom}, ui::clBtnShadow);
    canvas.SetPenColor(ui::clWindowText);
    canvas.MoveTo(box.Left + x2, centreY);
    canvas.LineTo(box.Right - x2, centreY);
    if (lines.Plus) {
        canvas.MoveTo(centreX, box.Top + y2);
        canvas.LineTo(centreX, box.Bottom - y2);
    }
    canvas.SetPenColor(ui::clBtnShadow);
    // The right, up and down lines start or stop at the box, with a gap of one scaled pixel on the
    // right and bottom sides.
    DrawDottedLine(canvas, {box.Right + x1, centreY}, rect.Right - box.Right, 0, true);
    if (lines.Up)
        DrawDottedLine(canvas, {centreX, rect.Top}, box.Top - rect.Top, dotPhase, false);
    if (lines.Down)
        DrawDottedLine(canvas, {centreX, box.Bottom + y1}, rect.Bottom - box.Bottom, dotPhase,
                       false);
}

} // namespace kx
