// The data-aware grid's mouse, through its collaborator
// (input/dbgridmouse.h), and the column fitting its double click asks for.

#include "grid/dbgrid/input/dbgridmouse.h"
#include "grid/dbgrid/base/griddatalinkx.h"
#include "grid/dbgrid/columns/dbgridfooter.h"
#include "grid/dbgrid/columns/dbgridtitle.h"
#include "grid/dbgrid/customdbgridx.h"
#include "grid/dbgrid/drawing/dbgridhints.h"
#include "grid/dbgrid/filterrow/dbgridfilterrow.h"
#include "grid/dbgrid/input/dbgridrecordcursor.h"
#include "grid/dbgrid/inputlink.h"
#include "grid/paint/gridpictures.h"
#include "platform/db/datasets/dataset.h"

#include <QFontMetrics>
#include <QScopeGuard>
#include <QStyle>

#include <algorithm>

namespace kx {

using ui::TMouseButton;

namespace {

// The room a fitted column keeps beside its content.
constexpr int kFitMargin = 4;

} // namespace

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
    OptimizeColsWidth(fitted);
}

int TCustomDBGridX::CellNeed(TColumnX* column) {
    int margin = kFitMargin;
    if (recordCursor_->IsFirstVisibleColumn(column))
        margin += recordCursor_->TreeIndent();
    if (column->AlwaysShowEditButton())
        margin += editButtonWidth_;
    switch (column->ReadCellKind()) {
    case cellImages:
        return margin + (column->ImageList() ? column->ImageList()->Width() : 0);
    case cellCheckBox:
        return margin + style()->pixelMetric(QStyle::PM_IndicatorWidth);
    default:
        break;
    }
    TColCellParamsX params;
    column->FillCellParams(params);
    FireGetCellParams(column, params.CellFont, params.CellColor, 0);
    column->FireGetCellParams(false, params);
    if (column->ImageList() && column->ShowImageAndText())
        margin += column->ImageList()->Width() + kFitMargin;
    return margin + QFontMetrics(params.CellFont).horizontalAdvance(params.CellText);
}

// Each column as wide as the widest of its title, its cells over every
// record and its footers; nothing changes while the grid shows no data.
void TCustomDBGridX::OptimizeColsWidth(const std::vector<TColumnX*>& columns) {
    db::TDataSet* dataSet = dataLink_->DataSet();
    if (!dataLink_->Active() || !dataSet)
        return;
    std::vector<int> needs;
    for (const TColumnX* column : columns)
        needs.push_back(title_->WidthNeeded(column));
    SaveRowPosition();
    dataSet->DisableControls();
    {
        const auto restore = qScopeGuard([this, dataSet] {
            RestoreRowPosition();
            dataSet->EnableControls();
        });
        for (dataSet->First(); !dataSet->Eof() && !dataSet->IsEmpty(); dataSet->Next()) {
            for (std::size_t i = 0; i < columns.size(); ++i)
                needs[i] = std::max(needs[i], CellNeed(columns[i]));
        }
    }
    const bool locked = !autoFitColWidths_ && AcquireLayoutLock();
    const auto unlock = qScopeGuard([this, locked] {
        if (locked)
            EndLayoutUpdate();
    });
    for (std::size_t i = 0; i < columns.size(); ++i)
        columns[i]->SetWidth(std::max(needs[i], footer_->WidthNeeded(columns[i])));
}

} // namespace kx
