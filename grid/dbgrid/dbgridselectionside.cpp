// The grid's side of its selection: the selection's view of the grid and the
// grid's answers to a change of it.

#include "grid/dbgrid/customdbgridx.h"
#include "grid/dbgrid/input/dbgridselection.h"

namespace kx {

TBookmarkListX& TCustomDBGridX::SelectedRows() const {
    return selection_->GetRows();
}

TDBGridXSelection& TCustomDBGridX::Selection() const {
    return *selection_;
}

void TCustomDBGridX::SelectionKindChanged() {
    RefreshEditor();
}

void TCustomDBGridX::SelectionCleared() {
    if ((options_ & dgAlwaysShowEditor) && !FilterEditMode())
        ShowEditor();
}

void TCustomDBGridX::SelectionChanged() {
    if (OnSelectionChanged)
        OnSelectionChanged(this);
}

} // namespace kx
