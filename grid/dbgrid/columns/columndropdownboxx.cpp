/*
 * Copies the drop-down list settings; the list source is shared as a guarded pointer, not copied.
 */
#include "grid/dbgrid/columns/columndropdownboxx.h"

namespace kx {

void TColumnDropDownBoxX::Assign(const TColumnDropDownBoxX& source) {
    AutoFitColWidths = source.AutoFitColWidths;
    UseMultiTitle = source.UseMultiTitle;
    SetListSource(source.ListSource());
}

} // namespace kx
