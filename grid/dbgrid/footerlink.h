/*
 * Declares the grid's link for its footer: a final nested class of the grid that answers the
 * footer's questions by reading or calling the grid it holds.
 */
#pragma once
// How the grid answers its footer: the footer's narrow view of the grid.

#include "grid/dbgrid/columns/dbgridfooter.h"
#include "grid/dbgrid/customdbgridx.h"

namespace kx {

// Holds the grid by reference, so it must not outlive the grid. Columns and FieldRules hand out
// references into the grid's own parts.
class TCustomDBGridX::TFooterLink final : public TDBGridFooterHost {
public:
    explicit TFooterLink(TCustomDBGridX& grid) : grid_(grid) {}

    db::TDataSet* DataSet() const override;
    bool DataActive() const override;
    TDBGridColumnsX& Columns() const override { return *grid_.columns_; }
    const TFieldsDataArray& FieldRules() const override { return grid_.state_->FieldsData(); }
    double CharacterWidth(const QFont& font) const override;
    int GridRowCount() const override { return grid_.FullRowCount(); }
    void InvalidateGridRow(int row) override { grid_.InvalidateRow(row); }
    void InvalidateGrid() override { grid_.InvalidateGrid(); }
    void LayoutChanged() override { grid_.LayoutChanged(); }
    void RowCountChanged() override;
    void CellParams(int dataCol, int footerRow, TColumnX* column, QFont& font,
                    ui::TColor& background, int& alignment, QString& text) override;
    void RecalcAllStarting(TDBSumListProducer* sumList) override;
    void RecalcAllDone(TDBSumListProducer* sumList) override;

private:
    TCustomDBGridX& grid_;
};

} // namespace kx
