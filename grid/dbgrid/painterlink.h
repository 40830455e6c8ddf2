/*
 * Declares the nested adapter through which the painter reaches the grid. Most calls go to grid
 * members unchanged. Raised edges always go through DrawEdgeX with the same three flags. The
 * footer and button hooks call the grid's event handlers only when one is assigned. The link holds
 * a reference, so the grid must outlive it.
 */
#pragma once
// How the grid answers its painter and tool tips: the hooks a grid of its own
// kind overrides stay virtual members of the grid; the link calls them.

#include "grid/dbgrid/customdbgridx.h"
#include "grid/dbgrid/drawing/dbgridpainterhost.h"

namespace kx {

class TCustomDBGridX::TPainterLink final : public TDBGridPainterHost {
public:
    explicit TPainterLink(TCustomDBGridX& grid) : grid_(grid) {}

    bool GridOrEditorFocused() const override { return grid_.GridOrEditorFocused(); }
    // Every raised edge the painter requests is drawn with the flags true, true, false.
    void DrawRaisedEdge(ui::TCanvas& canvas, const ui::TRect& rect) const override {
        grid_.DrawEdgeX(canvas, rect, true, true, false);
    }
    bool Cell3D(int col, int row, TCellAreaKind kind) const override {
        return grid_.Cell3D(col, row, kind);
    }
    bool IsCellSelected(int col, int row, int dataCol, int dataRow) const override {
        return grid_.IsCellSelected(col, row, dataCol, dataRow);
    }
    // Font, colors and draw state are passed by reference, so the grid's override can change what
    // the painter uses; its result is returned unchanged.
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
        // With no handler assigned, text, alignment, font and background stay as the painter
        // passed them.
        if (grid_.OnGetFooterParams)
            grid_.OnGetFooterParams(&grid_, dataCol, row, column, font, background, alignment,
                                    state, text);
    }
    void FireDrawFooterCell(int dataCol, int row, TColumnX* column, const ui::TRect& rect,
                            TGridDrawState state) override {
        if (grid_.OnDrawFooterCell)
            grid_.OnDrawFooterCell(&grid_, dataCol, row, column, rect, state);
    }
    // With no handler assigned, the painter's font, background and sortMarker are left unchanged.
    void FireGetBtnParams(TColumnX* column, QFont& font, ui::TColor& background, int& sortMarker,
                          bool isDown) override {
        if (grid_.OnGetBtnParams)
            grid_.OnGetBtnParams(&grid_, column, font, background, sortMarker, isDown);
    }

private:
    TCustomDBGridX& grid_;
};

} // namespace kx
