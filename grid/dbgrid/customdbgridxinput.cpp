// The grid's side of its input: the keys it hears as a widget (the
// incremental search's and the filter row's share of them), the mouse
// through its collaborator, the record cursor's tree keys, the answers to a
// change of the selection, and the listener's or the data set's move of
// dragged records. The record moves and edits by key are the keyboard's
// (input/dbgridkeyboard.h).

#include "grid/dbgrid/gridlinks.h"

#include "grid/base/inplaceedit.h"
#include "grid/data/memtablex.h"
#include "grid/dbgrid/base/griddatalinkx.h"
#include "grid/dbgrid/celledit/dbgridcellediting.h"
#include "grid/dbgrid/customdbgridx.h"
#include "grid/dbgrid/dbgriddataservice.h"
#include "grid/dbgrid/filterrow/dbgridfilterrow.h"
#include "grid/dbgrid/input/dbgrideditactions.h"
#include "grid/dbgrid/input/dbgridincsearch.h"
#include "grid/dbgrid/input/dbgridkeyboard.h"
#include "grid/dbgrid/input/dbgridmouse.h"
#include "grid/dbgrid/input/dbgridrecordcursor.h"
#include "grid/dbgrid/input/recordmoving.h"
#include "grid/dbgrid/layout/columnfitting.h"
#include "grid/dbgrid/selection/dbgridselection.h"
#include "grid/dbgrid/state/dbgridstate.h"
#include "platform/db/datasets/dataset.h"
#include "platform/db/datasets/field.h"
#include "platform/ui/messagedialog.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScopeGuard>

#include <algorithm>

namespace kx {

// ---- Moving dragged records ------------------------------------------------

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

// ---- Keys ------------------------------------------------------------------

using ui::ssAlt;
using ui::ssCtrl;
using ui::ssShift;

namespace {

// Ctrl with the quote key copies a value from the record above.
constexpr int kCopyFromPreviousRecordKey = Qt::Key_Apostrophe;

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
           parts_->mouse_->State().Tracking;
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

// ---- The mouse -------------------------------------------------------------

using ui::TMouseButton;

void TCustomDBGridX::MouseDown(TMouseButton button, ui::TShiftState shift, int x, int y) {
    parts_->mouse_->Down(button, shift, x, y);
}

void TCustomDBGridX::MouseMove(ui::TShiftState shift, int x, int y) {
    parts_->mouse_->Move(shift, x, y);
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

// ---- The keys a data set's record cursor takes first: its tree's ----------

void TCustomDBGridX::keyPressEvent(QKeyEvent* event) {
    if (!parts_->recordCursor_->NodeKey(event))
        TCustomGridX::keyPressEvent(event);
}

TDBGridXSelection& TCustomDBGridX::Selection() const {
    return *parts_->selection_;
}

} // namespace kx
