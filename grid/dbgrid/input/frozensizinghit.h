#pragma once
// Where a title point lies on a frozen column's right border: the
// arithmetic of the frozen sizing (dbgridfrozensizing.h), over the widths
// the grid lays out.

#include <vector>

namespace kx {

struct TFrozenSizingHit {
    bool Sizing = false;
    int Index = -1;
    int SizingPos = 0;
    int SizingOfs = 0;
};

struct TFrozenSizingGeometry {
    int ClientWidth = 0;
    int DrawnWidth = 0;  // the base grid's drawn width
    int TitleBottom = 0; // below the title rows and their lines
    int LineWidth = 0;
    int IndicatorWidth = 0; // the indicator columns with their lines
    int FirstFrozen = 0;    // grid index of the first frozen column
    std::vector<int> FrozenWidths;
};

// The border band is seven pixels wide around a thin line and the line
// itself when it is wider; a frozen column cut by the client edge is sized
// at that edge.
TFrozenSizingHit CalcFrozenSizing(const TFrozenSizingGeometry& geometry, int x, int y);

} // namespace kx
