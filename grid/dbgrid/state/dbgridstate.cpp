/*
 * Answers the collaborators from the state's pointers and the base grid's cells: grid columns
 * against columns and fields, the editor's text, the defaults the columns take, whether a record
 * may change, and the reading of one data row's record. Rows are read one of two ways. When the
 * open data set is an IMemTableX, its own record cursor is used. Otherwise the data link's active
 * record is moved and later put back. CheckDataSet has to run again whenever the data set opens or
 * closes, or the grid goes, because every row read turns on memTable_.
 */
#include "grid/dbgrid/state/dbgridstate.h"

#include "grid/base/inplaceedit.h"
#include "grid/data/memtablex.h"
#include "grid/dbgrid/base/griddatalinkx.h"
#include "grid/dbgrid/columns/columnx.h"
#include "grid/paint/treesigns.h"
#include "platform/db/datasets/dataset.h"

#include <algorithm>

namespace kx {

TColumnX* TDBGridState::ColumnAtGridCol(int col) const {
    // With IndicatorOffset 1, grid column 0 (the indicator) gives data column -1 and so null,
    // while grid column 3 gives column 2 if Count is above 2.
    const int dataCol = RawToDataColumn(col);
    return columns_ && dataCol >= 0 && dataCol < columns_->Count() ? columns_->GetColumn(dataCol)
                                                                   : nullptr;
}

db::TField* TDBGridState::CurrentField() const {
    const TColumnX* column = CurrentColumn();
    return column ? column->Field() : nullptr;
}

QString TDBGridState::EditorText() const {
    return EditorShown() ? InplaceEditor()->Text() : QString();
}

// Asked several times for every cell painted: each member is given at once,
// as a font made empty first takes the application's font under its lock.
TColumnGridDefaults TDBGridState::ColumnDefaults() const {
    return {.ReadOnly = readOnly_,
            .Flat = flat_,
            .DrawMemoText = drawMemoText_,
            .AutoFitColWidths = layout_.AutoFitColWidths,
            .UseMultiTitle = multiTitle_,
            .MultiSortMarking = (optionsX_ & dghMultiSortMarking) != 0,
            .LayoutFromLink = layout_.LayoutFromLink,
            .Color = Color(),
            .FixedColor = FixedColor(),
            .FooterColor = footerColor_,
            .Font = Font(),
            .TitleFont = layout_.TitleFont,
            .FooterFont = layout_.FooterFont,
            .DefaultColWidth = cells_.DefaultColWidth()};
}

bool TDBGridState::CanModifyRecord() const {
    const db::TDataSet* dataSet = dataLink_->DataSet();
    if (!dataLink_->Active() || !dataSet)
        return false;
    const bool inserting = dataSet->State() == db::dsInsert;
    // The first part needs update rights or a running insert; the second needs a non-empty set or
    // insert rights. With only alopInsertX allowed and the set in dsInsert, both hold; outside an
    // insert the answer is false.
    return ((allowedOperations_ & alopUpdateX) || inserting) &&
           (!dataSet->IsEmpty() || (allowedOperations_ & (alopInsertX | alopAppendX)));
}

int TDBGridState::VisibleDataRowCount() const {
    TGridLayoutX layout;
    CalcDrawInfo(layout);
    // With LastFullVisibleCell 12 and TopRow 3 this gives 10; the max keeps it at 0 when no row is
    // wholly in view.
    return std::max(0, layout.Vert.LastFullVisibleCell - TopRow() + 1);
}

void TDBGridState::CheckDataSet(bool gridGoing) {
    db::TDataSet* dataSet = dataLink_->DataSet();
    IMemTableX* found =
        !gridGoing && dataLink_->Active() && dataSet ? dynamic_cast<IMemTableX*>(dataSet) : nullptr;
    // The same cursor found again returns early, so the link's buffer count is not set again.
    if (found == memTable_)
        return;
    memTable_ = found;
    // With a cursor of its own, rows are read through BeginReadRecord, so the link keeps one
    // buffer.
    if (memTable_)
        dataLink_->SetBufferCount(1);
}

bool TDBGridState::TreeViewShown() const {
    return memTable_ && memTable_->TreeViewMode();
}

int TDBGridState::TreeIndent() const {
    if (!TreeViewShown())
        return 0;
    // The max keeps a negative level from giving a negative indent.
    return std::max(0, memTable_->ReadNodeLevel() * TreeLevelStep);
}

bool TDBGridState::IsFirstVisibleColumn(const TColumnX* column) const {
    return visibleColumns_->Count() > 0 && visibleColumns_->GetColumn(0) == column;
}

int TDBGridState::ReadableRowCount() const {
    if (!dataLink_->Active())
        return 0;
    return memTable_ ? memTable_->ViewRecordCount() : dataLink_->RecordCount();
}

int TDBGridState::CurrentRecordRow() const {
    return memTable_ ? memTable_->CurrentRecordIndex() : dataLink_->ActiveRecord();
}

// The buffer rows are consecutive records and the grid's current row shows
// the current record.
int TDBGridState::BufferRowRecNo(int bufferRow) const {
    if (!dataLink_->Active())
        return 0;
    // With a cursor, buffer row 0 is record 1.
    if (memTable_)
        return bufferRow + 1;
    // With RecNo 40, Row 5 and TitleOffset 1, the current record is buffer row 4, so buffer row 0
    // gives 36 and buffer row 4 gives 40.
    return dataLink_->DataSet()->RecNo() - (Row() - layout_.TitleOffset) + bufferRow;
}

int TDBGridState::BeginReadRow(int dataRow) const {
    if (memTable_) {
        memTable_->BeginReadRecord(dataRow);
        // Nothing needs restoring here: EndReadRow ignores this 0.
        return 0;
    }
    // The link's active record is returned so that EndReadRow can put it back after the read.
    const int saved = dataLink_->ActiveRecord();
    dataLink_->SetActiveRecord(dataRow);
    return saved;
}

void TDBGridState::EndReadRow(int saved) const {
    if (memTable_)
        memTable_->EndReadRecord();
    else
        dataLink_->SetActiveRecord(saved);
}

} // namespace kx
