// The grid's own steps of its layout, which grids may change: the field
// map, tab stops and widths of the columns, the row count, the current row
// and the vertical bar over the data set; and the layout's settings as the
// grid's callers know them. The layout itself is the layouter's
// (layout/dbgridlayouter.h).

#include "grid/dbgrid/bands/dbgridfooter.h"
#include "grid/dbgrid/base/dbgridhelpers.h"
#include "grid/dbgrid/base/griddatalinkx.h"
#include "grid/dbgrid/columns/columnfooterx.h"
#include "grid/dbgrid/dbgridparts.h"
#include "grid/dbgrid/filterrow/dbgridfilter.h"
#include "grid/dbgrid/input/dbgridrecordcursor.h"
#include "grid/dbgrid/layout/dbgridlayouter.h"
#include "grid/dbgrid/state/dbgridcells.h"
#include "platform/db/datasets/dataset.h"

#include <algorithm>

namespace kx {

namespace {

// When ShowEmptyRows is set, setRows never lets the row count fall below this value. For example,
// 7 records plus a title offset of 1 give 8, which is raised to 100.
constexpr int EmptyRowsRowCount = 100;

} // namespace

// ---- The layout, as the grid's callers know it -----------------------------

TDBGridLayouter& TCustomDBGridX::Layout() const {
    return *parts_->layouter_;
}

void TCustomDBGridX::LayoutChanged() {
    parts_->layouter_->LayoutChanged();
}

int TCustomDBGridX::FooterRowCount() const {
    return parts_->footer_->RowCount();
}

void TCustomDBGridX::SetFooterRowCount(int count) {
    parts_->footer_->SetRowCount(count);
}

void TCustomDBGridX::SetRowLines(int lines) {
    parts_->layouter_->SetRowLines(lines);
}

int TCustomDBGridX::FrozenCols() const {
    return parts_->layouter_->FrozenCols();
}

void TCustomDBGridX::SetFrozenCols(int count) {
    parts_->layouter_->SetFrozenCols(count);
}

bool TCustomDBGridX::UseMultiTitle() const {
    return parts_->state_->MultiTitle();
}

void TCustomDBGridX::SetUseMultiTitle(bool value) {
    parts_->state_->SetMultiTitle(value);
    LayoutChanged();
}

double TCustomDBGridX::CharacterWidth(const QFont& font) const {
    return DigitWidth(font);
}

int TCustomDBGridX::VisibleDataRowCount() const {
    return parts_->state_->VisibleDataRowCount();
}

// ---- The grid's own steps ----------------------------------------------------

void TCustomDBGridX::BuildFieldMap() {
    // If the columns' state is true, one mapping is added per column, using its field name in
    // column order. Otherwise one is added per visible field of the data set, in field order.
    const bool byNames = parts_->columns_->GetState();
    parts_->dataLink_->SetByColumnNames(byNames);
    if (byNames) {
        for (int i = 0; i < parts_->columns_->Count(); ++i)
            parts_->dataLink_->AddMapping(parts_->columns_->GetColumn(i)->FieldName());
        return;
    }
    const db::TDataSet* dataSet = parts_->dataLink_->DataSet();
    for (int i = 0; i < dataSet->FieldCount(); ++i) {
        const db::TField* field = dataSet->Fields()[i];
        if (field->Visible())
            parts_->dataLink_->AddMapping(field->FieldName());
    }
}

void TCustomDBGridX::UpdateColumnTabStops() {
    // The indicator column (raw column 0) gets its fixed width only when there is an indicator
    // offset and the grid has at least one column.
    if (parts_->layouter_->IndicatorOffset() > 0 && FullColCount() > 0)
        SetColWidths(0, TDBGridLayouter::IndicatorWidth);
    const bool active = parts_->dataLink_->Active();
    for (int i = 0; i < parts_->columns_->Count(); ++i) {
        const int col = DataToRawColumn(i);
        // The loop stops at the first data column whose raw index falls at or past FullColCount.
        if (col >= FullColCount())
            break;
        const TColumnX* column = parts_->columns_->GetColumn(i);
        const db::TField* field = column->Field();
        // A column is writable only if it has a field that is neither calculated nor read-only. A
        // lookup field also needs a data set, non-empty key fields, and every key field
        // modifiable.
        bool writable = field && !field->Calculated() && !field->ReadOnly();
        if (writable && field->Lookup()) {
            const db::TDataSet* dataSet = field->DataSet();
            writable = dataSet && !field->KeyFields().isEmpty() &&
                       AllFieldsModifiable(dataSet->GetFieldList(field->KeyFields()));
        }
        // Tab stops are set only below ColCount, but widths are set for every raw column below
        // FullColCount.
        if (col < ColCount())
            SetTabStops(col, column->Visible() && !column->ReadOnly() && active && writable);
        // A hidden column's width is -1 when column lines are drawn, else 0.
        SetColWidths(col, column->Visible() ? column->Width()
                                            : ((parts_->state_->Options() & dgColLines) ? -1 : 0));
    }
}

void TCustomDBGridX::UpdateRowCount() {
    const int titleOffset = parts_->layouter_->TitleOffset();
    // Keeps at least one row below the title rows before they are made fixed.
    if (titleOffset >= RowCount())
        SetRowCount(titleOffset + 1);
    SetFixedRows(titleOffset);
    const int lineWidth = (parts_->state_->Options() & dgRowLines) ? GridLineWidth() : 0;
    const int pitch = DefaultRowHeight() + lineWidth;
    const int footerRows = FooterRowCount();
    // Example: a default height of 20 with a line width of 1 gives a pitch of 21. Two footer rows
    // give 2*21+1 = 43. A title row of 24 adds 25 for 68, and a visible filter row adds 21 for 89.
    int fixedHeight = footerRows * pitch + (footerRows > 0 ? lineWidth : 0);
    if (parts_->state_->Options() & dgTitles)
        fixedHeight += GetRowHeights(0) + lineWidth;
    if (STFilter()->Visible())
        fixedHeight += pitch;
    // The title height is read before the default row height is reapplied and is put back after
    // it.
    const int titleHeight = (parts_->state_->Options() & dgTitles) ? GetRowHeights(0) : 0;
    SetDefaultRowHeight(DefaultRowHeight());
    if (parts_->state_->Options() & dgTitles)
        SetRowHeights(0, titleHeight);
    const int oldRowCount = RowCount();
    const auto setRows = [this](int count) {
        SetRowCount(ShowEmptyRows ? std::max(count, EmptyRowsRowCount) : count);
    };
    const db::TDataSet* dataSet = parts_->dataLink_->DataSet();
    if (parts_->state_->HasDatasetCursor()) {
        parts_->recordCursor_->UpdateRowCount();
    } else if (parts_->dataLink_->Active() && dataSet && !dataSet->IsEmpty()) {
        // The buffer holds as many records as fit below the fixed height, at least 1. For example,
        // (300-89)/21 gives 10.
        parts_->dataLink_->SetBufferCount(std::max(1, (ClientHeight() - fixedHeight) / pitch));
        setRows(parts_->dataLink_->RecordCount() + titleOffset);
        if (FooterRowCount() > 0)
            SetContraRowCount(FooterRowCount());
        UpdateCurrentRow();
    } else {
        setRows(titleOffset + 1);
        SetContraRowCount(FooterRowCount());
    }
    // The grid is repainted only when the row count actually changed.
    if (RowCount() != oldRowCount)
        InvalidateGrid();
}

void TCustomDBGridX::UpdateCurrentRow() {
    if (!parts_->dataLink_->Active())
        return;
    if (parts_->state_->HasDatasetCursor()) {
        parts_->recordCursor_->FollowCurrentRecord(false);
        return;
    }
    // Example: active record 3 with a title offset of 2 maps to grid row 5. Nothing moves if that
    // row is out of range or already current.
    const int row = parts_->dataLink_->ActiveRecord() + parts_->layouter_->TitleOffset();
    if (row >= 0 && row != Row() && row < RowCount()) {
        if (!(parts_->state_->Options() & dgAlwaysShowEditor))
            HideEditor();
        FocusCell(Col(), row, false, false);
        parts_->cells_->RefreshEditor();
    }
}

void TCustomDBGridX::UpdateScrollBar() {
    if (parts_->state_->HasDatasetCursor()) {
        parts_->recordCursor_->UpdateScrollBar();
        return;
    }
    // With no active data set these defaults stay: a range of 0 to 1 with a page of 2.
    int min = 0;
    int max = 1;
    int page = 2;
    int pos = 0;
    const db::TDataSet* dataSet = parts_->dataLink_->DataSet();
    if (parts_->dataLink_->Active() && dataSet && SumList()->HasRecordNumbers()) {
        min = 1;
        page = std::max(0, VisibleDataRowCount());
        // Example: 500 records and a page of 20 give a max of 519, so the thumb at record 500
        // shows the last page. States from dsInsert upward keep the layouter's own position.
        max = SumList()->RecordTotal() + page - 1;
        pos = dataSet->State() >= db::dsInsert ? parts_->layouter_->VertScrollPos()
                                               : SumList()->RecordNumber();
    } else if (parts_->dataLink_->Active() && dataSet) {
        // Without record numbers the bar has three places: 0 at the start, 4 at the end, 2
        // between.
        page = 0;
        max = 4;
        pos = dataSet->Bof() ? 0 : (dataSet->Eof() ? 4 : 2);
    }
    parts_->layouter_->ApplyVertScrollBarValues(min, max, page, pos);
}

} // namespace kx
