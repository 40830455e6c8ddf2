#include "grid/dbgrid/gridlinks.h"

#include "grid/dbgrid/filterrow/dbgridfilterrow.h"
#include "grid/dbgrid/input/dbgridrecordcursor.h"

#include <QStyle>

namespace kx {

void TCustomDBGridX::TColumnsLink::ColumnFilterChanged() {
    grid_.filterRow_->ColumnFilterChanged();
}

bool TCustomDBGridX::TColumnsLink::HasDatasetCursor() const {
    return grid_.state_->HasDatasetCursor();
}

int TCustomDBGridX::TColumnsLink::CellMargin(const TColumnX* column) const {
    int margin = 0;
    if (grid_.recordCursor_->IsFirstVisibleColumn(column))
        margin += grid_.recordCursor_->TreeIndent();
    if (column->AlwaysShowEditButton())
        margin += grid_.layouter_->EditButtonWidth();
    return margin;
}

int TCustomDBGridX::TColumnsLink::CheckBoxWidth() const {
    return grid_.style()->pixelMetric(QStyle::PM_IndicatorWidth);
}

void TCustomDBGridX::TColumnsLink::FillFittedCellParams(TColumnX* column, TColCellParamsX& params) {
    column->FillCellParams(params);
    grid_.FireGetCellParams(column, params.CellFont, params.CellColor, 0);
    column->FireGetCellParams(false, params);
}

bool TCustomDBGridX::TColumnsLink::HoldLayout() {
    return !grid_.layouter_->AutoFitColWidths() && grid_.layouter_->AcquireLayoutLock();
}

} // namespace kx
