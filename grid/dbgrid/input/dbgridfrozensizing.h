#pragma once
// Sizing a frozen column by its border in the titles: the base grid sizes
// only the scrolled columns. Without traced sizing a dotted line shows where
// the border goes until the button is let go.

#include "grid/dbgrid/input/frozensizinghit.h"

namespace kx {

class TDBGridCells;
class TDBGridInputHost;
class TDBGridState;
struct TDBGridTracking;

class TDBGridFrozenSizing {
public:
    TDBGridFrozenSizing(const TDBGridState& state, TDBGridCells& cells, TDBGridInputHost& host,
                        TDBGridTracking& tracking)
        : state_(state), cells_(cells), host_(host), tracking_(tracking) {}

    // The border of a frozen column lies under the point.
    bool IsSizingPoint(int x, int y) const { return HitAt(x, y).Sizing; }
    // A press on such a border starts sizing, a tracking mode of its own;
    // true when it did.
    bool Start(int x, int y);
    void Drag(int x);
    // The released button sizes the column; the mouse then lets go.
    void End();

private:
    TFrozenSizingHit HitAt(int x, int y) const;
    // The pixels of the grid columns before col, each with its line.
    int WidthBefore(int col) const;
    // Drawing the line again removes it.
    void ToggleLine();

    const TDBGridState& state_;
    TDBGridCells& cells_;
    TDBGridInputHost& host_;
    TDBGridTracking& tracking_;
    int index_ = -1;
    int pos_ = 0;
    int ofs_ = 0;
    bool lineShown_ = false;
};

} // namespace kx
