#include "grid/dbgrid/filterrow/dbgridfilter.h"

#include "grid/dbgrid/layout/dbgridlayouter.h"
#include "grid/dbgrid/state/dbgridcells.h"

namespace kx {

void TSTDBGridXFilter::SetVisible(bool value) {
    if (value == visible_)
        return;
    visible_ = value;
    layouter_.LayoutChanged();
    cells_.RefreshEditor();
}

void TSTDBGridXFilter::Assign(const TSTDBGridXFilter& source) {
    SetVisible(source.visible_);
    local_ = source.local_;
}

} // namespace kx
