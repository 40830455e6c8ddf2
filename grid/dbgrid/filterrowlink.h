#pragma once
// How the grid answers its filter row: the filter row's narrow view of the grid.

#include "grid/dbgrid/celledit/dbgridcellediting.h"
#include "grid/dbgrid/customdbgridx.h"
#include "grid/dbgrid/filterrow/dbgridfilterrowhost.h"
#include "grid/dbgrid/input/dbgridselection.h"
#include "grid/dbgrid/sizing/dbgridlayouter.h"

namespace kx {

class TCustomDBGridX::TFilterRowLink final : public TDBGridFilterRowHost {
public:
    explicit TFilterRowLink(TCustomDBGridX& grid) : grid_(grid) {}

    TCustomGridX& GridCells() override { return grid_; }
    TGridDataLinkX* DataLink() const override { return grid_.DataLink(); }
    TDBGridColumnsX* Columns() const override { return grid_.Columns(); }
    TDBGridOptions Options() const override { return grid_.Options(); }
    TDBGridOptionsX OptionsX() const override { return grid_.OptionsX(); }
    TDBGridXStyle* Style() const override { return grid_.Style(); }
    bool Flat() const override { return grid_.Flat(); }
    int TitleOffset() const override { return grid_.layouter_->TitleOffset(); }
    int IndicatorOffset() const override { return grid_.layouter_->IndicatorOffset(); }
    int DataToRawColumn(int dataCol) const override { return grid_.DataToRawColumn(dataCol); }
    int RawToDataColumn(int col) const override { return grid_.RawToDataColumn(col); }
    int CurrentDataColumn() const override { return grid_.CurrentDataColumn(); }
    bool SelectionShown() const override;
    bool HasDatasetCursor() const override;
    IMemTableX* MemTable() const override;
    void MoveToColumn(int dataCol) override { grid_.MoveToColumn(dataCol); }
    void BeginLayout() override { grid_.BeginLayout(); }
    void EndLayout() override { grid_.EndLayout(); }
    void LayoutChanged() override { grid_.LayoutChanged(); }
    void RefreshEditor() override { grid_.cellEditing_->RefreshEditor(); }
    void ClearSelection() override { grid_.selection_->Drop(); }
    bool LeaveFilterByCtrlTab(int key, ui::TShiftState shift) override {
        return grid_.LeaveByCtrlTab(key, shift);
    }
    void FireApplyFilter() override;
    void RecountFilteredSums() override;
    TColumnsXList* SortMarkedColumns() const override;
    void SortMarkingChanged() override;

private:
    TCustomDBGridX& grid_;
};

} // namespace kx
