#pragma once
// How the grid answers its selection: the selection's narrow view of the grid.

#include "grid/dbgrid/celledit/dbgridcellediting.h"
#include "grid/dbgrid/customdbgridx.h"
#include "grid/dbgrid/input/dbgridselectionhost.h"
#include "grid/dbgrid/sizing/dbgridlayouter.h"

namespace kx {

class TCustomDBGridX::TSelectionLink final : public TDBGridSelectionHost {
public:
    explicit TSelectionLink(TCustomDBGridX& grid) : grid_(grid) {}

    TCustomGridX& GridCells() override { return grid_; }
    TGridDataLinkX* DataLink() const override { return grid_.DataLink(); }
    TDBGridColumnsX* Columns() const override { return grid_.Columns(); }
    TDBGridOptions Options() const override { return grid_.Options(); }
    TDBGridOptionsX OptionsX() const override { return grid_.OptionsX(); }
    int TitleOffset() const override { return grid_.layouter_->TitleOffset(); }
    int DataToRawColumn(int dataCol) const override { return grid_.DataToRawColumn(dataCol); }
    int VisibleDataRowCount() const override { return grid_.VisibleDataRowCount(); }
    void SelectionKindChanged() override { grid_.cellEditing_->RefreshEditor(); }
    void SelectionCleared() override;
    void SelectionChanged() override;

private:
    TCustomDBGridX& grid_;
};

} // namespace kx
