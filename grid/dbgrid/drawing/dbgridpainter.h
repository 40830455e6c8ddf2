#pragma once
// Cell painting of the data-aware grid: the indicator, titles with sort
// markers and the multi-level title tree, record cells with their row
// colours, highlight, check boxes, images and edit buttons, the empty ruled
// rows below the last record, footers, and amounts in ledger digit cells.

#include "grid/dbgrid/columns/columnx.h"
#include "grid/dbgrid/drawing/dbgriddrawingparts.h"
#include "grid/dbgrid/drawing/dbgridpainterhost.h"
#include "grid/paint/themedcellframes.h"
#include "platform/ui/canvas.h"

namespace kx {

class THeadTreeNode;

// What DrawCell knows of the cell it paints, for the cell kinds' helpers.
struct TPaintedCell {
    int Col = 0;
    int Row = 0;
    TGridDrawState State = 0;
    ui::TRect Bounds; // the whole cell, before a raised cell shrinks
    bool Raised = false;
    bool Themed = false;
    int DX = 2;
    int DY = 2;
};

class TDBGridPainter {
public:
    explicit TDBGridPainter(const TDBGridDrawingParts& parts)
        : state_(*parts.State), cells_(*parts.Cells), host_(*parts.Host), parts_(parts) {}

    void DrawCell(ui::TCanvas& canvas, int col, int row, const ui::TRect& rect,
                  TGridDrawState state);
    // The cell being painted.
    const TPaintedCell& Cell() const { return cell_; }
    // The grid row that last showed the current-record indicator.
    int IndicatorRow() const { return indicatorRow_; }
    // The indicator of the current row shows anew.
    void InvalidateIndicator();

    // The grid's own answers to its painting hooks.
    bool Cell3D(int col, TCellAreaKind kind) const;
    bool ThemedFixedCells() const;
    bool FixedCellHighlight(ui::TColor& fontColor, ui::TColor& background, bool selected,
                            int areaKind, int areaSubKind) const;
    bool DataCellHighlight(ui::TColor& fontColor, ui::TColor& background, TGridDrawState& state,
                           int dataCol, int dataRow) const;
    // The colours of odd and even records where the rows alternate; one
    // never set is the grid's colour. Setting one marks it as the grid's
    // own even when it is the colour already shown, so it is kept from then on.
    ui::TColor OddRowColor() const;
    void SetOddRowColor(ui::TColor color);
    bool OddRowColorSet() const { return oddRowColorSet_; }
    ui::TColor EvenRowColor() const;
    void SetEvenRowColor(ui::TColor color);
    bool EvenRowColorSet() const { return evenRowColorSet_; }

    // A flat grid with a border draws a plain one-pixel line instead of the
    // sunken edge.
    int FlatBorderWidth() const;
    void ApplyFlatBorder();

    // Whether a field's cells show its amount in ledger digit cells, which
    // cover the whole cell.
    bool DrawsAmount(const db::TField* field) const;
    // A money field's amount in ledger digit cells.
    void DrawAmount(ui::TCanvas& canvas, const ui::TRect& rect, const db::TField* field) const;
    // The text writer of the cells; a right-to-left column is written
    // mirrored, its alignment and margins swapped.
    void WriteCellText(const TColumnX* column, ui::TCanvas& canvas, const ui::TRect& rect,
                       bool fill, int dx, int dy, const QString& text, int alignment,
                       TTextLayout layout, bool wordWrap, bool endEllipsis, int leftMargin,
                       int rightMargin) const;

private:
    // Themed, a tool-button face (pressed when down) over the cell; else
    // the cell filled with the brush.
    void DrawCellFrame(ui::TCanvas& canvas, const ui::TRect& rect, bool down);
    void DrawIndicatorCell(ui::TCanvas& canvas, const ui::TRect& rect, int row);
    void DrawTitleCell(ui::TCanvas& canvas, const ui::TRect& rect, TColumnX* column);
    void DrawFilterCell(ui::TCanvas& canvas, const ui::TRect& rect, TColumnX* column);
    void DrawTitleGroup(ui::TCanvas& canvas, THeadTreeNode* node, TColumnX* column);
    // Draws the indentation of the read record at the left of rect and
    // moves rect's left edge past it.
    void DrawTreePart(ui::TCanvas& canvas, ui::TRect& rect, bool widen);
    void DrawDataCellText(ui::TCanvas& canvas, const ui::TRect& rect, TColumnX* column,
                          int recordRow, TGridDrawState state);
    void DrawEmptyRowCell(ui::TCanvas& canvas, const ui::TRect& rect, TColumnX* column);
    ui::TColor RecordRowColor(const TColumnX* column, int recordNumber) const;
    void DrawCellContent(ui::TCanvas& canvas, const ui::TRect& rect, TColumnX* column,
                         bool duplicate);
    void DrawCellEditButtons(ui::TCanvas& canvas, const ui::TRect& area, TColumnX* column);
    void DrawEditButton(ui::TCanvas& canvas, const ui::TRect& rect, TColumnX* column, bool active);
    void DrawRequiredMark(ui::TCanvas& canvas, const ui::TRect& rect, TColumnX* column,
                          bool currentRecord);
    bool IsHiddenDuplicate(TColumnX* column, int recordRow);
    void DrawIncSearchText(ui::TCanvas& canvas, const ui::TRect& rect, const QString& cellText);
    void DrawFooterCell(ui::TCanvas& canvas, const ui::TRect& rect, TColumnX* column, int dataCol,
                        int footerRow);

    const TDBGridState& state_;
    TDBGridCells& cells_;
    TDBGridPainterHost& host_;
    const TDBGridDrawingParts& parts_;
    TPaintedCell cell_;
    TColCellParamsX params_;
    TThemedCellFrames themedFrames_;
    int indicatorRow_ = -1;
    ui::TColor oddRowColor_ = ui::clWindow;
    ui::TColor evenRowColor_ = ui::clWindow;
    bool oddRowColorSet_ = false;
    bool evenRowColorSet_ = false;
    // A cell's failure is told once in the grid's life: every paint after
    // it would find it again.
    bool failureTold_ = false;
};

} // namespace kx
