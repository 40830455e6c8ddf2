/*
 * Switches the filter row: the layouter keeps its visibility, a real change refreshes the cell
 * editor, and Assign copies visibility through SetVisible, then the local flag.
 */
#include "grid/dbgrid/filterrow/dbgridfilter.h"

#include "grid/dbgrid/layout/dbgridlayouter.h"
#include "grid/dbgrid/state/dbgridcells.h"

namespace kx {

bool TSTDBGridXFilter::Visible() const {
    return layouter_.FilterRowVisible();
}

void TSTDBGridXFilter::SetVisible(bool value) {
    if (value == Visible())
        return;
    layouter_.SetFilterRowVisible(value);
    cells_.RefreshEditor();
}

void TSTDBGridXFilter::Assign(const TSTDBGridXFilter& source) {
    SetVisible(source.Visible());
    local_ = source.local_;
}

} // namespace kx
