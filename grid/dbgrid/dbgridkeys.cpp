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
    Selection().SetToggling((shift & ssCtrl) || !(optionsX_ & dghClearSelection));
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
        const bool dialog = optionsX_ & dghDialogFind;
        if ((optionsX_ & dghIncSearch) && !(incSearch_->Active() && dialog)) {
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
    if (key == Qt::Key_Delete && !(shift & ssCtrl) && !(options_ & dgRowSelect))
        keyboard_->ClearCheckCell();
}

// Enter and Esc are the window's (its default and cancel buttons) unless
// the grid has a use for them at the moment.
bool TCustomDBGridX::WantSpecialKey(int key) {
    if (TCustomGridX::WantSpecialKey(key) || incSearch_->Active())
        return true;
    if (key == Qt::Key_Return)
        return optionsX_ & dghEnterAsTab;
    return dataLink_->Editing() || Selection().SelectionType() != gstNon ||
           Selection().GetRows().BookmarkCount() > 0 || GridState() != gsNormal ||
           mouse_->State().Tracking;
}

void TCustomDBGridX::KeyPress(QChar& key) {
    if ((optionsX_ & dghEnterAsTab) && key == QChar(13))
        key = QChar(9);
    if (!(options_ & dgAlwaysShowEditor) && key == QChar(13) && dataLink_->EditorChanged())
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
    if (ch == u' ' && (kind == cellCheckBox || kind == cellImages) && !(options_ & dgRowSelect)) {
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

// ---- The keyboard's view of the grid -----------------------------------------

// Grid column col becomes current, skipping hidden columns by step;
// extendRect carries a rectangle selection along.
void TCustomDBGridX::TInputLink::MoveToColumn(int col, int step, bool extendRect) {
    const bool rectangle = extendRect && !(grid_.options_ & dgRowSelect) &&
                           grid_.Selection().KindAllowed(gstRectangle);
    TGridDataLinkX& link = *grid_.dataLink_;
    db::TDataSet* dataSet = link.DataSet();
    TDBGridXSelection& selection = grid_.Selection();
    if (rectangle && dataSet && selection.SelectionType() != gstRectangle)
        selection.Rect().Select(grid_.CurrentDataColumn(), dataSet->Bookmark(), false);
    if (link.EditorChanged())
        link.UpdateRecord();
    const int firstCol = grid_.layouter_->IndicatorOffset();
    col = std::clamp(col, firstCol, grid_.ColCount() - 1);
    while (step != 0 && grid_.GetColWidths(col) < 1) {
        col += step;
        if (col < firstCol || col >= grid_.ColCount())
            return;
    }
    if (col != grid_.Col()) {
        TDBGridXInput& state = grid_.mouse_->State();
        if (!state.InColExit) {
            state.InColExit = true;
            const auto leaving = qScopeGuard([&state] { state.InColExit = false; });
            const int before = grid_.Col();
            if (grid_.OnColExit)
                grid_.OnColExit(&grid_);
            if (grid_.Col() != before)
                return;
        }
        if (!(grid_.options_ & dgAlwaysShowEditor))
            grid_.HideEditor();
        if (!(grid_.options_ & dgRowSelect)) {
            if (col < grid_.FixedCols())
                grid_.FocusCell(col, grid_.Row(), true, true);
            else
                grid_.SetCol(col);
        }
        const int dataCol = grid_.RawToDataColumn(col);
        const TDBGridColumnsX& columns = *grid_.columns_;
        const TColumnCellKind kind =
            dataCol < columns.Count() ? columns.GetColumn(dataCol)->ReadCellKind() : cellPlain;
        if (kind != cellCheckBox && kind != cellImages && (grid_.options_ & dgAlwaysShowEditor) &&
            !grid_.filterRow_->EditMode())
            grid_.ShowEditor();
        if (grid_.OnColEnter)
            grid_.OnColEnter(&grid_);
    }
    if (rectangle && dataSet)
        selection.Rect().Select(grid_.CurrentDataColumn(), dataSet->Bookmark(), true);
    if (grid_.incSearch_->Active())
        grid_.incSearch_->Stop();
}

bool TCustomDBGridX::TInputLink::BeginCellEdit() {
    return grid_.cellEditing_->BeginEdit();
}

void TCustomDBGridX::TInputLink::RunEditAction(TGridEditActionsX kind) {
    grid_.editActions_->RunByKey(kind);
}

bool TCustomDBGridX::TInputLink::DeleteSelectionByKey() {
    return grid_.editActions_->DeleteByKey();
}

bool TCustomDBGridX::TInputLink::PasteIntoIncSearch() {
    TDBGridIncSearch& search = *grid_.incSearch_;
    if (!search.Active())
        return false;
    search.AddText(QGuiApplication::clipboard()->text(), search.Interval(), ltdAll);
    return true;
}

} // namespace kx
