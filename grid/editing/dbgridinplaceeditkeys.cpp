// How the cell editor takes keys: moving between cells and rows, opening and
// closing its lists, its buttons' short cuts, and the keys it passes on to
// the grid.

#include "grid/editing/dbgridinplaceedit.h"

#include "grid/base/wrappedtext.h"
#include "grid/buttons/editbuttoncontrolx.h"
#include "grid/buttons/editbuttonx.h"
#include "grid/dbgrid/base/dbgridhelpers.h"
#include "grid/dbgrid/base/griddatalinkx.h"
#include "grid/dbgrid/celledit/dbgridcellediting.h"
#include "grid/dbgrid/columns/columndropdownboxx.h"
#include "grid/dbgrid/columns/columnx.h"
#include "grid/dbgrid/dbgriddataservice.h"
#include "grid/dbgrid/dbgridface.h"
#include "grid/dbgrid/input/dbgridincsearch.h"
#include "grid/dropdowns/dropdowndrag.h"
#include "grid/dropdowns/dropdownplacement.h"
#include "grid/dropdowns/extrarowx.h"
#include "grid/dropdowns/mrulistboxx.h"
#include "grid/dropdowns/popupcalculatorx.h"
#include "grid/dropdowns/popuplistboxx.h"
#include "grid/dropdowns/popupmonthcalendarx.h"
#include "grid/dropdowns/sizegripx.h"
#include "grid/lookup/popupdatagridx.h"
#include "grid/paint/cellbuttons.h"
#include "grid/paint/gridpictures.h"
#include "platform/db/datasets/datasource.h"
#include "platform/sys/numberformat.h"
#include "platform/ui/application.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QStyle>

#include <algorithm>
#include <cmath>
#include <utility>

namespace kx {

using namespace ui;

// The key goes first to the open dropdown list, then to the recent-texts list; a paste in an
// editable list cell is completed instead of inserted. Only a key none of these takes reaches the
// base editor. If one of them throws, the exception is handled here and the key goes no further.
void TDBGridInplaceEdit::keyPressEvent(QKeyEvent* event) {
    bool taken = false;
    try {
        taken = RouteListKey(event) || RouteMRUKey(event);
        if (!taken && event->matches(QKeySequence::Paste) && ListCell() && LinkEditable()) {
            PasteCompleted();
            taken = true;
        }
    } catch (...) {
        HandleCurrentException();
        return;
    }
    if (taken) {
        event->accept();
        return;
    }
    TInplaceEdit::keyPressEvent(event);
}

// Returns true when the key was used by the list. The calculator counts only in a drop-down cell
// whose active list it is; for the other list styles an assigned list is enough, open or not.
bool TDBGridInplaceEdit::RouteListKey(QKeyEvent* event) {
    const bool listStyle = editStyle_ == gesPickList || editStyle_ == gesLookup ||
                           editStyle_ == gesDate ||
                           (editStyle_ == gesDropDown && calculator_ && activeList_ == calculator_);
    if (!listStyle || !activeList_)
        return false;
    const int key = event->key();
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    const bool alt = mods & Qt::AltModifier;
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    // Enter accepts and Escape cancels an open list. The calculator is left out here because it
    // reads both keys itself further down.
    if ((enter || key == Qt::Key_Escape) && listVisible_ && activeList_ != calculator_ && !alt) {
        CloseList(enter);
        return true;
    }
    if (enter && mods == Qt::ControlModifier && !listVisible_) {
        OpenList();
        return true;
    }
    // Alt+Up and Alt+Down toggle the list; closing this way accepts the entry.
    if (alt && (key == Qt::Key_Up || key == Qt::Key_Down)) {
        if (listVisible_)
            CloseList(true);
        else
            OpenList();
        return true;
    }
    const QString typed = event->text();
    // With the list closed, a printable character opens it when the column's AutoDropDown is set.
    // The function still returns false, so the character is also typed and can start a completion.
    if (!listVisible_) {
        TColumnX* column = Column();
        if (!typed.isEmpty() && typed[0].unicode() >= 32 && column && column->AutoDropDown())
            OpenList();
        return false;
    }
    // The open calculator takes Enter as character 13 and Escape as a key press, and it takes
    // printable ASCII characters 32 to 126 as input. Any other key goes on to the editor.
    if (activeList_ == calculator_) {
        if (enter) {
            calculator_->ProcessKey(QChar(13));
            return true;
        }
        if (key == Qt::Key_Escape) {
            int code = key;
            calculator_->KeyDown(code, ShiftState(mods));
            return true;
        }
        if (!typed.isEmpty() && typed[0].unicode() >= 32 && typed[0].unicode() <= 126) {
            calculator_->ProcessKey(typed[0]);
            return true;
        }
        return false;
    }
    const bool noShift = !(mods & Qt::ShiftModifier);
    const bool ctrl = mods & Qt::ControlModifier;
    // These are the keys that move within a list: page and arrow keys without Shift, Ctrl+Home and
    // Ctrl+End, and in date cells Left and Right as well.
    const bool listKey = ((key == Qt::Key_PageUp || key == Qt::Key_PageDown || key == Qt::Key_Up ||
                           key == Qt::Key_Down) &&
                          noShift) ||
                         ((key == Qt::Key_Home || key == Qt::Key_End) && ctrl) ||
                         ((key == Qt::Key_Left || key == Qt::Key_Right) && editStyle_ == gesDate);
    if (!listKey)
        return false;
    if (activeList_ == calendar_) {
        const QDate date = calendar_->selectedDate();
        // Left and Right move one day, Up and Down a week, and PageUp and PageDown a month, so
        // Down from the 10th selects the 17th. Ctrl+Home and Ctrl+End give zero days and zero
        // months, so they are taken but leave the date as it is.
        const int days = key == Qt::Key_Left    ? -1
                         : key == Qt::Key_Right ? 1
                         : key == Qt::Key_Up    ? -7
                         : key == Qt::Key_Down  ? 7
                                                : 0;
        const int months = key == Qt::Key_PageUp ? -1 : key == Qt::Key_PageDown ? 1 : 0;
        calendar_->setSelectedDate(date.addDays(days).addMonths(months));
        return true;
    }
    if (activeList_ == lookupGrid_) {
        int code = key;
        lookupGrid_->KeyDown(code, ShiftState(mods));
    } else {
        // A copy of the key, without the keypad flag, is sent straight to the list, so the list
        // moves as if it had focus.
        QKeyEvent copy(event->type(), key, mods);
        QCoreApplication::sendEvent(activeList_, &copy);
    }
    // The editor shows the entry the key moved to, selected as a whole.
    ShowListText();
    return true;
}

// The lookup grid's text is always copied. The pick list's text is copied only when its current
// entry differs from the editor text, which avoids needless SetText calls.
void TDBGridInplaceEdit::ShowListText() {
    if (activeList_ == lookupGrid_) {
        SetText(lookupGrid_->DisplayText());
        selectAll();
    } else if (activeList_ == pickList_ && pickList_->currentItem() &&
               pickList_->currentItem()->text() != Text()) {
        SetText(pickList_->currentItem()->text());
        selectAll();
    }
}

bool TDBGridInplaceEdit::RouteMRUKey(QKeyEvent* event) {
    if (!MRUListShown())
        return false;
    const int key = event->key();
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    // Enter takes the chosen recent text and Escape drops the list. The navigation keys below move
    // in the list; any other key is typed, so the list keeps filtering.
    if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape) {
        CloseMRUList(key != Qt::Key_Escape);
        return true;
    }
    const bool navigation =
        ((key == Qt::Key_PageUp || key == Qt::Key_PageDown || key == Qt::Key_Up ||
          key == Qt::Key_Down) &&
         !(mods & Qt::AltModifier)) ||
        ((key == Qt::Key_Home || key == Qt::Key_End) && (mods & Qt::ControlModifier));
    if (!navigation)
        return false;
    QKeyEvent copy(event->type(), key, mods);
    QCoreApplication::sendEvent(mruListBox_, &copy);
    return true;
}

// The checks run in this order. Each one that uses the key sets it to 0 and returns, so the base
// editor sees only keys that none of them took.
void TDBGridInplaceEdit::KeyDown(int& key, TShiftState shift) {
    TCustomDBGridX* grid = Grid();
    TColumnX* column = Column();
    const bool noModifiers = (shift & (ssShift | ssCtrl | ssAlt)) == 0;
    discardPendingChar_ = false;
    // In ellipsis and drop-down cells, Ctrl+Enter clicks the edit button. The character the same
    // key produces is then dropped in KeyPress through discardPendingChar_.
    if ((editStyle_ == gesEllipsis || editStyle_ == gesDropDown) &&
        (key == Qt::Key_Return || key == Qt::Key_Enter) && (shift & ssCtrl)) {
        key = 0;
        discardPendingChar_ = true;
        grid->CellEditing().EditButtonClicked();
        return;
    }
    if (key == Qt::Key_Delete && noModifiers && ListCell() && column) {
        DeleteInListCell();
        key = 0;
        return;
    }
    // With OnNotInList a character is deleted. Without it, only the caret moves back, so the text
    // stays an entry of the list.
    if (key == Qt::Key_Backspace && ListCell() && column) {
        if (column->OnNotInList)
            BackspaceInListCell();
        else
            cursorBackward(false);
        key = 0;
        return;
    }
    if ((key == Qt::Key_Up || key == Qt::Key_Down) && wordWrap_ && WrappedLineKey(key, shift)) {
        key = 0;
        return;
    }
    // With EnterAsTab set, the grid gets Enter to move on to the next cell. This does not happen
    // while the recent-texts list is shown.
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && !MRUListShown() &&
        (grid->OptionsX() & dghEnterAsTab)) {
        grid->KeyDown(key, shift);
        key = 0;
        return;
    }
    if (key == Qt::Key_Apostrophe && (shift & ssCtrl)) {
        grid->KeyDown(key, shift);
        key = 0;
        return;
    }
    // Only Ctrl+F with no Shift or Alt counts. Incremental search gets the key unless a search is
    // already running and dialog find is also enabled. In that case the search stops and the find
    // dialog opens with the selected text and the column's field name.
    if (key == Qt::Key_F && (shift & (ssShift | ssCtrl | ssAlt)) == ssCtrl &&
        (grid->OptionsX() & (dghIncSearch | dghDialogFind))) {
        const bool incSearch = grid->OptionsX() & dghIncSearch;
        const bool dialog = grid->OptionsX() & dghDialogFind;
        if (incSearch && !(grid->IncSearch().Active() && dialog)) {
            grid->KeyDown(key, shift);
        } else {
            grid->IncSearch().Stop();
            if (TDBGridXDataService* service = GridDataService())
                service->OpenFindDialog(grid, selectedText(),
                                        column ? column->FieldName() : QString(), false);
        }
        key = 0;
        return;
    }
    // The special row's short cut sets the pending key to the row's value and the text to the part
    // before the first ';' of its cells text. The key is taken even when the cell cannot be
    // edited.
    if (editStyle_ == gesLookup && column && column->DropDownSpecRow()->Visible() &&
        ui::KeyCombination(key, shift) == column->DropDownSpecRow()->ShortCut()) {
        key = 0;
        if (column->CellEditable(true)) {
            const TSpecRowX* specialRow = column->DropDownSpecRow();
            SetPendingKey(specialRow->Value());
            SetPendingText(specialRow->CellsText().section(u';', 0, 0));
            selectAll();
        }
        return;
    }
    // buttons_[0] is the default button, so the column's button i is buttons_[i + 1]. A short cut
    // of 0 is unset and never matches. The button is pressed and then clicked, as a mouse would do
    // it.
    if (column) {
        const TEditButtonsX* extras = column->EditButtons();
        for (int i = 0; i < extras->Count(); ++i) {
            const QKeyCombination shortCut = extras->ButtonAt(i)->ShortCut();
            if (shortCut.toCombined() != 0 && ui::KeyCombination(key, shift) == shortCut) {
                key = 0;
                bool repeat = false;
                bool handled = false;
                ButtonPressed(buttons_[i + 1], true, repeat, handled);
                ButtonClicked(buttons_[i + 1]);
                return;
            }
        }
    }
    TInplaceEdit::KeyDown(key, shift);
}

// Up and Down move between the wrapped lines; with the editor always shown
// they leave for the grid from the first line up, the last line down, or
// when the whole text is selected.
bool TDBGridInplaceEdit::WrappedLineKey(int key, TShiftState shift) {
    const bool down = key == Qt::Key_Down;
    const QRect area = TextRect().ToQRect();
    const bool wholeText = !text().isEmpty() && selectedText() == text();
    const bool edge =
        down ? WrappedCaretOnLastLine(*this, area) : WrappedCaretOnFirstLine(*this, area);
    // Returning false lets the key go to the grid, which moves to another row.
    if ((Grid()->Options() & dgAlwaysShowEditor) && (wholeText || edge))
        return false;
    MoveWrappedCaret(*this, area, down, shift & ssShift);
    return true;
}

// When the whole text is selected, the cell is cleared: a lookup cell clears its key and text only
// if its key fields can be modified, and a key-list cell clears its text. The key is taken even
// when nothing changes. A partial delete happens only with OnNotInList.
bool TDBGridInplaceEdit::DeleteInListCell() {
    TColumnX* column = Column();
    TCustomDBGridX* grid = Grid();
    if (!column->CellEditable(false))
        return false;
    int start = 0;
    int end = 0;
    GetSel(start, end);
    const bool wholeText = start == 0 && end == int(Text().size());
    if (wholeText && column->CellEditable(true)) {
        if (editStyle_ == gesLookup) {
            if (KeyFieldsModifiable(column->Field())) {
                SetPendingKey(QVariant());
                SetPendingText(QString());
            }
        } else if (KeyListColumn()) {
            SetPendingText(QString());
        }
        return true;
    }
    if (!column->OnNotInList)
        return false;
    // With no selection, the character after the caret is deleted, clamped at the end. In "abcd"
    // with the caret at 3, "d" goes; with the caret at 4, nothing does.
    if (start == end)
        end = std::min(start + 1, int(Text().size()));
    QString text = Text();
    text.remove(start, end - start);
    SetText(text);
    setCursorPosition(start);
    StorePendingText();
    // The pick list follows the grid's new edit text. indexOf gives -1 when the text is not in the
    // list, which clears the current row.
    if (pickList_ && editStyle_ != gesLookup)
        pickList_->setCurrentRow(int(column->PickList().indexOf(grid->EditText())));
    return true;
}

void TDBGridInplaceEdit::BackspaceInListCell() {
    TColumnX* column = Column();
    if (!column->CellEditable(true))
        return;
    int start = 0;
    int end = 0;
    GetSel(start, end);
    // Deletes from one character before the selection start up to its end. In "abcd" with "cd"
    // selected (2 to 4), the removal starts at 1 and leaves "a".
    const int from = std::max(0, start - 1);
    QString text = Text();
    text.remove(from, end - from);
    SetText(text);
    setCursorPosition(from);
    StorePendingText();
}

void TDBGridInplaceEdit::KeyPress(QChar& key) {
    // Reads and clears the flag in one step, so only the single character after the button's
    // Ctrl+Enter is dropped.
    if (std::exchange(discardPendingChar_, false)) {
        key = QChar();
        return;
    }
    if (!key.isNull() && FilterTypedText(key)) {
        key = QChar();
        return;
    }
    // Character 10 is what Ctrl+Enter types.
    if (key == QChar(10)) {
        // Ctrl+Enter breaks the line of a wrapped text; elsewhere it types
        // nothing.
        if (wordWrap_ && EditCanModify() && !isReadOnly()) {
            insert(QStringLiteral("\n"));
            TextEdited();
        }
        key = QChar();
        return;
    }
    const bool wasEmpty = Text().isEmpty();
    // wasEmpty is read before the base editor handles the key. A Backspace on empty, modified text
    // shows the recent list, and since every item begins with the empty text, the list shows all
    // of them. This does not happen while the default button looks pressed.
    if (key == QChar(8) && wasEmpty && mruList_.Active() && isModified() &&
        !(buttons_.size() && buttons_.front()->PressedLook())) {
        TInplaceEdit::KeyPress(key);
        ShowMRUList();
        return;
    }
    TInplaceEdit::KeyPress(key);
}

void TDBGridInplaceEdit::KeyUp(int& key, TShiftState shift) {
    // Releasing Ctrl is passed to the open lookup grid as a key press.
    if (editStyle_ == gesLookup && listVisible_ && key == Qt::Key_Control) {
        int code = key;
        lookupGrid_->KeyDown(code, shift);
    }
    TInplaceEdit::KeyUp(key, shift);
}

} // namespace kx
