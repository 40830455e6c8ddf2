// The grid's reactions to scrolling, the wheel, focus loss and its timers,
// and the remembered place of the current record around a walk through the
// data set.

#include "grid/base/inplaceedit.h"
#include "grid/dbgrid/bands/dbgridtitle.h"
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
#include "grid/dbgrid/layout/dbgridlayouter.h"
#include "grid/dbgrid/selection/dbgridselection.h"
#include "platform/db/datasets/dataset.h"

#include <QCoreApplication>
#include <QCursor>
#include <QScopeGuard>
#include <QWheelEvent>

#include <algorithm>

namespace kx {

// ---- Small answers -----------------------------------------------------

int TCustomDBGridX::DataRowCount() const {
    return RowCount() - layouter_->TitleOffset();
}

void TCustomDBGridX::SetCurrentGridCol(int col) {
    if (col == Col())
        return;
    if (col < layouter_->IndicatorOffset() || col >= FixedCols())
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
        if (code == ui::SB_THUMBTRACK && layouter_->HorzScrollBar()->Tracking)
            code = ui::SB_THUMBPOSITION;
        TCustomGridX::ScrollAction(bar, code, pos);
        layouter_->UpdateHorzExtScrollBar();
        return;
    }
    if (!AcquireFocus())
        return;
    if (state_->HasDatasetCursor()) {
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
    if (state_->HasDatasetCursor() && dataLink_->Active())
        recordCursor_->Wheel(shift, 1);
    else if (dataLink_->Active())
        dataLink_->DataSet()->MoveBy(1);
    return true;
}

bool TCustomDBGridX::DoMouseWheelUp(ui::TShiftState shift, QPoint) {
    if (state_->HasDatasetCursor() && dataLink_->Active())
        recordCursor_->Wheel(shift, -1);
    else if (dataLink_->Active())
        dataLink_->DataSet()->MoveBy(-1);
    return true;
}

// While the filter row is edited the wheel is its editor's: it scrolls the
// editor's open list and leaves the records where they are.
void TCustomDBGridX::wheelEvent(QWheelEvent* event) {
    if (FilterRow().EditorActive()) {
        QCoreApplication::sendEvent(filterRow_->Editor(), event);
        event->accept();
        return;
    }
    TCustomGridX::wheelEvent(event);
}

void TCustomDBGridX::TopLeftChanged() {
    const bool leftEdge = LeftCol() == FixedCols();
    if (leftEdge != leftEdgeShown_) {
        // The titles' left border follows whether the first column shows.
        for (int row = 0; row < layouter_->TitleOffset(); ++row)
            InvalidateRow(row);
        leftEdgeShown_ = leftEdge;
    }
    TCustomGridX::TopLeftChanged();
    layouter_->UpdateHorzExtScrollBar();
    recordCursor_->FetchRecords();
    filterRow_->PlaceEditor(false);
}

// ---- Cursor and typed characters ---------------------------------------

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
    return (state_->OptionsX() & dghPreferIncSearch) ? code | ui::DLGC_WANTCHARS : code;
}

// ---- Focus -------------------------------------------------------------

// A selected row shows whether the grid has the focus; while the filter
// row is edited the focus belongs to its editor.
void TCustomDBGridX::FocusIn(QWidget* from) {
    if (state_->Options() & dgRowSelect)
        InvalidateRow(Row());
    TCustomGridX::FocusIn(from);
    if (FilterRow().EditorActive() && from != filterRow_->Editor())
        filterRow_->Editor()->setFocus(Qt::OtherFocusReason);
}

void TCustomDBGridX::FocusOut(QWidget* to) {
    const bool toEditor = to && to == InplaceEditor();
    if (title_->MultiSortPending() && !toEditor) {
        title_->SetMultiSortPending(false);
        title_->SortMarkingChanged();
    }
    if (state_->Options() & dgRowSelect)
        InvalidateRow(Row());
    TCustomGridX::FocusOut(to);
}

// ---- Timers ------------------------------------------------------------

void TCustomDBGridX::TimerFired(int id) {
    if (id == TDBGridIncSearch::TimerId)
        incSearch_->Stop();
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
