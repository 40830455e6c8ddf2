// The grid's own steps of its layout, which grids may change: the field
// map, tab stops and widths of the columns, the row count and the vertical
// bar over the data set. The layout itself is the layouter's
// (sizing/dbgridlayouter.h).

#include "grid/dbgrid/base/dbgridhelpers.h"
#include "grid/dbgrid/base/griddatalinkx.h"
#include "grid/dbgrid/columns/columnfooterx.h"
#include "grid/dbgrid/customdbgridx.h"
#include "grid/dbgrid/filterrow/dbgridfilter.h"
#include "grid/dbgrid/input/dbgridrecordcursor.h"
#include "grid/dbgrid/layout/dbgridlayouter.h"
#include "platform/db/datasets/dataset.h"

#include <algorithm>

namespace kx {

namespace {

constexpr int EmptyRowsRowCount = 100;

} // namespace

void TCustomDBGridX::LayoutChanged() {
    if (layouter_->AcquireLayoutLock())
        layouter_->EndLayoutUpdate();
}

void TCustomDBGridX::BuildFieldMap() {
    const bool byNames = columns_->GetState();
    dataLink_->SetByColumnNames(byNames);
    if (byNames) {
        for (int i = 0; i < columns_->Count(); ++i)
            dataLink_->AddMapping(columns_->GetColumn(i)->FieldName());
        return;
    }
    const db::TDataSet* dataSet = dataLink_->DataSet();
    for (int i = 0; i < dataSet->FieldCount(); ++i) {
        const db::TField* field = dataSet->Fields()[i];
        if (field->Visible())
            dataLink_->AddMapping(field->FieldName());
    }
}

void TCustomDBGridX::UpdateColumnTabStops() {
    if (layouter_->IndicatorOffset() > 0 && FullColCount() > 0)
        SetColWidths(0, TDBGridLayouter::IndicatorWidth);
    const bool active = dataLink_->Active();
    for (int i = 0; i < columns_->Count(); ++i) {
        const int col = DataToRawColumn(i);
        if (col >= FullColCount())
            break;
        const TColumnX* column = columns_->GetColumn(i);
        const db::TField* field = column->Field();
        bool writable = field && !field->Calculated() && !field->ReadOnly();
        if (writable && field->Lookup()) {
            const db::TDataSet* dataSet = field->DataSet();
            writable = dataSet && !field->KeyFields().isEmpty() &&
                       AllFieldsModifiable(dataSet->GetFieldList(field->KeyFields()));
        }
        if (col < ColCount())
            SetTabStops(col, column->Visible() && !column->ReadOnly() && active && writable);
        SetColWidths(col, column->Visible() ? column->Width()
                                            : ((state_->Options() & dgColLines) ? -1 : 0));
    }
}

void TCustomDBGridX::UpdateRowCount() {
    const int titleOffset = layouter_->TitleOffset();
    if (titleOffset >= RowCount())
        SetRowCount(titleOffset + 1);
    SetFixedRows(titleOffset);
    const int lineWidth = (state_->Options() & dgRowLines) ? GridLineWidth() : 0;
    const int pitch = DefaultRowHeight() + lineWidth;
    const int footerRows = FooterRowCount();
    int fixedHeight = footerRows * pitch + (footerRows > 0 ? lineWidth : 0);
    if (state_->Options() & dgTitles)
        fixedHeight += GetRowHeights(0) + lineWidth;
    if (STFilter()->Visible())
        fixedHeight += pitch;
    const int titleHeight = (state_->Options() & dgTitles) ? GetRowHeights(0) : 0;
    SetDefaultRowHeight(DefaultRowHeight());
    if (state_->Options() & dgTitles)
        SetRowHeights(0, titleHeight);
    const int oldRowCount = RowCount();
    const auto setRows = [this](int count) {
        SetRowCount(ShowEmptyRows ? std::max(count, EmptyRowsRowCount) : count);
    };
    const db::TDataSet* dataSet = dataLink_->DataSet();
    if (state_->HasDatasetCursor()) {
        recordCursor_->UpdateRowCount();
    } else if (dataLink_->Active() && dataSet && !dataSet->IsEmpty()) {
        dataLink_->SetBufferCount(std::max(1, (ClientHeight() - fixedHeight) / pitch));
        setRows(dataLink_->RecordCount() + titleOffset);
        if (FooterRowCount() > 0)
            SetContraRowCount(FooterRowCount());
        UpdateCurrentRow();
    } else {
        setRows(titleOffset + 1);
        SetContraRowCount(FooterRowCount());
    }
    if (RowCount() != oldRowCount)
        InvalidateGrid();
}

void TCustomDBGridX::UpdateScrollBar() {
    if (state_->HasDatasetCursor()) {
        recordCursor_->UpdateScrollBar();
        return;
    }
    int min = 0;
    int max = 1;
    int page = 2;
    int pos = 0;
    const db::TDataSet* dataSet = dataLink_->DataSet();
    if (dataLink_->Active() && dataSet && SumList()->HasRecordNumbers()) {
        min = 1;
        page = std::max(0, VisibleDataRowCount());
        max = SumList()->RecordTotal() + page - 1;
        pos = dataSet->State() >= db::dsInsert ? layouter_->VertScrollPos()
                                               : SumList()->RecordNumber();
    } else if (dataLink_->Active() && dataSet) {
        page = 0;
        max = 4;
        pos = dataSet->Bof() ? 0 : (dataSet->Eof() ? 4 : 2);
    }
    layouter_->ApplyVertScrollBarValues(min, max, page, pos);
}

int TCustomDBGridX::VisibleDataRowCount() const {
    return state_->VisibleDataRowCount();
}

} // namespace kx
