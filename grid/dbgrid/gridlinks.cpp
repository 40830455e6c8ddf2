// The links' answers that are more than a call of the grid (gridlinks.h):
// the events the application may take over, with the grid's data service
// where it does not, and what a link works out of the grid's cells.

#include "grid/dbgrid/gridlinks.h"

#include "grid/data/memtablex.h"
#include "grid/dbgrid/base/griddatalinkx.h"
#include "grid/dbgrid/dbgriddataservice.h"
#include "grid/dbgrid/input/dbgridmouse.h"
#include "grid/dbgrid/input/recordmoving.h"
#include "grid/dbgrid/state/dbgridstate.h"
#include "platform/db/datasets/dataset.h"

#include <QScopeGuard>
#include <QStyle>

namespace kx {

// ---- The filter row ----------------------------------------------------------

// The filter through the grid's data service, unless OnApplyFilter is set.
void TCustomDBGridX::TFilterRowLink::FireApplyFilter() {
    if (grid_.OnApplyFilter) {
        grid_.OnApplyFilter(&grid_);
        return;
    }
    grid_.LockGrid();
    const auto unlock = qScopeGuard([this] { grid_.UnlockGrid(); });
    GridDataService()->ApplyFilter(&grid_);
}

// ---- The input ---------------------------------------------------------------

// A held mouse button lets go before the base grid leaves its mode.
void TCustomDBGridX::TInputLink::CancelMode() {
    grid_.parts_->mouse_->StopTracking();
    grid_.CancelMode();
}

bool TCustomDBGridX::TInputLink::MoveRecords(const QList<db::TBookmark>& bookmarks, int toDataRow,
                                             bool checkOnly, int treeLevel) {
    const int recNo = grid_.parts_->state_->BufferRowRecNo(toDataRow);
    if (grid_.OnMoveRecords)
        return grid_.OnMoveRecords(&grid_, bookmarks, recNo, treeLevel, checkOnly);
    return DefaultMoveRecords(bookmarks, recNo, checkOnly, treeLevel);
}

// The page shown stays: after the move the data set goes back to the
// first shown record and the current record keeps its place in the buffer.
bool TCustomDBGridX::TInputLink::DefaultMoveRecords(const QList<db::TBookmark>& bookmarks,
                                                    int toRecNo, bool checkOnly, int treeLevel) {
    const TDBGridState& state = *grid_.parts_->state_;
    if (IMemTableX* memTable = state.MemTable())
        return memTable->MoveRecords(bookmarks, toRecNo, treeLevel, checkOnly);
    TGridDataLinkX& link = *grid_.parts_->dataLink_;
    db::TDataSet* dataSet = link.DataSet();
    if (!link.DataSource() || !dataSet || !link.Active())
        return false;
    const int firstShown = state.BufferRowRecNo(0);
    const int distance = BufferMiddleDistance(link.ActiveRecord(), link.RecordCount());
    const bool moved = GridDataService()->MoveRecords(&grid_, bookmarks, toRecNo, checkOnly);
    if (moved && !checkOnly) {
        dataSet->SetRecNo(firstShown);
        dataSet->MoveBy(distance);
    }
    return moved;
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

// ---- The title row -----------------------------------------------------------

void TCustomDBGridX::TTitleLink::FireTitleButtonClick(TColumnX* column) {
    if (grid_.OnTitleBtnClick)
        grid_.OnTitleBtnClick(column);
}

// The sorting through the grid's data service, unless OnSortMarkingChanged is set.
void TCustomDBGridX::TTitleLink::ApplySorting() {
    if (grid_.OnSortMarkingChanged)
        grid_.OnSortMarkingChanged(&grid_);
    else if (TDBGridXDataService* service = GridDataService())
        service->ApplySorting(&grid_);
}

// ---- The footer --------------------------------------------------------------

double TCustomDBGridX::TFooterLink::CharacterWidth(const QFont& font) const {
    return grid_.CharacterWidth(font);
}

void TCustomDBGridX::TFooterLink::RowCountChanged() {
    grid_.parts_->state_->CheckDataSet(grid_.destroying_);
    grid_.LayoutChanged();
}

void TCustomDBGridX::TFooterLink::CellParams(int dataCol, int footerRow, TColumnX* column,
                                             QFont& font, ui::TColor& background, int& alignment,
                                             QString& text) {
    if (grid_.OnGetFooterParams)
        grid_.OnGetFooterParams(&grid_, dataCol, footerRow, column, font, background, alignment, 0,
                                text);
}

void TCustomDBGridX::TFooterLink::RecalcAllStarting(TDBSumListProducer* sumList) {
    if (grid_.OnSumListRecalcAll)
        grid_.OnSumListRecalcAll(sumList);
}

void TCustomDBGridX::TFooterLink::RecalcAllDone(TDBSumListProducer* sumList) {
    if (grid_.OnSumListAfterRecalcAll)
        grid_.OnSumListAfterRecalcAll(sumList);
}

// ---- The columns -------------------------------------------------------------

TColumnGridDefaults TCustomDBGridX::TColumnsLink::Defaults() const {
    return grid_.parts_->state_->ColumnDefaults();
}

bool TCustomDBGridX::TColumnsLink::HasDatasetCursor() const {
    return grid_.parts_->state_->HasDatasetCursor();
}

int TCustomDBGridX::TColumnsLink::CheckBoxWidth() const {
    return grid_.style()->pixelMetric(QStyle::PM_IndicatorWidth);
}

void TCustomDBGridX::TColumnsLink::FillFittedCellParams(TColumnX* column, TColCellParamsX& params) {
    column->FillCellParams(params);
    grid_.FireGetCellParams(column, params.CellFont, params.CellColor, 0);
    column->FireGetCellParams(false, params);
}

// ---- The data link -----------------------------------------------------------

void TCustomDBGridX::TDataLinkReactions::FocusField(db::TField* field) {
    grid_.SelectColumnOfField(field);
    if (grid_.CurrentField() == field && grid_.AcquireFocus())
        grid_.ShowEditor();
}

} // namespace kx
