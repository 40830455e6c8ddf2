/*
 * Finds the border of a frozen column in the titles through CalcFrozenSizing, then carries a press
 * on it through Start, Drag and End while the tracking mode is tmSizingFrozenColumn. Between those
 * calls, index_ holds the column, pos_ the border's x, and ofs_ the distance from the pointer to
 * that border. With traced sizing each drag sets the width at once. Without it, a one-pixel band
 * is toggled at the border's place and End sets the width from where the band last stood.
 */
#include "grid/dbgrid/input/dbgridfrozensizing.h"

#include "grid/dbgrid/input/dbgridinputhost.h"
#include "grid/dbgrid/input/dbgridtracking.h"
#include "grid/dbgrid/state/dbgridcells.h"
#include "grid/dbgrid/state/dbgridstate.h"

namespace kx {

// Returns an empty hit unless goColSizing is set. In a right-to-left layout x is mirrored against
// the client width, so the geometry below is measured left to right.
TFrozenSizingHit TDBGridFrozenSizing::HitAt(int x, int y) const {
    if (!(state_.BaseOptions() & goColSizing))
        return {};
    if (state_.LayoutDirection() == Qt::RightToLeft)
        x = state_.ClientWidth() - x;
    TFrozenSizingGeometry geometry;
    geometry.ClientWidth = state_.ClientWidth();
    geometry.DrawnWidth = state_.GridWidth();
    geometry.LineWidth = state_.GridLineWidth();
    // Each title row counts with its grid line; for example, two title rows of 20 pixels with a
    // line width of 1 give a TitleBottom of 42.
    for (int row = 0; row < state_.TitleOffset(); ++row)
        geometry.TitleBottom += state_.RowHeight(row) + geometry.LineWidth;
    for (int col = 0; col < state_.IndicatorOffset(); ++col)
        geometry.IndicatorWidth += state_.ColWidth(col) + geometry.LineWidth;
    // The frozen columns run from the indicator offset up to FixedCols. Their widths are listed
    // without lines, and FirstFrozen gives the grid column of the first of them.
    geometry.FirstFrozen = state_.IndicatorOffset();
    for (int col = state_.IndicatorOffset(); col < state_.FixedCols(); ++col)
        geometry.FrozenWidths.push_back(state_.ColWidth(col));
    return CalcFrozenSizing(geometry, x, y);
}

bool TDBGridFrozenSizing::Start(int x, int y) {
    const TFrozenSizingHit hit = HitAt(x, y);
    if (!hit.Sizing || hit.Index < 0)
        return false;
    tracking_.SetTrackingMode(tmSizingFrozenColumn);
    index_ = hit.Index;
    pos_ = hit.SizingPos;
    ofs_ = hit.SizingOfs;
    cells_.SetMouseCapture(true);
    // Without traced sizing the line is drawn now, so that each Drag can toggle it off and draw it
    // again at the new place.
    if (!(state_.OptionsX() & dghTraceColSizing))
        ToggleLine();
    return true;
}

void TDBGridFrozenSizing::Drag(int x) {
    // ofs_ keeps the border where it stood relative to the pointer at the press.
    const int position = x + ofs_;
    if (!(state_.OptionsX() & dghTraceColSizing)) {
        ToggleLine();
        pos_ = position;
        ToggleLine();
        return;
    }
    // For example, a position of 250 with 180 pixels of columns before the sized one gives a width
    // of 70. A width below 1 is ignored and pos_ keeps its last place.
    const int width = position - WidthBefore(index_);
    if (width < 1)
        return;
    pos_ = position;
    cells_.SetColWidth(index_, width);
    host_.ColWidthsChanged();
}

void TDBGridFrozenSizing::End() {
    if (lineShown_)
        ToggleLine();
    const int width = pos_ - WidthBefore(index_);
    const int col = index_;
    const bool traced = (state_.OptionsX() & dghTraceColSizing) != 0;
    index_ = -1;
    // Only untraced sizing sets the width here, because traced sizing already did so in Drag. A
    // width of 1 or less, or a column outside ColCount, leaves the column unchanged.
    if (!traced && width > 1 && col >= 0 && col < state_.ColCount()) {
        cells_.SetColWidth(col, width);
        host_.ColWidthsChanged();
    }
}

int TDBGridFrozenSizing::WidthBefore(int col) const {
    int width = 0;
    // A column of zero or negative width adds nothing, not even its line. The sum also stops at
    // FullColCount.
    for (int i = 0; i < col && i < state_.FullColCount(); ++i) {
        const int extent = state_.ColWidth(i);
        if (extent > 0)
            width += extent + state_.GridLineWidth();
    }
    return width;
}

void TDBGridFrozenSizing::ToggleLine() {
    cells_.ToggleFeedbackBand(ui::TRect{pos_, 0, pos_ + 1, state_.ClientHeight()}, true);
    // lineShown_ follows the parity of the toggles, so End knows whether a line is still on
    // screen.
    lineShown_ = !lineShown_;
}

} // namespace kx
