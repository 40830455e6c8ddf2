/*
 * Holds the footer link's answers that take more than one call, and the grid's footer properties,
 * which pass on to the footer part and the grid state. Setting the footer colour or font updates
 * the screen only while the footer has rows.
 */
#include "grid/dbgrid/gridlinks.h"

#include "grid/dbgrid/base/griddatalinkx.h"
#include "grid/dbgrid/input/dbgridrecordcursor.h"

namespace kx {

double TCustomDBGridX::TFooterLink::CharacterWidth(const QFont& font) const {
    return grid_.CharacterWidth(font);
}

void TCustomDBGridX::TFooterLink::RowCountChanged() {
    // The state checks the data set, given whether the grid is being destroyed, before the layout
    // is worked out again.
    grid_.parts_->state_->CheckDataSet(grid_.destroying_);
    grid_.LayoutChanged();
}

void TCustomDBGridX::TFooterLink::CellParams(int dataCol, int footerRow, TColumnX* column,
                                             QFont& font, ui::TColor& background, int& alignment,
                                             QString& text) {
    // Draw state 0 is passed. Without a handler, the font, colour, alignment and text come back as
    // they went in.
    if (grid_.OnGetFooterParams)
        grid_.OnGetFooterParams(&grid_, dataCol, footerRow, column, font, background, alignment, 0,
                                text);
}

void TCustomDBGridX::TFooterLink::RecalcAllStarting(TDBSumListProducer* sumList) {
    if (grid_.OnSumListRecalcAll)
        grid_.OnSumListRecalcAll(sumList);
}

void TCustomDBGridX::TFooterLink::RecalcAllDone(TDBSumListProducer* sumList) {
    if (grid_.OnSumListAfterRecalcAll)
        grid_.OnSumListAfterRecalcAll(sumList);
}

// ---- The grid's footer, as its callers know it ------------------------------

TDBGridXSumList* TCustomDBGridX::SumList() const {
    return parts_->footer_->SumList();
}

ui::TColor TCustomDBGridX::FooterColor() const {
    return parts_->state_->FooterColor();
}

void TCustomDBGridX::SetFooterColor(ui::TColor color) {
    // A colour change only repaints, and only when footer rows exist to show it.
    parts_->state_->SetFooterColor(color);
    if (FooterRowCount() > 0)
        InvalidateGrid();
}

const QFont& TCustomDBGridX::FooterFont() const {
    return parts_->state_->FooterFont();
}

void TCustomDBGridX::SetFooterFont(const QFont& font) {
    parts_->state_->SetFooterFont(font);
    // A new font calls for a relayout, not just a repaint, while footer rows exist.
    if (FooterRowCount() > 0)
        LayoutChanged();
}

int TCustomDBGridX::FooterRowCount() const {
    return parts_->footer_->RowCount();
}

void TCustomDBGridX::SetFooterRowCount(int count) {
    parts_->footer_->SetRowCount(count);
}

QString TCustomDBGridX::GetFooterText(int footerRow, TColumnX* column) const {
    return parts_->footer_->Text(footerRow, column);
}

void TCustomDBGridX::FitColumnsToFooters() {
    parts_->footer_->FitColumns();
}

bool TCustomDBGridX::FittingFooters() const {
    return parts_->footer_->Fitting();
}

} // namespace kx
