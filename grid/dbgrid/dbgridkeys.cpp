// The grid's side of its keyboard: the keys the grid hears as a widget, the
// incremental search's and the filter row's share of them, column moves and
// clearing the selection; the record moves and edits are the keyboard's
// (input/dbgridkeyboard.h), which reaches the grid through the input link.

#include "grid/dbgrid/inputlink.h"

#include "grid/base/inplaceedit.h"
#include "grid/data/memtablex.h"
#include "grid/dbgrid/base/griddatalinkx.h"
#include "grid/dbgrid/celledit/dbgridcellediting.h"
#include "grid/dbgrid/dbgriddataservice.h"
#include "grid/dbgrid/filterrow/dbgridfilterrow.h"
#include "grid/dbgrid/input/dbgrideditactions.h"
#include "grid/dbgrid/input/dbgridincsearch.h"
#include "grid/dbgrid/input/dbgridkeyboard.h"
#include "grid/dbgrid/input/dbgridmouse.h"
#include "platform/db/datasets/dataset.h"
#include "platform/db/datasets/field.h"
#include "platform/ui/messagedialog.h"

#include <QClipboard>
#include <QGuiApplication>

#include <QScopeGuard>

#include <algorithm>

namespace kx {

using ui::ssAlt;
using ui::ssCtrl;
using ui::ssShift;

namespace {

// Ctrl with the quote key copies a value from the record above.
constexpr int kCopyFromPreviousRecordKey = Qt::Key_Apostrophe;

} // namespace

void TCustomDBGridX::KeyDown(int& key, ui::TShiftState shift) {
    Selection().SetToggling((shift & ssCtrl) || !(state_->OptionsX() & dghClearSelection));
    ui::TCustomControl::KeyDown(key, shift);
    if (LeaveByCtrlTab(key, shift))
        return;
    if (key == 0 || !dataLink_->Active() || !CanGridAcceptKey(key, shift))
        return;
    const ui::TShiftState modifiers = shift & (ssCtrl | ssShift | ssAlt);
    if (modifiers == ssCtrl && key == kCopyFromPreviousRecordKey) {
        keyboard_->CopyFromPreviousRecord();
        return;
    }
    if (modifiers == ssCtrl && key == Qt::Key_F) {
        const bool dialog = state_->OptionsX() & dghDialogFind;
        if ((state_->OptionsX() & dghIncSearch) && !(incSearch_->Active() && dialog)) {
            if (!incSearch_->Active())
                incSearch_->AddText(QString(), -1, ltdAll);
        } else if (dialog) {
            incSearch_->Stop();
            if (TDBGridXDataService* service = GridDataService())
                service->OpenFindDialog(this, QString(), QString(), false);
            return;
        }
    }
    if (incSearch_->Active() && incSearch_->KeyDown(key, modifiers))
        return;
    if (key == Qt::Key_Up && (modifiers == 0 || modifiers == ssCtrl) && STFilter()->Visible() &&
        (dataLink_->DataSet()->RecNo() <= 1 || modifiers == ssCtrl)) {
        FilterRow().Enter();
        return;
    }
    if (shift & ssCtrl)
        keyboard_->CtrlKeyDown(key, shift);
    else
        keyboard_->PlainKeyDown(key, shift);
    if (key == Qt::Key_Delete && !(shift & ssCtrl) && !(state_->Options() & dgRowSelect))
        keyboard_->ClearCheckCell();
}

// Enter and Esc are the window's (its default and cancel buttons) unless
// the grid has a use for them at the moment.
bool TCustomDBGridX::WantSpecialKey(int key) {
    if (TCustomGridX::WantSpecialKey(key) || incSearch_->Active())
        return true;
    if (key == Qt::Key_Return)
        return state_->OptionsX() & dghEnterAsTab;
    return dataLink_->Editing() || Selection().SelectionType() != gstNon ||
           Selection().GetRows().BookmarkCount() > 0 || GridState() != gsNormal ||
           mouse_->State().Tracking;
}

void TCustomDBGridX::KeyPress(QChar& key) {
    if ((state_->OptionsX() & dghEnterAsTab) && key == QChar(13))
        key = QChar(9);
    if (!(state_->Options() & dgAlwaysShowEditor) && key == QChar(13) && dataLink_->EditorChanged())
        dataLink_->UpdateRecord();
    TCustomGridX::KeyPress(key);
    if (key.unicode() > 31 && incSearch_->Takes(key)) {
        incSearch_->Type(key);
        key = QChar();
    }
}

// A space steps a check box; a character the search takes never opens the
// editor.
void TCustomDBGridX::CharTyped(QChar ch) {
    const int dataCol = CurrentDataColumn();
    TColumnX* column =
        dataCol >= 0 && dataCol < columns_->Count() ? columns_->GetColumn(dataCol) : nullptr;
    const TColumnCellKind kind = column ? column->ReadCellKind() : cellPlain;
    if (ch == u' ' && (kind == cellCheckBox || kind == cellImages) &&
        !(state_->Options() & dgRowSelect)) {
        KeyPress(ch);
        if (ch == u' ')
            column->StepCellValue((QGuiApplication::keyboardModifiers() & Qt::ShiftModifier) ? -1
                                                                                             : 1);
        return;
    }
    if (incSearch_->Takes(ch)) {
        KeyPress(ch);
        return;
    }
    TCustomGridX::CharTyped(ch);
}

} // namespace kx
