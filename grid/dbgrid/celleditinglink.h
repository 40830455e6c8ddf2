/*
 * Adapts the grid to the host interface its cell editing holds. Each override forwards to the grid
 * itself, so the cell editing reaches the grid's state and events through this one reference.
 */
#pragma once
// How the grid answers its cell editing: the cell editing's narrow view of
// the grid.

#include "grid/dbgrid/celledit/dbgridcelleditinghost.h"
#include "grid/dbgrid/customdbgridx.h"
#include "grid/dbgrid/input/dbgridincsearch.h"
#include "grid/dbgrid/sizing/dbgridlayouter.h"

namespace kx {

class TCustomDBGridX::TCellEditingLink final : public TDBGridCellEditingHost {
public:
    explicit TCellEditingLink(TCustomDBGridX& grid) : grid_(grid) {}

    bool IncSearchActive() const override { return grid_.incSearch_->Active(); }
    // The qualified call gives the base grid's answer; the data-aware grid's own CanEditShow asks
    // the cell editing instead.
    bool GridCanEditShow() const override { return grid_.TCustomGridX::CanEditShow(); }
    void FireGetCellParams(TColumnX* column, QFont& font, ui::TColor& background,
                           TGridDrawState state) override {
        grid_.FireGetCellParams(column, font, background, state);
    }
    void FireEditButtonClick() override {
        // With no handler set, the click is dropped.
        if (grid_.OnEditButtonClick)
            grid_.OnEditButtonClick(&grid_);
    }

private:
    TCustomDBGridX& grid_;
};

} // namespace kx
