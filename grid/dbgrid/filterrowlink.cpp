// The grid's side of its filter row: the filter editor's holder, applying
// the filter, and painting a filter cell.

#include "grid/dbgrid/gridlinks.h"

#include "grid/dbgrid/bands/dbgridfooter.h"
#include "grid/dbgrid/columns/columnfilterx.h"
#include "grid/dbgrid/columns/columnfooterx.h"
#include "grid/dbgrid/dbgriddataservice.h"
#include "grid/dbgrid/drawing/dbgridpainter.h"
#include "grid/dbgrid/filterrow/dbgridfilterrow.h"
#include "grid/dbgrid/selection/dbgridselection.h"
#include "grid/paint/cellbuttons.h"

#include <QScopeGuard>
#include <QStyle>

#include <algorithm>

namespace kx {

TSTDBGridXFilter* TCustomDBGridX::STFilter() const {
    return parts_->filterRow_->STFilter();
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

// A cell editor and the filter editor are never open together.
void TCustomDBGridX::ShowEditor() {
    if (parts_->filterRow_->EditMode())
        parts_->filterRow_->HideEditor();
    TCustomGridX::ShowEditor();
}

void TCustomDBGridX::GetMouseDownInfo(QPoint& screenPoint, qint64& time) {
    parts_->filterRow_->GetMouseDownInfo(screenPoint, time);
}

void TCustomDBGridX::EditorKeyDown(QWidget*, int& key, ui::TShiftState shift) {
    parts_->filterRow_->EditorKeyDown(key, shift);
}

void TCustomDBGridX::EditorKeyPress(QWidget*, QChar& key) {
    parts_->filterRow_->EditorKeyPress(key);
}

} // namespace kx
