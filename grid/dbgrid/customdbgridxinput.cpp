// The grid's side of its input: the keys it hears as a widget (the
// incremental search's and the filter row's share of them, the sorting that
// waits for Ctrl's release, the record cursor's tree keys), the text search
// through the data service, the mouse through its collaborator and where a
// press sizes a column or a row, and the keys and presses of the filter
// editor, whose holder the grid is. The record moves and edits by key are
// the keyboard's (input/dbgridkeyboard.h).

#include "grid/dbgrid/bands/dbgridtitle.h"
#include "grid/dbgrid/base/griddatalinkx.h"
#include "grid/dbgrid/dbgriddataservice.h"
#include "grid/dbgrid/dbgridparts.h"
#include "grid/dbgrid/filterrow/dbgridfilter.h"
#include "grid/dbgrid/filterrow/dbgridfilterrow.h"
#include "grid/dbgrid/input/dbgridincsearch.h"
#include "grid/dbgrid/input/dbgridkeyboard.h"
#include "grid/dbgrid/input/dbgridmouse.h"
#include "grid/dbgrid/input/dbgridrecordcursor.h"
#include "grid/dbgrid/input/dbgridtracking.h"
#include "grid/dbgrid/layout/dbgridlayouter.h"
#include "grid/dbgrid/selection/dbgridselection.h"
#include "grid/dbgrid/state/dbgridstate.h"
#include "platform/db/datasets/dataset.h"

#include <QGuiApplication>
#include <QMenu>

namespace kx {

// ---- Keys ------------------------------------------------------------------

using ui::ssAlt;
using ui::ssCtrl;
using ui::ssShift;

namespace {

// Ctrl with the quote key copies a value from the record above.
constexpr int kCopyFromPreviousRecordKey = Qt::Key_Apostrophe;
constexpr int CtrlKey = Qt::Key_Control;

} // namespace

void TCustomDBGridX::KeyDown(int& key, ui::TShiftState shift) {
    Selection().SetToggling((shift & ssCtrl) || !(parts_->state_->OptionsX() & dghClearSelection));
    ui::TCustomControl::KeyDown(key, shift);
    if (LeaveByCtrlTab(key, shift))
        return;
    if (key == 0 || !parts_->dataLink_->Active() || !CanGridAcceptKey(key, shift))
        return;
    const ui::TShiftState modifiers = shift & (ssCtrl | ssShift | ssAlt);
    if (modifiers == ssCtrl && key == kCopyFromPreviousRecordKey) {
        parts_->keyboard_->CopyFromPreviousRecord();
        return;
    }
    if (modifiers == ssCtrl && key == Qt::Key_F) {
        const bool dialog = parts_->state_->OptionsX() & dghDialogFind;
        if ((parts_->state_->OptionsX() & dghIncSearch) &&
            !(parts_->incSearch_->Active() && dialog)) {
            if (!parts_->incSearch_->Active())
                parts_->incSearch_->AddText(QString(), -1, ltdAll);
        } else if (dialog) {
            parts_->incSearch_->Stop();
            if (TDBGridXDataService* service = GridDataService())
                service->OpenFindDialog(this, QString(), QString(), false);
            return;
        }
    }
    if (parts_->incSearch_->Active() && parts_->incSearch_->KeyDown(key, modifiers))
        return;
    if (key == Qt::Key_Up && (modifiers == 0 || modifiers == ssCtrl) && STFilter()->Visible() &&
        (parts_->dataLink_->DataSet()->RecNo() <= 1 || modifiers == ssCtrl)) {
        FilterRow().Enter();
        return;
    }
    if (shift & ssCtrl)
        parts_->keyboard_->CtrlKeyDown(key, shift);
    else
        parts_->keyboard_->PlainKeyDown(key, shift);
    if (key == Qt::Key_Delete && !(shift & ssCtrl) && !(parts_->state_->Options() & dgRowSelect))
        parts_->keyboard_->ClearCheckCell();
}

// Enter and Esc are the window's (its default and cancel buttons) unless
// the grid has a use for them at the moment.
bool TCustomDBGridX::WantSpecialKey(int key) {
    if (TCustomGridX::WantSpecialKey(key) || parts_->incSearch_->Active())
        return true;
    if (key == Qt::Key_Return)
        return parts_->state_->OptionsX() & dghEnterAsTab;
    return parts_->dataLink_->Editing() || Selection().SelectionType() != gstNon ||
           Selection().GetRows().BookmarkCount() > 0 || GridState() != gsNormal ||
           parts_->tracking_->Tracking;
}

void TCustomDBGridX::KeyPress(QChar& key) {
    if ((parts_->state_->OptionsX() & dghEnterAsTab) && key == QChar(13))
        key = QChar(9);
    if (!(parts_->state_->Options() & dgAlwaysShowEditor) && key == QChar(13) &&
        parts_->dataLink_->EditorChanged())
        parts_->dataLink_->UpdateRecord();
    TCustomGridX::KeyPress(key);
    if (key.unicode() > 31 && parts_->incSearch_->Takes(key)) {
        parts_->incSearch_->Type(key);
        key = QChar();
    }
}

// Several columns were marked with Ctrl held: the sorting applies once Ctrl
// is let go.
void TCustomDBGridX::KeyUp(int& key, ui::TShiftState shift) {
    if (parts_->title_->MultiSortPending() && key == CtrlKey) {
        parts_->title_->SetMultiSortPending(false);
        parts_->title_->SortMarkingChanged();
    }
    TCustomGridX::KeyUp(key, shift);
}

// A space steps a check box; a character the search takes never opens the
// editor.
void TCustomDBGridX::CharTyped(QChar ch) {
    TColumnX* column = parts_->state_->CurrentColumn();
    const TColumnCellKind kind = column ? column->ReadCellKind() : cellPlain;
    if (ch == u' ' && (kind == cellCheckBox || kind == cellImages) &&
        !(parts_->state_->Options() & dgRowSelect)) {
        KeyPress(ch);
        if (ch == u' ')
            column->StepCellValue((QGuiApplication::keyboardModifiers() & Qt::ShiftModifier) ? -1
                                                                                             : 1);
        return;
    }
    if (parts_->incSearch_->Takes(ch)) {
        KeyPress(ch);
        return;
    }
    TCustomGridX::CharTyped(ch);
}

// A cell editor and the filter editor are never open together.
void TCustomDBGridX::ShowEditor() {
    if (parts_->filterRow_->EditMode())
        parts_->filterRow_->HideEditor();
    TCustomGridX::ShowEditor();
}

// ---- The text search through the data service -------------------------------

bool TCustomDBGridX::LocateText(const QString& fieldName, const QString& text, int options,
                                TLocateTextDirection direction, TLocateTextMatching matching,
                                int range) {
    TDBGridXDataService* service = GridDataService();
    return service &&
           service->LocateText(this, fieldName, text, options, direction, matching, range);
}

// ---- The mouse -------------------------------------------------------------

using ui::TMouseButton;

void TCustomDBGridX::MouseDown(TMouseButton button, ui::TShiftState shift, int x, int y) {
    parts_->mouse_->Down(button, shift, x, y);
}

void TCustomDBGridX::MouseMove(ui::TShiftState shift, int x, int y) {
    parts_->mouse_->Move(shift, x, y);
}

void TCustomDBGridX::MouseUp(ui::TMouseButton button, ui::TShiftState shift, int x, int y) {
    if (button == ui::TMouseButton::mbRight) {
        const TGridCoord cell = MouseCoord(x, y);
        int dataCol = 0;
        int dataRow = 0;
        if (cell.X >= 0 && cell.Y >= 0 &&
            parts_->layouter_->CellType(cell.X, cell.Y, dataCol, dataRow) == cakData &&
            dataCol < parts_->columns_->Count()) {
            if (QMenu* menu = parts_->columns_->GetColumn(dataCol)->PopupMenu()) {
                CancelMode();
                menu->popup(mapToGlobal(QPoint(x, y)));
                return;
            }
        }
    }
    parts_->mouse_->Up(button, shift, x, y);
}

// ---- Column and row sizing -------------------------------------------------

bool TCustomDBGridX::IsFrozenSizingPoint(int x, int y) const {
    return parts_->mouse_->IsFrozenSizingPoint(x, y);
}

void TCustomDBGridX::CalcSizingState(int x, int y, const TGridLayoutX& layout, TGridStateX& state,
                                     int& index, int& sizingPos, int& sizingOfs) const {
    TCustomGridX::CalcSizingState(x, y, layout, state, index, sizingPos, sizingOfs);
    if (state == gsColSizing) {
        const int first = layout.Horz.FirstGridCell;
        if (index >= FullColCount() - 1) {
            index = ColCount() - 1;
        } else if (ContraColCount() == 0 && first == layout.Horz.LastFullVisibleCell &&
                   GetColWidths(first) > ClientWidth() - layout.Horz.FixedBoundary &&
                   index > first) {
            // One column wider than the room beside the fixed ones is sized
            // by the client edge.
            index = first;
        }
    } else if (state == gsRowSizing) {
        int indicatorWidth = 0;
        for (int col = 0; col < parts_->layouter_->IndicatorOffset(); ++col)
            indicatorWidth += GetColWidths(col) + GridLineWidth();
        if (x >= indicatorWidth)
            state = gsNormal;
    }
}

// ---- The keys a data set's record cursor takes first: its tree's ----------

void TCustomDBGridX::keyPressEvent(QKeyEvent* event) {
    if (!parts_->recordCursor_->NodeKey(event))
        TCustomGridX::keyPressEvent(event);
}

// ---- The filter editor, whose holder the grid is -----------------------------

void TCustomDBGridX::GetMouseDownInfo(QPoint& screenPoint, qint64& time) {
    parts_->filterRow_->GetMouseDownInfo(screenPoint, time);
}

void TCustomDBGridX::EditorKeyDown(QWidget*, int& key, ui::TShiftState shift) {
    parts_->filterRow_->EditorKeyDown(key, shift);
}

void TCustomDBGridX::EditorKeyPress(QWidget*, QChar& key) {
    parts_->filterRow_->EditorKeyPress(key);
}

} // namespace kx
