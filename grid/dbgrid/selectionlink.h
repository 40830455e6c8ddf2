#pragma once
// How the grid answers its selection: the selection's narrow view of the grid.

#include "grid/dbgrid/celledit/dbgridcellediting.h"
#include "grid/dbgrid/customdbgridx.h"
#include "grid/dbgrid/selection/dbgridselectionhost.h"
#include "grid/dbgrid/sizing/dbgridlayouter.h"

namespace kx {

class TCustomDBGridX::TSelectionLink final : public TDBGridSelectionHost {
public:
    explicit TSelectionLink(TCustomDBGridX& grid) : grid_(grid) {}

    void SelectionKindChanged() override { grid_.cellEditing_->RefreshEditor(); }
    void SelectionCleared() override;
    void SelectionChanged() override;

private:
    TCustomDBGridX& grid_;
};

} // namespace kx
