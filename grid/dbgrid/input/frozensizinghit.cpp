/*
 * Finds whether a point in the title rows lies on a frozen column's right border. It walks the
 * frozen widths from the indicator's edge and stops at the first column the drawn width cuts. A
 * column cut at the client edge is sized there.
 */
#include "grid/dbgrid/input/frozensizinghit.h"

#include <algorithm>

namespace kx {

namespace {

constexpr int BorderBand = 7;

} // namespace

TFrozenSizingHit CalcFrozenSizing(const TFrozenSizingGeometry& geometry, int x, int y) {
    TFrozenSizingHit hit;
    if (y >= geometry.TitleBottom)
        return hit;
    const int line = geometry.LineWidth;
    const int lead = line > 6 ? 0 : (BorderBand - line) / 2;
    const int band = std::max(line, BorderBand);
    int edge = geometry.IndicatorWidth;
    for (std::size_t i = 0; i < geometry.FrozenWidths.size(); ++i) {
        const int index = geometry.FirstFrozen + static_cast<int>(i);
        edge += geometry.FrozenWidths[i];
        if (geometry.DrawnWidth < edge) {
            hit.Index = index;
            break;
        }
        if (x >= edge - lead && x <= edge + band - lead) {
            hit = {true, index, edge, edge - x};
            return hit;
        }
        edge += line;
    }
    const int client = geometry.ClientWidth;
    if (geometry.DrawnWidth < edge && geometry.DrawnWidth == client && x >= client - lead &&
        x <= client) {
        hit.Sizing = true;
        hit.SizingPos = client;
        hit.SizingOfs = client - x;
    }
    return hit;
}

} // namespace kx
