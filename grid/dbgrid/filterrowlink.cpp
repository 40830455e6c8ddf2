// The grid's side of its filter row: the forwards its callers use, the
// filter editor's holder, applying the filter, and painting a filter cell.

#include "grid/dbgrid/filterrowlink.h"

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

void TCustomDBGridX::ApplyFilter() {
    filterRow_->Apply();
}

void TCustomDBGridX::DefaultApplyFilter() {
    LockGrid();
    const auto unlock = qScopeGuard([this] { UnlockGrid(); });
    GridDataService()->ApplyFilter(this);
}

void TCustomDBGridX::TFilterRowLink::FireApplyFilter() {
    if (grid_.OnApplyFilter)
        grid_.OnApplyFilter(&grid_);
    else
        grid_.DefaultApplyFilter();
}

void TCustomDBGridX::TFilterRowLink::RecountFilteredSums() {
    if (grid_.footer_->SumList()->Active())
        grid_.SumList()->RecalculateSums();
}

void TCustomDBGridX::ClearFilter() {
    filterRow_->Clear();
}

bool TCustomDBGridX::FilterEditMode() const {
    return filterRow_->EditMode() && Selection().SelectionType() == gstNon;
}

void TCustomDBGridX::ShowFilterEditor(int dataCol) {
    filterRow_->ShowEditor(dataCol);
}

TInplaceFilterEditX* TCustomDBGridX::FilterEditor() const {
    return filterRow_->Editor();
}

int TCustomDBGridX::FilterColumn() const {
    return filterRow_->Column();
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

void TCustomDBGridX::DrawFilterCell(const ui::TRect& rect, TColumnX* column) {
    ui::TCanvas& canvas = Canvas();
    QFont font = this->font();
    ui::TColor fontColor = ui::clBlue;
    ui::TColor background = FilterCellColor(FixedColor(), palette());
    const bool selected =
        IsCellSelected(painter_->Cell().Col, painter_->Cell().Row, column->Index(), -1);
    FixedCellHighlight(font, fontColor, background, selected, faDataColumn, farFilter);
    const bool dropDown = filterRow_->HasDropDown(column);
    const int buttonWidth =
        flat_ ? FlatButtonWidth() : style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    ui::TRect textRect = rect;
    if (dropDown)
        textRect.Right = std::max(rect.Left, rect.Right - buttonWidth - (flat_ ? 1 : 0));
    canvas.SetBrushColor(background);
    canvas.SetFont(font);
    canvas.SetFontColor(fontColor);
    const QString text =
        column->FieldName().isEmpty() ? QString() : column->STFilter()->ExpressionText();
    painter_->WriteCellText(column, canvas, textRect, true, 2, 2, text, db::taLeftJustify, tlCenter,
                            false, false, 0, 0);
    if (!dropDown)
        return;
    canvas.FillRect({textRect.Right, rect.Top, rect.Right, rect.Bottom});
    if (flat_) {
        canvas.SetPenColor(ui::clBtnShadow);
        canvas.MoveTo(textRect.Right, rect.Top);
        canvas.LineTo(textRect.Right, rect.Bottom);
    }
    const int right = rect.Right - (flat_ ? 1 : 0);
    const int height =
        std::min(rect.Height(), EditButtonHeight() > 0 ? EditButtonHeight() : rect.Height());
    PaintCellButton(canvas, {right - buttonWidth, rect.Top, right, rect.Top + height}, background,
                    cpsDropDownX, 0, flat_, false, true, cbUnchecked);
}

} // namespace kx
