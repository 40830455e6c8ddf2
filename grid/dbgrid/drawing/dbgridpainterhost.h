#pragma once
// What the data-aware grid's painter and tool tips ask of the grid beyond
// its state and the parts that show in its cells: the hooks a grid of its
// own kind may override (highlight, selection, raised cells, a data cell's
// drawing), the base grid's raised edge, the focus, and the drawing events.

#include "grid/base/customgridx.h"
#include "grid/dbgrid/base/dbgridoptions.h"
#include "platform/ui/canvas.h"

#include <QFont>
#include <QString>

namespace kx {

namespace db {
class TField;
} // namespace db

class TColumnX;

// Area kinds handed to FixedCellHighlight: the indicator column or a data
// column; sub-kinds: title, filter, data row, footer.
enum TFixedArea { faIndicator, faDataColumn };
enum TFixedAreaRow { farTitle, farFilter, farData, farFooter };

class TDBGridPainterHost {
public:
    virtual bool GridOrEditorFocused() const = 0;
    // The base grid's raised edge around a cell.
    virtual void DrawRaisedEdge(ui::TCanvas& canvas, const ui::TRect& rect) const = 0;

    // Hooks.
    virtual bool Cell3D(int col, int row, TCellAreaKind kind) const = 0;
    virtual bool IsCellSelected(int col, int row, int dataCol, int dataRow) const = 0;
    virtual bool DataCellHighlight(TColumnX* column, QFont& font, ui::TColor& fontColor,
                                   ui::TColor& background, TGridDrawState& state, int dataCol,
                                   int dataRow) = 0;
    virtual bool FixedCellHighlight(QFont& font, ui::TColor& fontColor, ui::TColor& background,
                                    bool selected, int areaKind, int areaSubKind) = 0;
    virtual void DrawDataCell(const ui::TRect& rect, db::TField* field, TGridDrawState state) = 0;
    // Whether DrawDataCell paints the whole cell of the field over what the
    // default drawing put there.
    virtual bool DataCellDrawnOver(const db::TField* field) const = 0;

    // Events.
    virtual void FireGetCellParams(TColumnX* column, QFont& font, ui::TColor& background,
                                   TGridDrawState state) = 0;
    virtual void FireDrawColumnCell(const ui::TRect& rect, int dataCol, TColumnX* column,
                                    TGridDrawState state) = 0;
    virtual void FireGetFooterParams(int dataCol, int row, TColumnX* column, QFont& font,
                                     ui::TColor& background, int& alignment, TGridDrawState state,
                                     QString& text) = 0;
    virtual void FireDrawFooterCell(int dataCol, int row, TColumnX* column, const ui::TRect& rect,
                                    TGridDrawState state) = 0;
    // sortMarker holds a TSortMarkerX.
    virtual void FireGetBtnParams(TColumnX* column, QFont& font, ui::TColor& background,
                                  int& sortMarker, bool isDown) = 0;

protected:
    ~TDBGridPainterHost() = default;
};

} // namespace kx
