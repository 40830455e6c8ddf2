// The grid's reactions to scrolling, the wheel, focus loss and its timers,
// and the remembered place of the current record around a walk through the
// data set.

#include "grid/base/inplaceedit.h"
#include "grid/dbgrid/bands/dbgridtitle.h"
#include "grid/dbgrid/base/griddatalinkx.h"
#include "grid/dbgrid/dbgridparts.h"
#include "grid/dbgrid/filterrow/dbgridfilterrow.h"
#include "grid/dbgrid/filterrow/inplacefilteredit.h"
#include "grid/dbgrid/input/dbgridautoscroll.h"
#include "grid/dbgrid/input/dbgriddatascroll.h"
#include "grid/dbgrid/input/dbgridincsearch.h"
#include "grid/dbgrid/input/dbgridmouse.h"
#include "grid/dbgrid/input/dbgridrecordcursor.h"
#include "grid/dbgrid/layout/dbgridlayouter.h"
#include "grid/dbgrid/state/dbgridcells.h"
#include "platform/db/datasets/dataset.h"

#include <QCoreApplication>
#include <QCursor>
#include <QScopeGuard>
#include <QWheelEvent>

#include <algorithm>

namespace kx {

// ---- Small answers -----------------------------------------------------

int TCustomDBGridX::DataRowCount() const {
    return RowCount() - parts_->layouter_->TitleOffset();
}

void TCustomDBGridX::SetCurrentGridCol(int col) {
    if (col == Col())
        return;
    if (col < parts_->layouter_->IndicatorOffset() || col >= FixedCols())
        SetCol(col);
    else
        FocusCell(col, Row(), false, false);
}

// ---- Remembered position -----------------------------------------------

// The first shown record and the current record's distance from it: going
// back to them shows the same page with the same current record, wherever
// a walk left the data set.
void TCustomDBGridX::SaveRowPosition() {
    db::TDataSet* dataSet = parts_->dataLink_->DataSet();
    if (!parts_->dataLink_->Active() || !dataSet)
        return;
    const int active = parts_->dataLink_->ActiveRecord();
    const int moved = dataSet->MoveBy(-active);
    savedRowBookmark_ = dataSet->Bookmark();
    savedRowOffset_ = -moved;
    dataSet->MoveBy(savedRowOffset_);
}

void TCustomDBGridX::RestoreRowPosition() {
    db::TDataSet* dataSet = parts_->dataLink_->DataSet();
    if (!parts_->dataLink_->Active() || !dataSet || savedRowBookmark_.isEmpty())
        return;
    dataSet->GotoBookmark(savedRowBookmark_);
    // Reaching the last row of the page from its first puts the first on
    // top, whichever side the data set came from.
    const int moved = dataSet->MoveBy(std::max(0, parts_->dataLink_->BufferCount() - 1));
    dataSet->MoveBy(savedRowOffset_ - moved);
}

// ---- Scrolling ---------------------------------------------------------

void TCustomDBGridX::ScrollAction(int bar, int code, int pos) {
    if (bar == ui::SB_HORZ) {
        if (code == ui::SB_THUMBTRACK && parts_->layouter_->HorzScrollBar()->Tracking)
            code = ui::SB_THUMBPOSITION;
        TCustomGridX::ScrollAction(bar, code, pos);
        parts_->layouter_->UpdateHorzExtScrollBar();
        return;
    }
    if (!AcquireFocus())
        return;
    if (parts_->state_->HasDatasetCursor()) {
        parts_->recordCursor_->Scroll(code, pos);
        return;
    }
    parts_->dataScroll_->Scroll(code, pos);
}

void TCustomDBGridX::ThumbToUnsequencedPlace(int pos) {
    parts_->dataScroll_->ThumbToUnsequencedPlace(pos);
}

// Each notch of the wheel moves the current record by one.
bool TCustomDBGridX::DoMouseWheelDown(ui::TShiftState shift, QPoint) {
    if (parts_->state_->HasDatasetCursor() && parts_->dataLink_->Active())
        parts_->recordCursor_->Wheel(shift, 1);
    else if (parts_->dataLink_->Active())
        parts_->dataLink_->DataSet()->MoveBy(1);
    return true;
}

bool TCustomDBGridX::DoMouseWheelUp(ui::TShiftState shift, QPoint) {
    if (parts_->state_->HasDatasetCursor() && parts_->dataLink_->Active())
        parts_->recordCursor_->Wheel(shift, -1);
    else if (parts_->dataLink_->Active())
        parts_->dataLink_->DataSet()->MoveBy(-1);
    return true;
}

// While the filter row is edited the wheel is its editor's: it scrolls the
// editor's open list and leaves the records where they are.
void TCustomDBGridX::wheelEvent(QWheelEvent* event) {
    if (FilterRow().EditorActive()) {
        QCoreApplication::sendEvent(parts_->filterRow_->Editor(), event);
        event->accept();
        return;
    }
    TCustomGridX::wheelEvent(event);
}

void TCustomDBGridX::TopLeftChanged() {
    const bool leftEdge = LeftCol() == FixedCols();
    if (leftEdge != leftEdgeShown_) {
        // The titles' left border follows whether the first column shows.
        for (int row = 0; row < parts_->layouter_->TitleOffset(); ++row)
            parts_->cells_->InvalidateRow(row);
        leftEdgeShown_ = leftEdge;
    }
    TCustomGridX::TopLeftChanged();
    parts_->layouter_->UpdateHorzExtScrollBar();
    parts_->recordCursor_->FetchRecords();
    parts_->filterRow_->PlaceEditor(false);
}

// ---- Cursor and typed characters ---------------------------------------

Qt::CursorShape TCustomDBGridX::CursorAt(int x, int y) {
    if (parts_->mouse_->FrozenSizingCursorAt(x, y, GridState() != gsNormal))
        return Qt::SplitHCursor;
    return TCustomGridX::CursorAt(x, y);
}

// Typed characters feed the incremental search.
unsigned TCustomDBGridX::DialogCode() {
    const unsigned code = TCustomGridX::DialogCode();
    return (parts_->state_->OptionsX() & dghPreferIncSearch) ? code | ui::DLGC_WANTCHARS : code;
}

// ---- Focus -------------------------------------------------------------

// A selected row shows whether the grid has the focus; while the filter
// row is edited the focus belongs to its editor.
void TCustomDBGridX::FocusIn(QWidget* from) {
    if (parts_->state_->Options() & dgRowSelect)
        parts_->cells_->InvalidateRow(Row());
    TCustomGridX::FocusIn(from);
    if (FilterRow().EditorActive() && from != parts_->filterRow_->Editor())
        parts_->filterRow_->Editor()->setFocus(Qt::OtherFocusReason);
}

void TCustomDBGridX::FocusOut(QWidget* to) {
    const bool toEditor = to && to == InplaceEditor();
    if (parts_->title_->MultiSortPending() && !toEditor) {
        parts_->title_->SetMultiSortPending(false);
        parts_->title_->SortMarkingChanged();
    }
    if (parts_->state_->Options() & dgRowSelect)
        parts_->cells_->InvalidateRow(Row());
    TCustomGridX::FocusOut(to);
}

// ---- Timers ------------------------------------------------------------

void TCustomDBGridX::TimerFired(int id) {
    if (id == TDBGridIncSearch::TimerId)
        parts_->incSearch_->Stop();
    else if (id == TDBGridAutoScroll::TimerId && parts_->autoScroll_->Running())
        parts_->autoScroll_->Step();
    else
        TCustomGridX::TimerFired(id);
}

void TCustomDBGridX::WMCancelMode() {
    TCustomGridX::WMCancelMode();
    parts_->mouse_->Cancel();
}

void TCustomDBGridX::CMCancelMode(QWidget* sender) {
    TCustomGridX::CMCancelMode(sender);
    parts_->mouse_->Cancel();
}

} // namespace kx
