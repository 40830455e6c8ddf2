// The grid's side of its layout: the layout calls the grid keeps for its
// callers.

#include "grid/dbgrid/gridlinks.h"

#include "grid/dbgrid/bands/dbgridfooter.h"
#include "grid/dbgrid/bands/dbgridtitle.h"
#include "grid/dbgrid/selection/dbgridselection.h"

namespace kx {

// ---- The layout, as the grid's callers know it -------------------------------

void TCustomDBGridX::BeginLayout() {
    parts_->layouter_->BeginLayout();
}

void TCustomDBGridX::EndLayout() {
    parts_->layouter_->EndLayout();
}

int TCustomDBGridX::RawToDataColumn(int col) const {
    return parts_->state_->RawToDataColumn(col);
}

int TCustomDBGridX::DataToRawColumn(int dataCol) const {
    return parts_->state_->DataToRawColumn(dataCol);
}

int TCustomDBGridX::FrozenCols() const {
    return parts_->layouter_->FrozenCols();
}

void TCustomDBGridX::SetFrozenCols(int count) {
    parts_->layouter_->SetFrozenCols(count);
}

void TCustomDBGridX::SetRowLines(int lines) {
    parts_->layouter_->SetRowLines(lines);
}

} // namespace kx
