// The grid's side of its filter row: the filter editor's holder, applying
// the filter, and painting a filter cell.

#include "grid/dbgrid/filterrowlink.h"
#include "grid/dbgrid/painterlink.h"

#include "grid/dbgrid/columns/columnfilterx.h"
#include "grid/dbgrid/columns/columnfooterx.h"
#include "grid/dbgrid/columns/dbgridfooter.h"
#include "grid/dbgrid/dbgriddataservice.h"
#include "grid/dbgrid/drawing/dbgridpainter.h"
#include "grid/dbgrid/filterrow/dbgridfilterrow.h"
#include "grid/dbgrid/input/dbgridselection.h"
#include "grid/paint/cellbuttons.h"

#include <QScopeGuard>
#include <QStyle>

#include <algorithm>

namespace kx {

TSTDBGridXFilter* TCustomDBGridX::STFilter() const {
    return filterRow_->STFilter();
}

// The filter through the grid's data service, unless OnApplyFilter is set.
void TCustomDBGridX::TFilterRowLink::FireApplyFilter() {
    if (grid_.OnApplyFilter) {
        grid_.OnApplyFilter(&grid_);
        return;
    }
    grid_.LockGrid();
    const auto unlock = qScopeGuard([this] { grid_.UnlockGrid(); });
    GridDataService()->ApplyFilter(&grid_);
}

void TCustomDBGridX::TFilterRowLink::RecountFilteredSums() {
    if (grid_.footer_->SumList()->Active())
        grid_.SumList()->RecalculateSums();
}

bool TCustomDBGridX::TFilterRowLink::HasDatasetCursor() const {
    return grid_.recordCursor_->HasDatasetCursor();
}

IMemTableX* TCustomDBGridX::TFilterRowLink::MemTable() const {
    return grid_.recordCursor_->MemTable();
}

TColumnsXList* TCustomDBGridX::TFilterRowLink::SortMarkedColumns() const {
    return grid_.title_->SortMarkedColumns();
}

void TCustomDBGridX::TFilterRowLink::SortMarkingChanged() {
    grid_.title_->SortMarkingChanged();
}

bool TCustomDBGridX::TFilterRowLink::SelectionShown() const {
    return grid_.Selection().SelectionType() != gstNon;
}

// A cell editor and the filter editor are never open together.
void TCustomDBGridX::ShowEditor() {
    if (filterRow_->EditMode())
        filterRow_->HideEditor();
    TCustomGridX::ShowEditor();
}

void TCustomDBGridX::GetMouseDownInfo(QPoint& screenPoint, qint64& time) {
    filterRow_->GetMouseDownInfo(screenPoint, time);
}

void TCustomDBGridX::EditorKeyDown(QWidget*, int& key, ui::TShiftState shift) {
    filterRow_->EditorKeyDown(key, shift);
}

void TCustomDBGridX::EditorKeyPress(QWidget*, QChar& key) {
    filterRow_->EditorKeyPress(key);
}

void TCustomDBGridX::TPainterLink::DrawFilterCell(const ui::TRect& rect, TColumnX* column) {
    ui::TCanvas& canvas = grid_.Canvas();
    QFont font = grid_.font();
    ui::TColor fontColor = ui::clBlue;
    ui::TColor background = FilterCellColor(grid_.FixedColor(), grid_.palette());
    const TPaintedCell& cell = grid_.painter_->Cell();
    const bool selected = grid_.IsCellSelected(cell.Col, cell.Row, column->Index(), -1);
    grid_.FixedCellHighlight(font, fontColor, background, selected, faDataColumn, farFilter);
    const bool dropDown = grid_.filterRow_->HasDropDown(column);
    const bool flat = grid_.flat_;
    const int buttonWidth =
        flat ? FlatButtonWidth() : grid_.style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    ui::TRect textRect = rect;
    if (dropDown)
        textRect.Right = std::max(rect.Left, rect.Right - buttonWidth - (flat ? 1 : 0));
    canvas.SetBrushColor(background);
    canvas.SetFont(font);
    canvas.SetFontColor(fontColor);
    const QString text =
        column->FieldName().isEmpty() ? QString() : column->STFilter()->ExpressionText();
    grid_.painter_->WriteCellText(column, canvas, textRect, true, 2, 2, text, db::taLeftJustify,
                                  tlCenter, false, false, 0, 0);
    if (!dropDown)
        return;
    canvas.FillRect({textRect.Right, rect.Top, rect.Right, rect.Bottom});
    if (flat) {
        canvas.SetPenColor(ui::clBtnShadow);
        canvas.MoveTo(textRect.Right, rect.Top);
        canvas.LineTo(textRect.Right, rect.Bottom);
    }
    const int right = rect.Right - (flat ? 1 : 0);
    const int buttonHeight = grid_.layouter_->EditButtonHeight();
    const int height = std::min(rect.Height(), buttonHeight > 0 ? buttonHeight : rect.Height());
    PaintCellButton(canvas, {right - buttonWidth, rect.Top, right, rect.Top + height}, background,
                    cpsDropDownX, 0, flat, false, true, cbUnchecked);
}

} // namespace kx
