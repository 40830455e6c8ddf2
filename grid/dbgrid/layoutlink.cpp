// The grid's side of its layout: the layouter's view of the grid and the
// layout calls the grid keeps for its callers.

#include "grid/dbgrid/layoutlink.h"

#include "grid/dbgrid/columns/dbgridfooter.h"
#include "grid/dbgrid/columns/dbgridtitle.h"
#include "grid/dbgrid/filterrow/dbgridfilter.h"
#include "grid/dbgrid/filterrow/dbgridfilterrow.h"
#include "grid/dbgrid/input/dbgridselection.h"

namespace kx {

bool TCustomDBGridX::TLayoutLink::FilterRowVisible() const {
    return grid_.STFilter()->Visible();
}

void TCustomDBGridX::TLayoutLink::ColumnsLaidOut() {
    grid_.Selection().Columns().Refresh();
}

void TCustomDBGridX::TLayoutLink::LayOutTitles() {
    grid_.title_->Layout();
}

void TCustomDBGridX::TLayoutLink::PlaceFilterEditor() {
    grid_.filterRow_->PlaceEditor(false);
}

void TCustomDBGridX::TLayoutLink::ScaleFonts(const std::function<QFont(QFont)>& scaled) {
    grid_.title_->SetScaledFont(scaled(grid_.title_->Font()));
    grid_.footer_->SetScaledFont(scaled(grid_.footer_->Font()));
}

// ---- The layout, as the grid's callers know it -------------------------------

void TCustomDBGridX::BeginLayout() {
    layouter_->BeginLayout();
}

void TCustomDBGridX::EndLayout() {
    layouter_->EndLayout();
}

int TCustomDBGridX::RawToDataColumn(int col) const {
    return col - layouter_->IndicatorOffset();
}

int TCustomDBGridX::DataToRawColumn(int dataCol) const {
    return dataCol + layouter_->IndicatorOffset();
}

int TCustomDBGridX::FrozenCols() const {
    return layouter_->FrozenCols();
}

void TCustomDBGridX::SetFrozenCols(int count) {
    layouter_->SetFrozenCols(count);
}

void TCustomDBGridX::SetRowLines(int lines) {
    layouter_->SetRowLines(lines);
}

} // namespace kx
