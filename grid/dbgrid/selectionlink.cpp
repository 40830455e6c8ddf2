// The grid's side of its selection: the selection's view of the grid and the
// grid's answers to a change of it.

#include "grid/dbgrid/selectionlink.h"

#include "grid/dbgrid/filterrow/dbgridfilterrow.h"
#include "grid/dbgrid/selection/dbgridselection.h"

namespace kx {

void TCustomDBGridX::TSelectionLink::SelectionCleared() {
    if ((grid_.Options() & dgAlwaysShowEditor) && !grid_.filterRow_->Editing())
        grid_.ShowEditor();
}

void TCustomDBGridX::TSelectionLink::SelectionChanged() {
    if (grid_.OnSelectionChanged)
        grid_.OnSelectionChanged(&grid_);
}

TDBGridXSelection& TCustomDBGridX::Selection() const {
    return *selection_;
}

} // namespace kx
