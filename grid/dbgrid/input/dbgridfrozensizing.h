#pragma once
// Sizing a frozen column by its border in the titles: the base grid sizes
// only the scrolled columns. Without traced sizing a dotted line shows where
// the border goes until the button is let go.

#include "grid/dbgrid/base/dbgridproperties.h"
#include "grid/dbgrid/input/dbgridinputparts.h"

namespace kx {

class TDBGridInputHost;

class TDBGridFrozenSizing {
public:
    explicit TDBGridFrozenSizing(const TDBGridInputParts& parts)
        : state_(*parts.State), cells_(*parts.Cells), host_(*parts.Host), parts_(parts) {}

    // The border of a frozen column lies under the point.
    bool IsSizingPoint(int x, int y) const { return HitAt(x, y).Sizing; }
    // A press on such a border starts sizing; true when it did.
    bool Start(int x, int y);
    void Drag(int x);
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
    const TDBGridInputParts& parts_;
    int index_ = -1;
    int pos_ = 0;
    int ofs_ = 0;
    bool lineShown_ = false;
};

} // namespace kx
