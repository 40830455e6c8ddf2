#pragma once
// How the grid answers its painter and tool tips: their narrow view of the
// grid. The hooks a grid of its own kind overrides stay virtual members of
// the grid; the link calls them.

#include "grid/data/memtablex.h"
#include "grid/dbgrid/base/griddatalinkx.h"
#include "grid/dbgrid/columns/dbgridfooter.h"
#include "grid/dbgrid/columns/dbgridtitle.h"
#include "grid/dbgrid/customdbgridx.h"
#include "grid/dbgrid/drawing/dbgridpainterhost.h"
#include "grid/dbgrid/input/dbgridincsearch.h"
#include "grid/dbgrid/input/dbgridmouse.h"
#include "grid/dbgrid/input/dbgridrecordcursor.h"
#include "grid/dbgrid/sizing/dbgridlayouter.h"

namespace kx {

class TCustomDBGridX::TPainterLink final : public TDBGridPainterHost {
public:
    explicit TPainterLink(TCustomDBGridX& grid) : grid_(grid) {}

    TCustomGridX& BaseGrid() override { return grid_; }
    const TCustomGridX& BaseGrid() const override { return grid_; }
    TDBGridColumnsX* Columns() const override { return grid_.Columns(); }
    TGridDataLinkX* DataLink() const override { return grid_.DataLink(); }
    TDBGridXStyle* Style() const override { return grid_.Style(); }
    const TFieldsDataArray& FieldsData() const override { return grid_.FieldsData(); }
    TDBGridOptions Options() const override { return grid_.Options(); }
    TDBGridOptionsX OptionsX() const override { return grid_.OptionsX(); }
    bool Loading() const override { return grid_.Loading(); }
    bool Flat() const override { return grid_.Flat(); }
    bool DefaultDrawing() const override { return grid_.DefaultDrawing(); }
    bool GridOrEditorFocused() const override { return grid_.GridOrEditorFocused(); }
    bool LayoutUpdateHeld() const override { return grid_.layouter_->LayoutUpdateHeld(); }
    bool SumListNumbersRecords() const override;
    void DrawRaisedEdge(ui::TCanvas& canvas, const ui::TRect& rect) const override {
        grid_.DrawEdgeX(canvas, rect, true, true, false);
    }
    TCellAreaKind GetCellType(int col, int row, int& dataCol, int& dataRow) const override {
        return grid_.layouter_->CellType(col, row, dataCol, dataRow);
    }
    int IndicatorOffset() const override { return grid_.layouter_->IndicatorOffset(); }
    int TitleOffset() const override { return grid_.layouter_->TitleOffset(); }
    int FooterRowCount() const override { return grid_.FooterRowCount(); }
    int TextPadding() const override { return grid_.layouter_->TextPadding(); }
    bool WrapAllowed() const override { return grid_.layouter_->WrapAllowed(); }
    int EditButtonWidth() const override { return grid_.layouter_->EditButtonWidth(); }
    int EditButtonHeight() const override { return grid_.layouter_->EditButtonHeight(); }
    THeadTreeNode* TitleLeaf(const TColumnX* column) const override {
        return grid_.title_->LeafOf(column);
    }
    bool UseMultiTitle() const override { return grid_.UseMultiTitle(); }
    int TitleHeight() const override { return grid_.title_->Height(); }
    int TitleLines() const override { return grid_.title_->Lines(); }
    const QFont& TitleFont() const override { return grid_.TitleFont(); }
    TColumnsXList* SortMarkedColumns() const override { return grid_.title_->SortMarkedColumns(); }
    int PressedTitleColumn() const override { return grid_.title_->PressedColumn(); }
    int ReadableRowCount() const override { return grid_.recordCursor_->ReadableRowCount(); }
    int CurrentRecordRow() const override {
        const IMemTableX* memTable = grid_.recordCursor_->MemTable();
        return memTable ? memTable->CurrentRecordIndex() : grid_.dataLink_->ActiveRecord();
    }
    int BeginReadRow(int dataRow) const override {
        return grid_.recordCursor_->BeginReadRow(dataRow);
    }
    void EndReadRow(int saved) const override { grid_.recordCursor_->EndReadRow(saved); }
    bool HasDatasetCursor() const override { return grid_.recordCursor_->HasDatasetCursor(); }
    bool TreeViewShown() const override { return grid_.recordCursor_->TreeViewShown(); }
    bool IsFirstVisibleColumn(const TColumnX* column) const override {
        return grid_.recordCursor_->IsFirstVisibleColumn(column);
    }
    int TreeIndent() const override { return grid_.recordCursor_->TreeIndent(); }
    IMemTableX* MemTable() const override { return grid_.recordCursor_->MemTable(); }
    bool MouseTracking() const override { return grid_.mouse_->State().Tracking; }
    bool IncSearchActive() const override { return grid_.incSearch_->Active(); }
    const QString& IncSearchText() const override { return grid_.incSearch_->Text(); }
    bool Cell3D(int col, int row, TCellAreaKind kind) const override {
        return grid_.Cell3D(col, row, kind);
    }
    bool IsCellSelected(int col, int row, int dataCol, int dataRow) const override {
        return grid_.IsCellSelected(col, row, dataCol, dataRow);
    }
    bool DataCellHighlight(TColumnX* column, QFont& font, ui::TColor& fontColor,
                           ui::TColor& background, TGridDrawState& state, int dataCol,
                           int dataRow) override {
        return grid_.DataCellHighlight(column, font, fontColor, background, state, dataCol,
                                       dataRow);
    }
    bool FixedCellHighlight(QFont& font, ui::TColor& fontColor, ui::TColor& background,
                            bool selected, int areaKind, int areaSubKind) override {
        return grid_.FixedCellHighlight(font, fontColor, background, selected, areaKind,
                                        areaSubKind);
    }
    void DrawDataCell(const ui::TRect& rect, db::TField* field, TGridDrawState state) override {
        grid_.DrawDataCell(rect, field, state);
    }
    void DrawFilterCell(const ui::TRect& rect, TColumnX* column) override;
    QString GetFooterText(int footerRow, TColumnX* column) const override {
        return grid_.footer_->Text(footerRow, column);
    }
    void FireGetCellParams(TColumnX* column, QFont& font, ui::TColor& background,
                           TGridDrawState state) override {
        grid_.FireGetCellParams(column, font, background, state);
    }
    void FireDrawColumnCell(const ui::TRect& rect, int dataCol, TColumnX* column,
                            TGridDrawState state) override {
        grid_.FireDrawColumnCell(rect, dataCol, column, state);
    }
    void FireGetFooterParams(int dataCol, int row, TColumnX* column, QFont& font,
                             ui::TColor& background, int& alignment, TGridDrawState state,
                             QString& text) override {
        if (grid_.OnGetFooterParams)
            grid_.OnGetFooterParams(&grid_, dataCol, row, column, font, background, alignment,
                                    state, text);
    }
    void FireDrawFooterCell(int dataCol, int row, TColumnX* column, const ui::TRect& rect,
                            TGridDrawState state) override {
        if (grid_.OnDrawFooterCell)
            grid_.OnDrawFooterCell(&grid_, dataCol, row, column, rect, state);
    }
    void FireGetBtnParams(TColumnX* column, QFont& font, ui::TColor& background, int& sortMarker,
                          bool isDown) override {
        if (grid_.OnGetBtnParams)
            grid_.OnGetBtnParams(&grid_, column, font, background, sortMarker, isDown);
    }

private:
    TCustomDBGridX& grid_;
};

} // namespace kx
