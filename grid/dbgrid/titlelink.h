/*
 * Gives the grid's title code a narrow host view of TCustomDBGridX: each override forwards to the
 * grid's columns, its option bits in state_, its layouter's text padding, or row 0, which serves
 * as the title row. The link holds only a reference, so the grid must outlive it.
 */
#pragma once
// How the grid answers its title row: the title's narrow view of the grid.

#include "grid/dbgrid/columns/dbgridtitle.h"
#include "grid/dbgrid/customdbgridx.h"
#include "grid/dbgrid/sizing/dbgridlayouter.h"

namespace kx {

class TCustomDBGridX::TTitleLink final : public TDBGridTitleHost {
public:
    explicit TTitleLink(TCustomDBGridX& grid) : grid_(grid) {}

    TDBGridColumnsX& Columns() const override { return *grid_.columns_; }
    // Each flag is read from the grid's options on every call, so option changes show here without
    // the link being told.
    bool TitlesShown() const override { return grid_.state_->Options() & dgTitles; }
    bool RowLines() const override { return grid_.state_->Options() & dgRowLines; }
    bool ColLines() const override { return grid_.state_->Options() & dgColLines; }
    bool Fixed3D() const override { return grid_.state_->OptionsX() & dghFixed3D; }
    bool AutoSortMarking() const override { return grid_.state_->OptionsX() & dghAutoSortMarking; }
    bool MultiSortMarking() const override {
        return grid_.state_->OptionsX() & dghMultiSortMarking;
    }
    int TextPadding() const override { return grid_.layouter_->TextPadding(); }
    int GridRowCount() const override { return grid_.RowCount(); }
    int TitleRowHeight() const override { return grid_.GetRowHeights(0); }
    void SetTitleRowHeight(int height) override { grid_.SetRowHeights(0, height); }
    void LayoutChanged() override { grid_.LayoutChanged(); }
    int TitleColAt(int x, int y) const override;
    TColumnX* ColumnAtGridCol(int col) const override;
    int DataColumnOf(int col) const override { return grid_.RawToDataColumn(col); }
    void InvalidateTitles() override;
    void FireTitleButtonClick(TColumnX* column) override;
    void ApplySorting() override;

private:
    TCustomDBGridX& grid_;
};

} // namespace kx
