/*
 * Finds a special-row cell's defaults through the lookup grid that owns its column, and records
 * which of text, colour and font were set, so that each getter keeps falling back until its own
 * setter runs.
 */
#include "grid/lookup/gridcolumnextracellx.h"

#include "grid/dbgrid/columns/columnx.h"
#include "grid/lookup/dblookupgridx.h"

namespace kx {

const TSpecRowX* TGridColumnSpecCellX::SpecRow() const {
    // A cell with no owner, or whose column sits in a grid that is not a lookup grid, has no
    // special row; the defaults then fall back to the window colour and the cell's own font.
    const auto* grid = owner_ ? dynamic_cast<const TDBLookupGridX*>(owner_->Grid()) : nullptr;
    return grid ? grid->SpecRow() : nullptr;
}

QString TGridColumnSpecCellX::DefaultText() const {
    const TSpecRowX* row = SpecRow();
    return row ? row->CellTextAt(owner_->Index()) : QString();
}

ui::TColor TGridColumnSpecCellX::DefaultColor() const {
    const TSpecRowX* row = SpecRow();
    return row ? row->Color() : ui::clWindow;
}

QFont TGridColumnSpecCellX::DefaultFont() const {
    const TSpecRowX* row = SpecRow();
    return row ? row->Font() : font_;
}

void TGridColumnSpecCellX::SetText(const QString& text) {
    // Setting the text the cell already reads, even a default one, leaves it unassigned, so it
    // keeps following the special row.
    if (text == Text())
        return;
    text_ = text;
    textAssigned_ = true;
}

void TGridColumnSpecCellX::SetColor(ui::TColor color) {
    if (color == Color())
        return;
    color_ = color;
    colorAssigned_ = true;
}

void TGridColumnSpecCellX::SetFont(const QFont& font) {
    // No equality check here: any font passed in is marked as assigned.
    font_ = font;
    fontAssigned_ = true;
}

void TGridColumnSpecCellX::Assign(const TGridColumnSpecCellX& source) {
    // The source's read values are compared with this cell's, so a value both cells already show
    // stays unassigned here.
    SetText(source.Text());
    SetColor(source.Color());
    if (source.FontAssigned())
        SetFont(source.Font());
}

} // namespace kx
