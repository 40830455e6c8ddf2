// The data-aware grid's painting hooks and tool tips, answered by its
// painter and its hints; what a cell's selection is, for the painter.

#include "grid/dbgrid/gridlinks.h"

#include "grid/dbgrid/bands/dbgridtitle.h"
#include "grid/dbgrid/base/griddatalinkx.h"
#include "grid/dbgrid/columns/columnfooterx.h"
#include "grid/dbgrid/drawing/celltextoutput.h"
#include "grid/dbgrid/drawing/dbgridhints.h"
#include "grid/dbgrid/drawing/dbgridpainter.h"
#include "platform/db/datasets/dataset.h"

namespace kx {

// Hands the grid's painting hooks to its painter and its tool-tip events to its hints. An
// OnDrawDataCell handler draws a data cell first, and the painter may then draw an amount over it.
// IsCellSelected works out a cell's selection from the selection type and, for data rows, from the
// bookmark of the record shown in that row.
void TCustomDBGridX::DrawCell(int col, int row, const ui::TRect& rect, TGridDrawState state) {
    parts_->painter_->DrawCell(Canvas(), col, row, rect, state);
}

// Any handler paints first, so the painter's amount is drawn on top of it.
void TCustomDBGridX::DrawDataCell(const ui::TRect& rect, db::TField* field, TGridDrawState state) {
    if (OnDrawDataCell)
        OnDrawDataCell(this, rect, field, state);
    parts_->painter_->DrawAmount(Canvas(), rect, field);
}

// Reports whether DrawDataCell's painter step draws over this field's cell.
bool TCustomDBGridX::DataCellDrawnOver(const db::TField* field) const {
    return parts_->painter_->DrawsAmount(field);
}

bool TCustomDBGridX::Cell3D(int col, int, TCellAreaKind kind) const {
    return parts_->painter_->Cell3D(col, kind);
}

bool TCustomDBGridX::FixedCellHighlight(QFont&, ui::TColor& fontColor, ui::TColor& background,
                                        bool selected, int areaKind, int areaSubKind) {
    return parts_->painter_->FixedCellHighlight(fontColor, background, selected, areaKind,
                                                areaSubKind);
}

bool TCustomDBGridX::DataCellHighlight(TColumnX*, QFont&, ui::TColor& fontColor,
                                       ui::TColor& background, TGridDrawState& state, int dataCol,
                                       int dataRow) {
    return parts_->painter_->DataCellHighlight(fontColor, background, state, dataCol, dataRow);
}

// The view column and row are ignored; only the data coordinates decide.
bool TCustomDBGridX::IsCellSelected(int, int, int dataCol, int dataRow) const {
    TDBGridXSelection& selection = Selection();
    switch (selection.SelectionType()) {
    case gstNon:
        return false;
    case gstAll:
        return true;
    default:
        break;
    }
    // Titles and footers count only as parts of selected columns.
    if (dataRow < 0) {
        return selection.SelectionType() == gstColumns && dataCol >= 0 &&
               dataCol < parts_->columns_->Count() &&
               selection.Columns().Contains(parts_->columns_->GetColumn(dataCol));
    }
    const db::TDataSet* dataSet = parts_->dataLink_->DataSet();
    // An inactive link, a missing data set or a row past the readable ones counts as unselected.
    if (!parts_->dataLink_->Active() || !dataSet || dataRow >= parts_->state_->ReadableRowCount())
        return false;
    db::TBookmark bookmark;
    {
        // The row scope is limited to this block, so it covers only the bookmark read.
        const TRowReadScope read(*parts_->state_, dataRow);
        bookmark = dataSet->ActiveBookmark();
    }
    // A negative data column is selected only under record-bookmark selection, when the row's
    // bookmark is found; the found index is not used.
    if (dataCol < 0) {
        int index = 0;
        return selection.SelectionType() == gstRecordBookmarks &&
               selection.GetRows().SearchBookmark(bookmark, index);
    }
    return selection.CellSelected(dataCol, bookmark);
}

// ---- Tool tips -------------------------------------------------------------

bool TCustomDBGridX::viewportEvent(QEvent* event) {
    // The hints see the event first, and only an event they do not take reaches the base grid.
    return parts_->hints_->ViewportEvent(event) || TCustomGridX::viewportEvent(event);
}

} // namespace kx
