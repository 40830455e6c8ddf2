/*
 * Declares the grid's nested adapter for the layouter's host interface. Each call is forwarded to
 * the grid's own member, so the layouter reaches the grid only through this narrow interface.
 */
#pragma once
// How the grid answers its layouter: the layouter's narrow view of the grid.

#include "grid/dbgrid/customdbgridx.h"
#include "grid/dbgrid/sizing/dbgridlayouter.h"

namespace kx {

class TCustomDBGridX::TLayoutLink final : public TDBGridLayouterHost {
public:
    explicit TLayoutLink(TCustomDBGridX& grid) : grid_(grid) {}

    bool FilterRowVisible() const override;
    void BuildFieldMap() override { grid_.BuildFieldMap(); }
    void UpdateColumnTabStops() override { grid_.UpdateColumnTabStops(); }
    void UpdateRowCount() override { grid_.UpdateRowCount(); }
    void UpdateScrollBar() override { grid_.UpdateScrollBar(); }
    void UpdateCurrentRow() override { grid_.UpdateCurrentRow(); }
    void LayoutChanged() override { grid_.LayoutChanged(); }
    void ColumnsLaidOut() override;
    void PlaceFilterEditor() override;
    // The vertical flag becomes the grid's SB_VERT or SB_HORZ bar code; the code and position pass
    // through unchanged.
    void Scroll(bool vertical, int code, int pos) override {
        grid_.ScrollAction(vertical ? ui::SB_VERT : ui::SB_HORZ, code, pos);
    }

private:
    TCustomDBGridX& grid_;
};

} // namespace kx
