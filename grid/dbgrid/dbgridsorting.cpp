// The grid's text search through the data service, and the sorting that
// waits for Ctrl's release after several columns were marked.

#include "grid/dbgrid/columns/dbgridtitle.h"
#include "grid/dbgrid/customdbgridx.h"

namespace kx {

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
    if (title_->MultiSortPending() && key == CtrlKey) {
        title_->SetMultiSortPending(false);
        title_->SortMarkingChanged();
    }
    TCustomGridX::KeyUp(key, shift);
}

} // namespace kx
