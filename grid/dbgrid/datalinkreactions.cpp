#include "grid/dbgrid/gridlinks.h"

#include "grid/dbgrid/layout/dbgridlayouter.h"

namespace kx {

void TCustomDBGridX::TDataLinkReactions::LayoutChangedByLink() {
    grid_.layouter_->LayoutChangedByLink();
}

void TCustomDBGridX::TDataLinkReactions::FocusField(db::TField* field) {
    grid_.SelectColumnOfField(field);
    if (grid_.CurrentField() == field && grid_.AcquireFocus())
        grid_.ShowEditor();
}

} // namespace kx
