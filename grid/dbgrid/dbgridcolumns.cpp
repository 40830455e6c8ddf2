// How the data-aware grid follows changes of its columns, and its footers
// and filter as its callers know them.

#include "grid/dbgrid/bands/dbgridfooter.h"
#include "grid/dbgrid/bands/dbgridtitle.h"
#include "grid/dbgrid/dbgridparts.h"
#include "grid/dbgrid/filterrow/dbgridfilterrow.h"
#include "grid/dbgrid/layout/dbgridlayouter.h"
#include "grid/dbgrid/state/dbgridcells.h"

#include <algorithm>
#include <cmath>

namespace kx {

void TCustomDBGridX::ColumnChanged(TColumnX* column) {
    // A null column means the whole collection changed: sort marks are rebuilt and the layout is
    // redone.
    if (!column) {
        parts_->title_->RebuildSortMarkedColumns();
        LayoutChanged();
    } else {
        const int col = DataToRawColumn(column->Index());
        // Columns outside the grid's column range get no width work.
        if (col >= 0 && col < FullColCount()) {
            InvalidateCol(col);
            const int gridWidth = GetColWidths(col);
            if (!parts_->state_->AutoFitColWidths()) {
                // Without auto-fit, an unchanged width relays out only for multi-line titles, and
                // a changed width is pushed to the grid.
                if (gridWidth == column->Width()) {
                    if (UseMultiTitle())
                        LayoutChanged();
                } else {
                    // A hidden column takes width -1 when column lines are drawn, else 0.
                    SetColWidths(col, column->Visible()
                                          ? column->Width()
                                          : ((parts_->state_->Options() & dgColLines) ? -1 : 0));
                }
            } else if (gridWidth != -1) {
                // With auto-fit, BaseWidth is scaled by the column's width over the grid's width:
                // base 100, width 120, grid width 80 gives round(100*120/80) = 150; a grid width
                // of 0 keeps the base.
                const int oldBase = column->BaseWidth;
                if (gridWidth > 0)
                    column->BaseWidth = static_cast<int>(
                        std::lround(static_cast<double>(oldBase) * column->Width() / gridWidth));
                const int next = column->Index() + 1;
                if (col != FullColCount() - 1 && next < parts_->columns_->Count()) {
                    TColumnX* right = parts_->columns_->GetColumn(next);
                    // The right neighbour absorbs the change: with base 100 turned 150 it loses
                    // 50, floored at 0; the last grid column or last collection column has no
                    // neighbour to adjust.
                    right->BaseWidth = std::max(0, right->BaseWidth + oldBase - column->BaseWidth);
                }
                LayoutChanged();
            }
        }
    }
    // When the current column was hidden, the current cell moves to the first visible column.
    if (parts_->columns_->Count() > 0 && parts_->visibleColumns_->Count() > 0) {
        const TColumnX* current = parts_->state_->CurrentColumn();
        if (current && !current->Visible())
            MoveToColumn(parts_->visibleColumns_->GetColumn(0)->Index());
    }
    // While the layout is locked the editor is left as it is.
    if (parts_->layouter_->LayoutLockCount() == 0)
        parts_->cells_->RefreshEditor();
}

// ---- Footers and the filter row's filter, as the grid's callers know them ---

QString TCustomDBGridX::GetFooterText(int footerRow, TColumnX* column) const {
    return parts_->footer_->Text(footerRow, column);
}

void TCustomDBGridX::FitColumnsToFooters() {
    parts_->footer_->FitColumns();
}

bool TCustomDBGridX::FittingFooters() const {
    return parts_->footer_->Fitting();
}

TSTDBGridXFilter* TCustomDBGridX::STFilter() const {
    return parts_->filterRow_->STFilter();
}

} // namespace kx
