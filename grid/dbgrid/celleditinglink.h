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

    TCustomGridX& GridCells() override { return grid_; }
    TGridDataLinkX* DataLink() const override { return grid_.DataLink(); }
    TDBGridColumnsX* Columns() const override { return grid_.Columns(); }
    TDBGridOptions Options() const override { return grid_.Options(); }
    bool ReadOnly() const override { return grid_.ReadOnly(); }
    int RawToDataColumn(int col) const override { return grid_.RawToDataColumn(col); }
    int CurrentDataColumn() const override { return grid_.CurrentDataColumn(); }
    db::TField* CurrentField() const override { return grid_.CurrentField(); }
    bool IncSearchActive() const override { return grid_.incSearch_->Active(); }
    bool LayoutLocked() const override { return grid_.layouter_->LayoutLockCount() > 0; }
    bool GridCanEditShow() const override { return grid_.TCustomGridX::CanEditShow(); }
    void FireGetCellParams(TColumnX* column, QFont& font, ui::TColor& background,
                           TGridDrawState state) override {
        grid_.FireGetCellParams(column, font, background, state);
    }
    void FireEditButtonClick() override {
        if (grid_.OnEditButtonClick)
            grid_.OnEditButtonClick(&grid_);
    }

private:
    TCustomDBGridX& grid_;
};

} // namespace kx
