// The grid's side of its title row: where its titles lie, its sort marking
// and the events of a title button, the title row as the grid's callers know
// it, the text search through the data service and the sorting.

#include "grid/dbgrid/gridlinks.h"

#include "grid/dbgrid/bands/dbgridtitle.h"
#include "grid/dbgrid/customdbgridx.h"
#include "grid/dbgrid/state/dbgridstate.h"

namespace kx {

void TCustomDBGridX::TTitleLink::FireTitleButtonClick(TColumnX* column) {
    if (grid_.OnTitleBtnClick)
        grid_.OnTitleBtnClick(column);
}

// The sorting through the grid's data service, unless OnSortMarkingChanged is set.
void TCustomDBGridX::TTitleLink::ApplySorting() {
    if (grid_.OnSortMarkingChanged)
        grid_.OnSortMarkingChanged(&grid_);
    else if (TDBGridXDataService* service = GridDataService())
        service->ApplySorting(&grid_);
}

// ---- The grid's title row, as its callers know it ---------------------------

const QFont& TCustomDBGridX::TitleFont() const {
    return parts_->state_->TitleFont();
}

void TCustomDBGridX::SetTitleFont(const QFont& font) {
    parts_->state_->SetTitleFont(font);
    if (Options() & dgTitles)
        LayoutChanged();
}

bool TCustomDBGridX::UseMultiTitle() const {
    return parts_->state_->MultiTitle();
}

void TCustomDBGridX::SetUseMultiTitle(bool value) {
    parts_->state_->SetMultiTitle(value);
    LayoutChanged();
}

// ---- The text search through the data service, and the sorting that waits
// for Ctrl's release after several columns were marked.

namespace {

constexpr int CtrlKey = Qt::Key_Control;

} // namespace

bool TCustomDBGridX::LocateText(const QString& fieldName, const QString& text, int options,
                                TLocateTextDirection direction, TLocateTextMatching matching,
                                int range) {
    TDBGridXDataService* service = GridDataService();
    return service &&
           service->LocateText(this, fieldName, text, options, direction, matching, range);
}

// Several columns were marked with Ctrl held: the sorting applies once Ctrl
// is let go.
void TCustomDBGridX::KeyUp(int& key, ui::TShiftState shift) {
    if (parts_->title_->MultiSortPending() && key == CtrlKey) {
        parts_->title_->SetMultiSortPending(false);
        parts_->title_->SortMarkingChanged();
    }
    TCustomGridX::KeyUp(key, shift);
}

} // namespace kx
