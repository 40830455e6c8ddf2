/*
 * Adapts a TCustomDBGridX to two host interfaces: the narrow view the column collection queries,
 * and the one column fitting calls back into. Each override forwards to the grid itself or to one
 * of its owned parts: the title, footer, cell editing, layouter, edit actions or fitting. The link
 * keeps no state of its own beyond the grid reference. Queries return whatever the grid or part
 * holds at the moment of the call. ReleaseLayout ends a layouter update, so each call must balance
 * an update that is already open.
 */
#pragma once
// How the grid answers its columns: the columns' narrow view of the grid,
// and the one that fitting them to what they show reads.

#include "grid/dbgrid/celledit/dbgridcellediting.h"
#include "grid/dbgrid/columns/columnfitting.h"
#include "grid/dbgrid/columns/dbgridcolumnshost.h"
#include "grid/dbgrid/columns/dbgridfooter.h"
#include "grid/dbgrid/columns/dbgridtitle.h"
#include "grid/dbgrid/customdbgridx.h"
#include "grid/dbgrid/input/dbgrideditactions.h"
#include "grid/dbgrid/sizing/dbgridlayouter.h"

namespace kx {

// Inherits both host interfaces so that one object can be handed to the column collection and to
// the fitting part alike.
class TCustomDBGridX::TColumnsLink final : public TDBGridColumnsHost, public TColumnFittingHost {
public:
    // Holds the grid by reference without owning it, so this link must not outlive the grid.
    explicit TColumnsLink(TCustomDBGridX& grid) : grid_(grid) {}

    TCustomDBGridX* Grid() const override { return &grid_; }
    TGridDataLinkX* DataLink() const override { return grid_.DataLink(); }
    TDBGridXColumnDefValuesX* ColumnDefValues() const override { return grid_.ColumnDefValues(); }
    TDBGridXSumList* SumList() const override { return grid_.SumList(); }
    // The sort-marked list belongs to the title part, not to the grid itself.
    TColumnsXList* SortMarkedColumns() const override { return grid_.title_->SortMarkedColumns(); }

    bool Loading() const override { return grid_.Loading(); }
    bool ReadOnly() const override { return grid_.ReadOnly(); }
    bool Flat() const override { return grid_.Flat(); }
    bool DrawMemoText() const override { return grid_.cellEditing_->DrawMemoText(); }
    bool AutoFitColWidths() const override { return grid_.layouter_->AutoFitColWidths(); }
    bool UseMultiTitle() const override { return grid_.UseMultiTitle(); }
    // True exactly when the dghMultiSortMarking bit is set in the grid's extended options.
    bool MultiSortMarking() const override { return (grid_.OptionsX() & dghMultiSortMarking) != 0; }
    ui::TColor Color() const override { return grid_.Color(); }
    ui::TColor FixedColor() const override { return grid_.FixedColor(); }
    ui::TColor FooterColor() const override { return grid_.footer_->Color(); }
    QFont Font() const override { return grid_.font(); }
    QFont TitleFont() const override { return grid_.TitleFont(); }
    QFont FooterFont() const override { return grid_.footer_->Font(); }
    double CharacterWidth(const QFont& font) const override { return grid_.CharacterWidth(font); }
    int DefaultColWidth() const override { return grid_.DefaultColWidth(); }
    bool LayoutFromLink() const override { return grid_.layouter_->LayoutFromLink(); }

    bool CanModifyRecord() const override { return grid_.editActions_->CanModifyRecord(); }
    bool EditorShown() const override { return grid_.cellEditing_->EditorShown(); }
    QString EditText() const override { return grid_.EditText(); }
    bool HasDatasetCursor() const override;

    void BeginLayoutUpdate() override { grid_.layouter_->BeginLayoutUpdate(); }
    void EndLayoutUpdate() override { grid_.layouter_->EndLayoutUpdate(); }
    void LayoutChanged() override { grid_.LayoutChanged(); }
    void InvalidateGrid() override { grid_.InvalidateGrid(); }
    void InvalidateFooter() override { grid_.footer_->Invalidate(); }
    void ColumnChanged(TColumnX* column) override { grid_.ColumnChanged(column); }
    void ColumnIndexChanging(int fromIndex, int toIndex) override {
        grid_.ColumnIndexChanging(fromIndex, toIndex);
    }
    // Fitting one column uses the same fitting part that fits many, passing a one-element list.
    void OptimizeColumnWidth(TColumnX* column) override { grid_.fitting_->Fit({column}); }
    void ColumnFilterChanged() override;

    // Fitting columns to what they show.
    TGridDataLinkX& FittedDataLink() const override { return *grid_.dataLink_; }
    int CellMargin(const TColumnX* column) const override;
    int CheckBoxWidth() const override;
    void FillFittedCellParams(TColumnX* column, TColCellParamsX& params) override;
    void SaveRowPosition() override { grid_.SaveRowPosition(); }
    void RestoreRowPosition() override { grid_.RestoreRowPosition(); }
    bool HoldLayout() override;
    // Closes a layouter update with EndLayoutUpdate; an unmatched call would unbalance the
    // layouter's update count.
    void ReleaseLayout() override { grid_.layouter_->EndLayoutUpdate(); }

private:
    // Reference, not pointer: it is never null and never reseated.
    TCustomDBGridX& grid_;
};

} // namespace kx
