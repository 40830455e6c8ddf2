// The grid's reactions to scrolling, the wheel, focus loss and its timers;
// the incremental search; and the remembered place of the current record
// around a walk through the data set.

#include "grid/base/inplaceedit.h"
#include "grid/dbgrid/base/griddatalinkx.h"
#include "grid/dbgrid/celledit/dbgridcellediting.h"
#include "grid/dbgrid/columns/columnfooterx.h"
#include "grid/dbgrid/customdbgridx.h"
#include "grid/dbgrid/filterrow/dbgridfilterrow.h"
#include "grid/dbgrid/filterrow/inplacefilteredit.h"
#include "grid/dbgrid/input/dbgridautoscroll.h"
#include "grid/dbgrid/input/dbgriddatascroll.h"
#include "grid/dbgrid/input/dbgridincsearch.h"
#include "grid/dbgrid/input/dbgridmouse.h"
#include "grid/dbgrid/input/dbgridrecordcursor.h"
#include "grid/dbgrid/input/dbgridselection.h"
#include "platform/db/datasets/dataset.h"

#include <QCoreApplication>
#include <QCursor>
#include <QScopeGuard>
#include <QWheelEvent>

#include <algorithm>

namespace kx {

// ---- Small answers -----------------------------------------------------

int TCustomDBGridX::DataRowCount() const {
    return RowCount() - titleOffset_;
}

ui::TRect TCustomDBGridX::DataCellsBoxRect() const {
    return BoxRect(indicatorOffset_, titleOffset_, ColCount() - 1, RowCount() - 1);
}

// The buffer rows are consecutive records and the grid's current row shows
// the current record.
int TCustomDBGridX::BufferRowRecNo(int bufferRow) const {
    if (!dataLink_->Active())
        return 0;
    if (memTable_)
        return bufferRow + 1;
    return dataLink_->DataSet()->RecNo() - (Row() - titleOffset_) + bufferRow;
}

void TCustomDBGridX::SetCurrentGridCol(int col) {
    if (col == Col())
        return;
    if (col < indicatorOffset_ || col >= FixedCols())
        SetCol(col);
    else
        FocusCell(col, Row(), false, false);
}

// ---- Remembered position -----------------------------------------------

// The first shown record and the current record's distance from it: going
// back to them shows the same page with the same current record, wherever
// a walk left the data set.
void TCustomDBGridX::SaveRowPosition() {
    db::TDataSet* dataSet = dataLink_->DataSet();
    if (!dataLink_->Active() || !dataSet)
        return;
    const int active = dataLink_->ActiveRecord();
    const int moved = dataSet->MoveBy(-active);
    savedRowBookmark_ = dataSet->Bookmark();
    savedRowOffset_ = -moved;
    dataSet->MoveBy(savedRowOffset_);
}

void TCustomDBGridX::RestoreRowPosition() {
    db::TDataSet* dataSet = dataLink_->DataSet();
    if (!dataLink_->Active() || !dataSet || savedRowBookmark_.isEmpty())
        return;
    dataSet->GotoBookmark(savedRowBookmark_);
    // Reaching the last row of the page from its first puts the first on
    // top, whichever side the data set came from.
    const int moved = dataSet->MoveBy(std::max(0, dataLink_->BufferCount() - 1));
    dataSet->MoveBy(savedRowOffset_ - moved);
}

// ---- Scrolling ---------------------------------------------------------

void TCustomDBGridX::ScrollAction(int bar, int code, int pos) {
    if (bar == ui::SB_HORZ) {
        if (code == ui::SB_THUMBTRACK && horzScrollBar_->Tracking)
            code = ui::SB_THUMBPOSITION;
        TCustomGridX::ScrollAction(bar, code, pos);
        UpdateHorzExtScrollBar();
        return;
    }
    if (!AcquireFocus())
        return;
    if (memTable_) {
        recordCursor_->Scroll(code, pos);
        return;
    }
    dataScroll_->Scroll(code, pos);
}

void TCustomDBGridX::ThumbToUnsequencedPlace(int pos) {
    dataScroll_->ThumbToUnsequencedPlace(pos);
}

// Each notch of the wheel moves the current record by one.
bool TCustomDBGridX::DoMouseWheelDown(ui::TShiftState shift, QPoint) {
    if (memTable_ && dataLink_->Active())
        recordCursor_->Wheel(shift, 1);
    else if (dataLink_->Active())
        dataLink_->DataSet()->MoveBy(1);
    return true;
}

bool TCustomDBGridX::DoMouseWheelUp(ui::TShiftState shift, QPoint) {
    if (memTable_ && dataLink_->Active())
        recordCursor_->Wheel(shift, -1);
    else if (dataLink_->Active())
        dataLink_->DataSet()->MoveBy(-1);
    return true;
}

// While the filter row is edited the wheel is its editor's: it scrolls the
// editor's open list and leaves the records where they are.
void TCustomDBGridX::wheelEvent(QWheelEvent* event) {
    if (FilterRow().EditorActive()) {
        QCoreApplication::sendEvent(FilterEditor(), event);
        event->accept();
        return;
    }
    TCustomGridX::wheelEvent(event);
}

void TCustomDBGridX::TopLeftChanged() {
    const bool leftEdge = LeftCol() == FixedCols();
    if (leftEdge != leftEdgeShown_) {
        // The titles' left border follows whether the first column shows.
        for (int row = 0; row < titleOffset_; ++row)
            InvalidateRow(row);
        leftEdgeShown_ = leftEdge;
    }
    TCustomGridX::TopLeftChanged();
    UpdateHorzExtScrollBar();
    recordCursor_->FetchRecords();
    filterRow_->PlaceEditor(false);
}

// ---- Size, cursor and typed characters ---------------------------------

void TCustomDBGridX::SizeChanged() {
    sizeChangedWhileLocked_ = false;
    if (autoFitColWidths_) {
        LayoutChanged();
        cellEditing_->RefreshEditor();
    } else {
        UpdateRowCount();
        UpdateScrollBar();
    }
}

void TCustomDBGridX::RunPendingSizeChange() {
    if (sizeChangedWhileLocked_ && !layoutLock_.UpdateHeld())
        SizeChanged();
}

Qt::CursorShape TCustomDBGridX::CursorAt(int x, int y) {
    if (mouse_->FrozenSizingCursorAt(x, y, GridState() != gsNormal))
        return Qt::SplitHCursor;
    return TCustomGridX::CursorAt(x, y);
}

// Where a press selects records or columns the pointer says so; the shapes
// of the base grid cannot carry these drawn cursors.
// Typed characters feed the incremental search.
unsigned TCustomDBGridX::DialogCode() {
    const unsigned code = TCustomGridX::DialogCode();
    return (optionsX_ & dghPreferIncSearch) ? code | ui::DLGC_WANTCHARS : code;
}

// ---- Focus -------------------------------------------------------------

// A selected row shows whether the grid has the focus; while the filter
// row is edited the focus belongs to its editor.
void TCustomDBGridX::FocusIn(QWidget* from) {
    if (options_ & dgRowSelect)
        InvalidateRow(Row());
    TCustomGridX::FocusIn(from);
    if (FilterRow().EditorActive() && from != FilterEditor())
        FilterEditor()->setFocus(Qt::OtherFocusReason);
}

void TCustomDBGridX::FocusOut(QWidget* to) {
    const bool toEditor = to && to == InplaceEditor();
    if (MultiSortPending() && !toEditor) {
        SetMultiSortPending(false);
        SortMarkingChanged();
    }
    if (options_ & dgRowSelect)
        InvalidateRow(Row());
    TCustomGridX::FocusOut(to);
}

// ---- Timers ------------------------------------------------------------

void TCustomDBGridX::TimerFired(int id) {
    if (id == TDBGridIncSearch::TimerId)
        StopIncSearch();
    else if (id == TDBGridAutoScroll::TimerId && autoScroll_->Running())
        autoScroll_->Step();
    else
        TCustomGridX::TimerFired(id);
}

void TCustomDBGridX::WMCancelMode() {
    TCustomGridX::WMCancelMode();
    mouse_->Cancel();
}

void TCustomDBGridX::CMCancelMode(QWidget* sender) {
    TCustomGridX::CMCancelMode(sender);
    mouse_->Cancel();
}

} // namespace kx
