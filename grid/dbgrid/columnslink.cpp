/*
 * Implements the columns' view of their grid. Defaults and the cursor question are forwarded to
 * the grid's state, and the check box width is read from the grid's style.
 */
#include "grid/dbgrid/gridlinks.h"

#include <QStyle>

namespace kx {

TColumnGridDefaults TCustomDBGridX::TColumnsLink::Defaults() const {
    return grid_.parts_->state_->ColumnDefaults();
}

bool TCustomDBGridX::TColumnsLink::HasDatasetCursor() const {
    return grid_.parts_->state_->HasDatasetCursor();
}

int TCustomDBGridX::TColumnsLink::CheckBoxWidth() const {
    return grid_.style()->pixelMetric(QStyle::PM_IndicatorWidth);
}

// Params are filled by the column, then passed to the grid's handler, then to the column's own
// handler, so a later handler sees and can change what an earlier one set.
void TCustomDBGridX::TColumnsLink::FillFittedCellParams(TColumnX* column, TColCellParamsX& params) {
    column->FillCellParams(params);
    grid_.FireGetCellParams(column, params.CellFont, params.CellColor, 0);
    column->FireGetCellParams(false, params);
}

} // namespace kx
