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

TColumnX* TCustomDBGridX::ColumnAtGridCol(int col) const {
    const int dataCol = RawToDataColumn(col);
    return dataCol >= 0 && dataCol < columns_->Count() ? columns_->GetColumn(dataCol) : nullptr;
}

void TCustomDBGridX::MouseDown(TMouseButton button, ui::TShiftState shift, int x, int y) {
    mouse_->Down(button, shift, x, y);
}

void TCustomDBGridX::MouseMove(ui::TShiftState shift, int x, int y) {
    mouse_->Move(shift, x, y);
}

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

bool TCustomDBGridX::TInputLink::FilterRowMouseDown(TMouseButton button, int x, int y) {
    return grid_.filterRow_->MouseDown(button, x, y);
}

void TCustomDBGridX::TInputLink::HideFilterEditor() {
    grid_.filterRow_->HideEditor();
}

void TCustomDBGridX::TInputLink::TrackToolTip(QPoint point) {
    grid_.hints_->TrackToolTip(point);
}

// With columns selected, or everything, the double-clicked column is fitted
// together with them.
void TCustomDBGridX::OptimizeColWidth(TColumnX* column) {
    std::vector<TColumnX*> fitted;
    switch (Selection().SelectionType()) {
    case gstColumns:
        fitted.assign(Selection().Columns().begin(), Selection().Columns().end());
        break;
    case gstAll:
        for (int i = 0; i < columns_->Count(); ++i)
            fitted.push_back(columns_->GetColumn(i));
        break;
    default:
        break;
    }
    if (std::find(fitted.begin(), fitted.end(), column) == fitted.end())
        fitted.push_back(column);
    fitting_->Fit(fitted);
}

} // namespace kx
