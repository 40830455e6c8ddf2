#include "grid/dbgrid/gridlinks.h"

#include <QStyle>

namespace kx {

TColumnGridDefaults TCustomDBGridX::TColumnsLink::Defaults() const {
    TColumnGridDefaults defaults;
    defaults.Loading = grid_.Loading();
    defaults.ReadOnly = grid_.ReadOnly();
    defaults.Flat = grid_.Flat();
    defaults.DrawMemoText = grid_.parts_->cellEditing_->DrawMemoText();
    defaults.AutoFitColWidths = grid_.parts_->layouter_->AutoFitColWidths();
    defaults.UseMultiTitle = grid_.UseMultiTitle();
    defaults.MultiSortMarking = (grid_.OptionsX() & dghMultiSortMarking) != 0;
    defaults.LayoutFromLink = grid_.parts_->layouter_->LayoutFromLink();
    defaults.Color = grid_.Color();
    defaults.FixedColor = grid_.FixedColor();
    defaults.FooterColor = grid_.parts_->footer_->Color();
    defaults.Font = grid_.font();
    defaults.TitleFont = grid_.TitleFont();
    defaults.FooterFont = grid_.parts_->footer_->Font();
    defaults.DefaultColWidth = grid_.DefaultColWidth();
    return defaults;
}

bool TCustomDBGridX::TColumnsLink::HasDatasetCursor() const {
    return grid_.parts_->state_->HasDatasetCursor();
}

int TCustomDBGridX::TColumnsLink::CheckBoxWidth() const {
    return grid_.style()->pixelMetric(QStyle::PM_IndicatorWidth);
}

void TCustomDBGridX::TColumnsLink::FillFittedCellParams(TColumnX* column, TColCellParamsX& params) {
    column->FillCellParams(params);
    grid_.FireGetCellParams(column, params.CellFont, params.CellColor, 0);
    column->FireGetCellParams(false, params);
}

} // namespace kx
