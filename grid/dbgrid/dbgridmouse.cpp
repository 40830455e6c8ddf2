// The data-aware grid's mouse, through its collaborator
// (input/dbgridmouse.h), and the columns its double click fits
// (columns/columnfitting.h).

#include "grid/dbgrid/input/dbgridmouse.h"
#include "grid/dbgrid/base/griddatalinkx.h"
#include "grid/dbgrid/columns/columnfitting.h"
#include "grid/dbgrid/customdbgridx.h"
#include "grid/dbgrid/drawing/dbgridhints.h"
#include "grid/dbgrid/filterrow/dbgridfilterrow.h"
#include "grid/dbgrid/inputlink.h"

#include <algorithm>

namespace kx {

using ui::TMouseButton;

void TCustomDBGridX::MouseDown(TMouseButton button, ui::TShiftState shift, int x, int y) {
    mouse_->Down(button, shift, x, y);
}

void TCustomDBGridX::MouseMove(ui::TShiftState shift, int x, int y) {
    mouse_->Move(shift, x, y);
}

// Computes fresh draw info on each call. It returns the index of the column whose border lies
// under (x, y) when that point would start column sizing, else -1.
int TCustomDBGridX::TInputLink::ColumnSizingAt(int x, int y) const {
    TGridLayoutX layout;
    grid_.CalcDrawInfo(layout);
    TGridStateX state = gsNormal;
    int index = 0;
    int sizingPos = 0;
    int sizingOfs = 0;
    grid_.CalcSizingState(x, y, layout, state, index, sizingPos, sizingOfs);
    return state == gsColSizing ? index : -1;
}

// Tool tip tracking is passed to the grid's hints part.
void TCustomDBGridX::TInputLink::TrackToolTip(QPoint point) {
    grid_.hints_->TrackToolTip(point);
}

} // namespace kx
