#pragma once
// How the grid answers its filter row: the filter row's narrow view of the grid.

#include "grid/dbgrid/celledit/dbgridcellediting.h"
#include "grid/dbgrid/customdbgridx.h"
#include "grid/dbgrid/filterrow/dbgridfilterrowhost.h"
#include "grid/dbgrid/selection/dbgridselection.h"
#include "grid/dbgrid/sizing/dbgridlayouter.h"

namespace kx {

class TCustomDBGridX::TFilterRowLink final : public TDBGridFilterRowHost {
public:
    explicit TFilterRowLink(TCustomDBGridX& grid) : grid_(grid) {}

    QObject* EditorHolder() override { return &grid_; }
    void LayoutChanged() override { grid_.LayoutChanged(); }
    bool LeaveFilterByCtrlTab(int key, ui::TShiftState shift) override {
        return grid_.LeaveByCtrlTab(key, shift);
    }
    void FireApplyFilter() override;
    void RecountFilteredSums() override;

private:
    TCustomDBGridX& grid_;
};

} // namespace kx
