#pragma once
// How the grid answers its layouter: the layouter's narrow view of the grid.

#include "grid/dbgrid/celledit/dbgridcellediting.h"
#include "grid/dbgrid/customdbgridx.h"
#include "grid/dbgrid/sizing/dbgridlayouter.h"

namespace kx {

class TCustomDBGridX::TLayoutLink final : public TDBGridLayouterHost {
public:
    explicit TLayoutLink(TCustomDBGridX& grid) : grid_(grid) {}

    TCustomGridX& BaseGrid() const override { return grid_; }
    TDBGridOptions Options() const override { return grid_.options_; }
    TDBGridOptionsX OptionsX() const override { return grid_.optionsX_; }
    bool Flat() const override { return grid_.flat_; }
    bool Loading() const override { return grid_.loading_; }
    TGridDataLinkX& DataLink() const override { return *grid_.dataLink_; }
    TDBGridColumnsX& Columns() const override { return *grid_.columns_; }
    TColumnsXList& VisibleColumns() const override { return *grid_.visibleColumns_; }
    bool FilterRowVisible() const override;
    void BuildFieldMap() override { grid_.BuildFieldMap(); }
    void UpdateColumnTabStops() override { grid_.UpdateColumnTabStops(); }
    void UpdateRowCount() override { grid_.UpdateRowCount(); }
    void UpdateScrollBar() override { grid_.UpdateScrollBar(); }
    void UpdateCurrentRow() override { grid_.UpdateCurrentRow(); }
    void LayoutChanged() override { grid_.LayoutChanged(); }
    void ColumnsLaidOut() override;
    void LayOutTitles() override;
    void PlaceFilterEditor() override;
    void RefreshEditor() override { grid_.cellEditing_->RefreshEditor(); }
    void ScaleFonts(const std::function<QFont(QFont)>& scaled) override;
    void Scroll(bool vertical, int code, int pos) override {
        grid_.ScrollAction(vertical ? ui::SB_VERT : ui::SB_HORZ, code, pos);
    }

private:
    TCustomDBGridX& grid_;
};

} // namespace kx
