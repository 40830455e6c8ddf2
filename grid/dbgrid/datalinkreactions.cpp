/*
 * Moves to a field's column and opens the editor once focus is taken.
 */
#include "grid/dbgrid/gridlinks.h"

namespace kx {

void TCustomDBGridX::TDataLinkReactions::FocusField(db::TField* field) {
    grid_.SelectColumnOfField(field);
    if (grid_.CurrentField() == field && grid_.AcquireFocus())
        grid_.ShowEditor();
}

} // namespace kx
