#include "grid/dbgrid/input/dbgridfrozensizing.h"

#include "grid/dbgrid/input/dbgridinputhost.h"
#include "grid/dbgrid/input/dbgridinputstate.h"

namespace kx {

TFrozenSizingHit TDBGridFrozenSizing::HitAt(int x, int y) const {
    const TCustomGridX& grid = host_.BaseGrid();
    if (!(grid.Options() & goColSizing))
        return {};
    if (grid.layoutDirection() == Qt::RightToLeft)
        x = grid.ClientWidth() - x;
    TFrozenSizingGeometry geometry;
    geometry.ClientWidth = grid.ClientWidth();
    geometry.DrawnWidth = grid.GetGridWidth();
    geometry.LineWidth = grid.GridLineWidth();
    for (int row = 0; row < host_.TitleOffset(); ++row)
        geometry.TitleBottom += grid.GetRowHeights(row) + geometry.LineWidth;
    for (int col = 0; col < host_.IndicatorOffset(); ++col)
        geometry.IndicatorWidth += grid.GetColWidths(col) + geometry.LineWidth;
    geometry.FirstFrozen = host_.IndicatorOffset();
    for (int col = host_.IndicatorOffset(); col < grid.FixedCols(); ++col)
        geometry.FrozenWidths.push_back(grid.GetColWidths(col));
    return CalcFrozenSizing(geometry, x, y);
}

bool TDBGridFrozenSizing::Start(int x, int y) {
    const TFrozenSizingHit hit = HitAt(x, y);
    if (!hit.Sizing || hit.Index < 0)
        return false;
    host_.SetTrackingMode(tmSizingFrozenColumn);
    index_ = hit.Index;
    pos_ = hit.SizingPos;
    ofs_ = hit.SizingOfs;
    host_.BaseGrid().SetMouseCapture(true);
    if (!(host_.OptionsX() & dghTraceColSizing))
        ToggleLine();
    return true;
}

void TDBGridFrozenSizing::Drag(int x) {
    const int position = x + ofs_;
    if (!(host_.OptionsX() & dghTraceColSizing)) {
        ToggleLine();
        pos_ = position;
        ToggleLine();
        return;
    }
    const int width = position - WidthBefore(index_);
    if (width < 1)
        return;
    pos_ = position;
    host_.BaseGrid().SetColWidths(index_, width);
    host_.ColWidthsChanged();
}

void TDBGridFrozenSizing::End() {
    if (lineShown_)
        ToggleLine();
    const int width = pos_ - WidthBefore(index_);
    const int col = index_;
    const bool traced = (host_.OptionsX() & dghTraceColSizing) != 0;
    host_.StopTracking();
    index_ = -1;
    if (!traced && width > 1 && col >= 0 && col < host_.BaseGrid().ColCount()) {
        host_.BaseGrid().SetColWidths(col, width);
        host_.ColWidthsChanged();
    }
}

int TDBGridFrozenSizing::WidthBefore(int col) const {
    const TCustomGridX& grid = host_.BaseGrid();
    int width = 0;
    for (int i = 0; i < col && i < grid.FullColCount(); ++i) {
        const int extent = grid.GetColWidths(i);
        if (extent > 0)
            width += extent + grid.GridLineWidth();
    }
    return width;
}

void TDBGridFrozenSizing::ToggleLine() {
    TCustomGridX& grid = host_.BaseGrid();
    grid.ToggleFeedbackBand(ui::TRect{pos_, 0, pos_ + 1, grid.ClientHeight()}, true);
    lineShown_ = !lineShown_;
}

} // namespace kx
