// The data-aware grid's painting hooks and tool tips, answered by its
// painter and its hints; what a cell's selection is, for the painter.

#include "grid/dbgrid/painterlink.h"

#include "grid/dbgrid/base/griddatalinkx.h"
#include "grid/dbgrid/columns/columnfooterx.h"
#include "grid/dbgrid/columns/dbgridtitle.h"
#include "grid/dbgrid/drawing/celltextoutput.h"
#include "grid/dbgrid/drawing/dbgridhints.h"
#include "grid/dbgrid/drawing/dbgridpainter.h"
#include "grid/dbgrid/input/dbgridinputstate.h"
#include "platform/db/datasets/dataset.h"

namespace kx {

void TCustomDBGridX::DrawCell(int col, int row, const ui::TRect& rect, TGridDrawState state) {
    painter_->DrawCell(Canvas(), col, row, rect, state);
}

void TCustomDBGridX::DrawDataCell(const ui::TRect& rect, db::TField* field, TGridDrawState state) {
    if (OnDrawDataCell)
        OnDrawDataCell(this, rect, field, state);
    painter_->DrawAmount(Canvas(), rect, field);
}

void TCustomDBGridX::DefaultDrawDataCell(const ui::TRect& rect, db::TField* field,
                                         TGridDrawState state) {
    Q_UNUSED(state);
    ui::TCanvas& canvas = Canvas();
    if (!field) {
        canvas.FillRect(rect);
        return;
    }
    WriteCellTextPlain(canvas, rect, 2, field->Alignment(), field->DisplayText(), 2);
}

bool TCustomDBGridX::Cell3D(int col, int, TCellAreaKind kind) const {
    return painter_->Cell3D(col, kind);
}

bool TCustomDBGridX::FixedCellHighlight(QFont&, ui::TColor& fontColor, ui::TColor& background,
                                        bool selected, int areaKind, int areaSubKind) {
    return painter_->FixedCellHighlight(fontColor, background, selected, areaKind, areaSubKind);
}

bool TCustomDBGridX::DataCellHighlight(TColumnX*, QFont&, ui::TColor& fontColor,
                                       ui::TColor& background, TGridDrawState& state, int dataCol,
                                       int dataRow) {
    return painter_->DataCellHighlight(fontColor, background, state, dataCol, dataRow);
}

void TCustomDBGridX::WriteCellText(TColumnX* column, ui::TCanvas& canvas, const ui::TRect& rect,
                                   bool fill, int dx, int dy, const QString& text, int alignment,
                                   TTextLayout layout, bool wordWrap, bool endEllipsis,
                                   int leftMargin, int rightMargin) {
    painter_->WriteCellText(column, canvas, rect, fill, dx, dy, text, alignment, layout, wordWrap,
                            endEllipsis, leftMargin, rightMargin);
}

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
               dataCol < columns_->Count() &&
               selection.Columns().Contains(columns_->GetColumn(dataCol));
    }
    const db::TDataSet* dataSet = dataLink_->DataSet();
    if (!dataLink_->Active() || !dataSet || dataRow >= recordCursor_->ReadableRowCount())
        return false;
    db::TBookmark bookmark;
    {
        const TReadRowScope read(*recordCursor_, dataRow);
        bookmark = dataSet->ActiveBookmark();
    }
    if (dataCol < 0) {
        int index = 0;
        return selection.SelectionType() == gstRecordBookmarks &&
               SelectedRows().SearchBookmark(bookmark, index);
    }
    return selection.CellSelected(dataCol, bookmark);
}

void TCustomDBGridX::FireDrawFooterCell(int dataCol, int row, TColumnX* column,
                                        const ui::TRect& rect, TGridDrawState state) {
    if (OnDrawFooterCell)
        OnDrawFooterCell(this, dataCol, row, column, rect, state);
}

void TCustomDBGridX::FireGetBtnParams(TColumnX* column, QFont& font, ui::TColor& background,
                                      int& sortMarker, bool isDown) {
    if (OnGetBtnParams)
        OnGetBtnParams(this, column, font, background, sortMarker, isDown);
}

bool TCustomDBGridX::TPainterLink::SumListNumbersRecords() const {
    return grid_.SumList()->Active() && grid_.SumList()->VirtualRecords();
}

// ---- Tool tips -------------------------------------------------------------

bool TCustomDBGridX::viewportEvent(QEvent* event) {
    return hints_->ViewportEvent(event) || TCustomGridX::viewportEvent(event);
}

} // namespace kx
