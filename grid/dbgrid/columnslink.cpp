#include "grid/dbgrid/columnslink.h"

#include "grid/dbgrid/filterrow/dbgridfilterrow.h"

namespace kx {

void TCustomDBGridX::TColumnsLink::ColumnFilterChanged() {
    grid_.filterRow_->ColumnFilterChanged();
}

} // namespace kx
