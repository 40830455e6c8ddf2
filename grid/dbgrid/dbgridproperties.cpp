// The grid's property setters, the sizing of frozen columns by their title
// border, and the flat frame. (The frozen border's geometry is in
// base/dbgridproperties; the edit actions are input/dbgrideditactions.h.)

#include "grid/dbgrid/base/griddatalinkx.h"
#include "grid/dbgrid/columns/columndefvaluesx.h"
#include "grid/dbgrid/customdbgridx.h"
#include "grid/dbgrid/drawing/dbgridpainter.h"
#include "grid/dbgrid/input/dbgridmouse.h"
#include "grid/dbgrid/sizing/dbgridlayouter.h"

#include <algorithm>

namespace kx {

// ---- Properties --------------------------------------------------------

void TCustomDBGridX::SetReadOnly(bool value) {
    if (value == state_->ReadOnly())
        return;
    state_->SetReadOnly(value);
    InvalidateGrid();
    if (!state_->Loading())
        UpdateColumnTabStops();
}

void TCustomDBGridX::SetEvenRowColor(ui::TColor color) {
    painter_->SetEvenRowColor(color);
}

ui::TColor TCustomDBGridX::EvenRowColor() const {
    return painter_->EvenRowColor();
}

// ---- Frozen-column sizing ----------------------------------------------

bool TCustomDBGridX::IsFrozenSizingPoint(int x, int y) const {
    return mouse_->IsFrozenSizingPoint(x, y);
}

void TCustomDBGridX::CalcSizingState(int x, int y, const TGridLayoutX& layout, TGridStateX& state,
                                     int& index, int& sizingPos, int& sizingOfs) const {
    TCustomGridX::CalcSizingState(x, y, layout, state, index, sizingPos, sizingOfs);
    if (state == gsColSizing) {
        const int first = layout.Horz.FirstGridCell;
        if (index >= FullColCount() - 1) {
            index = ColCount() - 1;
        } else if (ContraColCount() == 0 && first == layout.Horz.LastFullVisibleCell &&
                   GetColWidths(first) > ClientWidth() - layout.Horz.FixedBoundary &&
                   index > first) {
            // One column wider than the room beside the fixed ones is sized
            // by the client edge.
            index = first;
        }
    } else if (state == gsRowSizing) {
        int indicatorWidth = 0;
        for (int col = 0; col < layouter_->IndicatorOffset(); ++col)
            indicatorWidth += GetColWidths(col) + GridLineWidth();
        if (x >= indicatorWidth)
            state = gsNormal;
    }
}

} // namespace kx
