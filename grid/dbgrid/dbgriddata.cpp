// How the data-aware grid follows its data: the link turning active, the
// data set changing or scrolling, a record changing; and the base grid's
// editor hooks, which the cell editing answers, down to the editor's text
// going back into the field.

#include "grid/base/inplaceedit.h"
#include "grid/dbgrid/bands/dbgridfooter.h"
#include "grid/dbgrid/base/griddatalinkx.h"
#include "grid/dbgrid/celledit/dbgridcellediting.h"
#include "grid/dbgrid/columns/columnfooterx.h"
#include "grid/dbgrid/dbgridparts.h"
#include "grid/dbgrid/drawing/dbgridpainter.h"
#include "grid/dbgrid/input/dbgridrecordcursor.h"
#include "grid/dbgrid/layout/dbgridlayouter.h"
#include "grid/dbgrid/selection/dbgridselection.h"
#include "grid/dbgrid/state/dbgridcells.h"
#include "platform/db/datasets/datasource.h"
#include "platform/sys/finally.h"

#include <algorithm>
#include <cstdlib>

namespace kx {

void TCustomDBGridX::LinkActive(bool active) {
    // Nothing is done once the grid is being destroyed.
    if (destroying_)
        return;
    Selection().SetLinkActive(active);
    if (!active)
        HideEditor();
    db::TDataSource* source = parts_->dataLink_->DataSource();
    // The sum list follows the data set only while the link is active and has a source; otherwise
    // it gets none.
    SumList()->SetDataSet(active && source ? source->DataSet() : nullptr);
    parts_->state_->CheckDataSet(destroying_);
    LayoutChanged();
    if (active && (parts_->state_->Options() & dgAlwaysShowEditor))
        ShowEditor();
    UpdateScrollBar();
    parts_->columns_->ForgetFields();
}

void TCustomDBGridX::LinkDataSetChanged() {
    // A data set with its own record cursor handles the change itself; row count and scroll bar
    // are not touched.
    if (parts_->state_->HasDatasetCursor()) {
        parts_->recordCursor_->DataChanged();
        return;
    }
    UpdateRowCount();
    const bool barShown = verticalScrollBar()->isVisible();
    UpdateScrollBar();
    // A vertical bar that appears or disappears changes the client width, so with auto-fitting
    // columns a layout is posted.
    if (barShown != verticalScrollBar()->isVisible() && parts_->state_->AutoFitColWidths())
        parts_->layouter_->PostDeferredLayout();
    UpdateCurrentRow();
    parts_->cells_->RefreshEditor();
    InvalidateGrid();
}

void TCustomDBGridX::DataChanged(int distance) {
    // A row band across the client area, where the row is now.
    const auto rowBand = [this](int row) {
        const ui::TRect cells = BoxRect(0, row, ColCount() - 1, row);
        return ui::TRect{0, cells.Top, ClientWidth(), cells.Bottom};
    };
    // Moves a rectangle by dy and clips it to within, so a band scrolled out of the data rows adds
    // nothing.
    const auto shifted = [](ui::TRect rect, int dy, const ui::TRect& within) {
        rect.Top += dy;
        rect.Bottom += dy;
        return ui::IntersectRect(rect, within);
    };
    if (parts_->state_->HasDatasetCursor()) {
        parts_->recordCursor_->DataChanged();
        return;
    }
    const int oldRow = Row();
    const int oldIndicatorRow = parts_->painter_->IndicatorRow();
    // The row count grows only when the active record falls beyond the existing data rows, that
    // is, RowCount minus the title rows.
    if (parts_->dataLink_->ActiveRecord() >= RowCount() - parts_->layouter_->TitleOffset())
        UpdateRowCount();
    const bool barShown = verticalScrollBar()->isVisible();
    UpdateScrollBar();
    if (barShown != verticalScrollBar()->isVisible() && parts_->state_->AutoFitColWidths())
        parts_->layouter_->PostDeferredLayout();
    UpdateCurrentRow();
    // Distance 0 means the data set did not move: only the old and new current rows and the
    // footers are repainted.
    if (distance == 0) {
        parts_->cells_->InvalidateRow(oldRow);
        parts_->cells_->InvalidateRow(Row());
        parts_->footer_->Invalidate();
        return;
    }
    // Hidden before pixels move; the finishing step shows it again when dgAlwaysShowEditor is set.
    HideEditor();
    // The editor comes back in the open: showing it reads its field, which
    // can refuse.
    sys::RunThenFinish(
        [&] {
            // A jump of more than a screen of rows leaves nothing to reuse, so the whole grid is
            // repainted.
            if (std::abs(distance) > VisibleDataRowCount()) {
                InvalidateGrid();
            } else {
                // The rows' pixels move with the records; only the rows that come
                // into view, the current rows and the indicators are painted anew.
                TGridLayoutX layout;
                CalcDrawInfo(layout);
                const int lineWidth =
                    (parts_->state_->Options() & dgRowLines) ? GridLineWidth() : 0;
                // One row plus its line: a default height of 20 with a 1-pixel line moves 21
                // pixels per record.
                const int pitch = DefaultRowHeight() + lineWidth;
                // Only whole rows move: the part row under them would carry its
                // empty pixels up over a record, which nothing paints again.
                const int wholeRowsBottom =
                    std::min(layout.Vert.GridBoundary,
                             layout.Vert.FixedBoundary + VisibleDataRowCount() * pitch);
                const ui::TRect dataRows{0, layout.Vert.FixedBoundary, ClientWidth(),
                                         wholeRowsBottom};
                // Moving down 2 records shifts the pixels up: dy = -2 * 21 = -42.
                const int dy = -distance * pitch;
                ScrollWindowArea(0, dy, dataRows);
                // The strip below the whole rows is repainted, since its part row was not
                // scrolled.
                InvalidateWindowRect({0, wholeRowsBottom, ClientWidth(), layout.Vert.GridBoundary});
                // The old current row is repainted where its pixels landed, the new current row
                // where it now is.
                InvalidateWindowRect(shifted(rowBand(oldRow), dy, dataRows));
                InvalidateWindowRect(rowBand(Row()));
                // The old indicator is cleared both at its shifted and its original place; title
                // rows carry none.
                if ((parts_->state_->Options() & dgIndicator) &&
                    oldIndicatorRow >= parts_->layouter_->TitleOffset()) {
                    const ui::TRect indicator = CellRect(0, oldIndicatorRow);
                    InvalidateWindowRect(shifted(indicator, dy, dataRows));
                    InvalidateWindowRect(indicator);
                }
                parts_->painter_->InvalidateIndicator();
                // Any column hiding duplicates makes the top row repaint; one such column
                // suffices.
                for (int i = 0; i < parts_->columns_->Count(); ++i) {
                    if (parts_->columns_->GetColumn(i)->HideDuplicates()) {
                        parts_->cells_->InvalidateRow(TopRow());
                        break;
                    }
                }
            }
            parts_->footer_->Invalidate();
            // Painting is forced at once only outside a layout lock.
            if (parts_->layouter_->LayoutLockCount() == 0)
                UpdateWindow();
        },
        [this] {
            if (parts_->state_->Options() & dgAlwaysShowEditor)
                ShowEditor();
        });
}

void TCustomDBGridX::RecordChanged(db::TField* field) {
    if (field) {
        // A changed field repaints the current row once per column bound to it; a null field
        // repaints the whole grid.
        for (int i = 0; i < parts_->columns_->Count(); ++i) {
            if (parts_->columns_->GetColumn(i)->Field() == field)
                parts_->cells_->InvalidateRow(Row());
        }
    } else {
        InvalidateGrid();
    }
    const db::TField* selected = CurrentField();
    // The editor is refreshed only when the changed field is the current one, or all fields
    // changed, and its text differs from the editor's; the new text is then selected whole.
    if (selected && (!field || field == selected) && selected->EditText() != EditText()) {
        parts_->cells_->RefreshEditor();
        if (InplaceEditor())
            InplaceEditor()->selectAll();
    }
}

// ---- The editor's hooks --------------------------------------------------

TInplaceEdit* TCustomDBGridX::CreateEditor() {
    // A factory set in DBGridEditorFactory makes the editor on the viewport; otherwise the base
    // grid makes it.
    return DBGridEditorFactory ? DBGridEditorFactory(viewport()) : TCustomGridX::CreateEditor();
}

// From here on the hooks hand over to the cell editing part, which works by data column; the row
// arguments are not read.
bool TCustomDBGridX::CanEditAcceptKey(QChar key) {
    return parts_->cellEditing_->AcceptsKey(key);
}

bool TCustomDBGridX::CanEditShow() const {
    return parts_->cellEditing_->CanShow();
}

bool TCustomDBGridX::CanEditModify() {
    return parts_->cellEditing_->CanModify();
}

int TCustomDBGridX::GetEditLimit() {
    return parts_->cellEditing_->MaxLength();
}

QString TCustomDBGridX::GetEditMask(int col, int) {
    return parts_->cellEditing_->Mask(col);
}

QString TCustomDBGridX::GetEditText(int col, int) {
    return parts_->cellEditing_->StartText(col);
}

void TCustomDBGridX::SetEditText(int, int, const QString& value) {
    // The text is held pending until UpdateData writes it back into the field.
    parts_->cellEditing_->SetPendingText(value);
}

TEditStyle TCustomDBGridX::GetEditStyle(int col, int) {
    return parts_->cellEditing_->Style(col);
}

void TCustomDBGridX::UpdateData() {
    parts_->cellEditing_->WriteBack();
}

} // namespace kx
