// The cell editor's lists: the pick list, the lookup list and the lookup
// grid, the calendar and the calculator it drops down, the completion of a
// typed text from the lists, and the list of recent texts.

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
#include "platform/sys/amountreader.h"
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

// ---- Lists -----------------------------------------------------------------

void TDBGridInplaceEdit::OpenList() {
    // Nothing happens when the list is already open or the style has none. OpenLookupGrid clears
    // activeList_ when the column has no field or no lookup data set, which is why activeList_ is
    // checked again after the Open call.
    if (listVisible_ || !activeList_)
        return;
    if (activeList_ == lookupGrid_)
        OpenLookupGrid();
    else if (activeList_ == pickList_)
        OpenPickList();
    else if (activeList_ == calendar_)
        OpenCalendar();
    else if (activeList_ == calculator_)
        OpenCalculator();
    if (!activeList_)
        return;
    // The recent-texts list is closed so that only one dropdown is open at a time.
    CloseMRUList(false);
    const TCustomDBGridX* grid = Grid();
    const bool rightToLeft = grid && grid->layoutDirection() == Qt::RightToLeft;
    // The list is placed at the cell's left edge, or at its right edge in a right-to-left grid.
    activeList_->move(PlaceDropDownWindow(this, activeList_, rightToLeft ? ddaRight : ddaLeft));
    activeList_->show();
    const bool sizing = Column() && Column()->DropDownSizing();
    if (activeList_ == lookupGrid_) {
        lookupGrid_->SizeGrip()->setVisible(sizing);
        lookupGrid_->SetRowCount(lookupGrid_->ListRowCount());
    } else if (activeList_ == pickList_) {
        pickList_->SizeGrip()->setVisible(sizing);
    }
    // Only the user's own sizing counts from here on.
    if (pickList_)
        pickList_->SizeChanged = false;
    if (lookupGrid_)
        lookupGrid_->Sized = false;
    listVisible_ = true;
    update();
    // Focus stays in the editor, so list keys keep coming through RouteListKey.
    setFocus(Qt::OtherFocusReason);
    SetPressedLook(true);
}

void TDBGridInplaceEdit::OpenLookupGrid() {
    TColumnX* column = Column();
    const db::TField* field = column ? column->Field() : nullptr;
    db::TDataSet* list = column ? column->LookupListDataSet() : nullptr;
    if (!field || !list) {
        activeList_ = nullptr;
        return;
    }
    lookupGrid_->setFont(font());
    lookupGrid_->AssignSpecRow(*column->DropDownSpecRow());
    lookupSource_->SetDataSet(list);
    lookupGrid_->SetListSource(lookupSource_);
    lookupGrid_->SetKeyFieldName(field->LookupKeyFields());
    lookupGrid_->SetListFieldName(column->LookupDisplayFields().isEmpty()
                                      ? field->LookupResultField()
                                      : column->LookupDisplayFields());
    lookupGrid_->SetShowTitles(column->DropDownShowTitles());
    lookupGrid_->SetUseMultiTitle(column->DropDownBox()->UseMultiTitle);
    const int records = list->RecordCount();
    // The list takes as many rows as there are records when that is between 1 and DropDownRows -
    // 1, and DropDownRows otherwise. With 3 records and DropDownRows 7 it gets 3 rows; with 0
    // records it gets 7.
    const int rows =
        records >= 1 && records < column->DropDownRows() ? records : column->DropDownRows();
    lookupGrid_->SetRowCount(rows);
    // Unless the column gives the list a width, the list is as wide as its
    // longest texts need (never narrower than the cell), so that no name is
    // cut and no horizontal bar is needed.
    const int columnsWidth = lookupGrid_->FitColumnsToText();
    int listWidth = column->DropDownWidth();
    if (listWidth <= 0)
        listWidth = columnsWidth + 2 * lookupGrid_->frameWidth() +
                    (records > rows ? lookupGrid_->ScrollBarThickness() : 0);
    lookupGrid_->resize(std::max(listWidth, width()), lookupGrid_->height());
    // The pending key is preselected, so the list opens on the cell's current value.
    lookupGrid_->SetKeyValue(Grid()->CellEditing().PendingKey());
    lookupColumnsMoved_ = false;
    lookupGrid_->SetAutoFitWidths(column->DropDownBox()->AutoFitColWidths);
    lookupGrid_->Sized = false;
}

void TDBGridInplaceEdit::OpenPickList() {
    const TColumnX* column = Column();
    const QStringList picks = column->PickList();
    const QStringList keys = column->KeyList();
    // With a key list, only as many picks are shown as there are keys, since each shown row needs
    // a key at the same index. With 5 picks and 3 keys, 3 are shown.
    pickItems_ = keys.isEmpty() ? picks : picks.mid(0, std::min(keys.size(), picks.size()));
    pickList_->setFont(font());
    pickList_->clear();
    pickList_->addItems(pickItems_);
    pickList_->SetRowCount(DropDownListRows(int(pickItems_.size()), column->DropDownRows()));
    const db::TField* field = column->Field();
    // A null field selects no row; otherwise the row is that of the editor text, or -1 when the
    // text is not in the list.
    const int selected = !field || field->IsNull() ? -1 : int(pickItems_.indexOf(Text()));
    pickList_->setCurrentRow(selected);
    int widest = pickList_->viewport()->width();
    for (const QString& item : pickItems_)
        widest = std::max(widest, pickList_->fontMetrics().horizontalAdvance(item));
    // The width is the widest item plus 4 and two borders, at least the viewport width, and never
    // narrower than the editor.
    pickList_->resize(std::max(width(), widest + 4 + 2 * pickList_->BorderWidth()),
                      pickList_->height());
    pickList_->SizeChanged = false;
}

void TDBGridInplaceEdit::OpenCalendar() {
    calendar_->setFont(font());
    const db::TField* field = Column() ? Column()->Field() : nullptr;
    const QDate fieldDate =
        field && !field->IsNull() ? field->AsDateTime().date() : QDate::currentDate();
    const QString text = Text().trimmed();
    // An empty text gives today. A text that still equals the field's edit text gives the field's
    // date (today when the field is null). Any other text is read as an ISO date, then in the
    // locale's short format, and if neither reads, the field's date is used.
    QDate date;
    if (text.isEmpty())
        date = QDate::currentDate();
    else if (field && text == field->EditText().trimmed())
        date = fieldDate;
    else
        date = QDate::fromString(text, Qt::ISODate);
    if (!date.isValid())
        date = QLocale().toDate(text, QLocale::ShortFormat);
    calendar_->setSelectedDate(date.isValid() ? date : fieldDate);
    calendar_->resize(calendar_->MinimumCalendarSize());
}

void TDBGridInplaceEdit::OpenCalculator() {
    // Read by the amount reader's rules: "1,234.50" is a number, and a text
    // that is none starts the calculator at 0.
    calculator_->SetValue(sys::AmountTextToFloat(Text()));
    calculator_->SetFlat(Grid()->Flat());
    deselect();
}

void TDBGridInplaceEdit::CloseList(bool accept) {
    // Focus is taken back from the list even when the list is not shown, so a closed list keeps no
    // focus.
    if (activeList_ && QApplication::focusWidget() && ListOwns(QApplication::focusWidget()))
        setFocus(Qt::OtherFocusReason);
    if (!listVisible_ || closing_)
        return;
    SetPressedLook(false);
    // Storing a user-sized list's size in the column relays the grid out,
    // which takes the editor text as the cell's; the text to put back is
    // the one from before.
    const QString pendingText = Grid()->EditText();
    // closing_ stops a nested CloseList while the list is being read and hidden.
    closing_ = true;
    chosenValue_ = QVariant();
    QWidget* list = activeList_;
    TColumnX* column = Column();
    if (list == lookupGrid_) {
        chosenValue_ = lookupGrid_->KeyValue();
        if (lookupGrid_->Sized && column) {
            column->SetDropDownRows(lookupGrid_->ListRowCount());
            column->SetDropDownWidth(lookupGrid_->width());
        }
        if (lookupColumnsMoved_ && column)
            column->DropDownSpecRow()->SetCellsText(lookupGrid_->SpecRow()->CellsText());
    } else if (list == pickList_) {
        const int row = pickList_->currentRow();
        if (row >= 0) {
            const QStringList keys = column->KeyList();
            // The key at the chosen row is used when the key list has that row; otherwise the pick
            // text is used.
            chosenValue_ = !keys.isEmpty() && row < keys.size() ? keys[row] : pickItems_[row];
        }
        if (pickList_->SizeChanged && pickList_->ItemHeight() > 0) {
            // The rows come from the viewport height divided by the item height, so 200 / 20 keeps
            // 10 rows. The check that ItemHeight is above 0 keeps this from dividing by zero.
            column->SetDropDownRows(pickList_->viewport()->height() / pickList_->ItemHeight());
            column->SetDropDownWidth(pickList_->width());
        }
    }
    list->hide();
    listVisible_ = false;
    closing_ = false;
    update();
    try {
        // Cancelling a lookup or pick list puts back the text from before. A calendar or
        // calculator changes nothing on cancel.
        if (!accept) {
            if (list == lookupGrid_ || list == pickList_)
                SetPendingText(pendingText);
        } else if (list == lookupGrid_) {
            AcceptLookup();
        } else if (list == calendar_) {
            AcceptCalendar();
        } else if (list == calculator_) {
            AcceptCalculator();
        } else if (list == pickList_) {
            AcceptPickList();
        }
    } catch (...) {
        // The lookup grid is detached from its data set as on the normal path, and the exception
        // is rethrown.
        if (lookupGrid_) {
            lookupGrid_->SetAutoFitWidths(false);
            lookupGrid_->SetListSource(nullptr);
        }
        lookupSource_->SetDataSet(nullptr);
        throw;
    }
    if (list == lookupGrid_) {
        lookupGrid_->SetAutoFitWidths(false);
        lookupGrid_->SetListSource(nullptr);
        lookupSource_->SetDataSet(nullptr);
    }
}

// Nothing is written when the key fields, the grid or the cell cannot be modified. If storing the
// key or text fails, the editor shows the field's text followed by a space, and the exception is
// rethrown.
void TDBGridInplaceEdit::AcceptLookup() {
    TColumnX* column = Column();
    const db::TField* field = column ? column->Field() : nullptr;
    if (!field || !KeyFieldsModifiable(field) || !Grid()->CellEditing().CanModify() ||
        !column->CellEditable(true))
        return;
    const QString text = lookupGrid_->DisplayText();
    try {
        SetPendingKey(chosenValue_);
        SetPendingText(text);
    } catch (...) {
        SetText(field->EditText() + u' ');
        throw;
    }
    selectAll();
}

void TDBGridInplaceEdit::AcceptCalendar() {
    TColumnX* column = Column();
    if (!column || !Grid()->CellEditing().CanModify() || !column->CellEditable(true))
        return;
    const QDate date = calendar_->selectedDate();
    const QString text = QLocale().toString(date, QLocale::ShortFormat);
    // The date is written straight to the column, as locale short text and a QDateTime at
    // midnight. The editor then reloads the grid's start text for the current column.
    column->WriteCellValue(text, QDateTime(date, QTime()), false);
    SetText(Grid()->CellEditing().StartText(Grid()->Col()));
    selectAll();
}

void TDBGridInplaceEdit::AcceptCalculator() {
    TColumnX* column = Column();
    if (!column || !Grid()->CellEditing().CanModify() || !column->CellEditable(true))
        return;
    const QVariant value = calculator_->GetValue();
    bool number = false;
    const double amount = value.toDouble(&number);
    // An invalid value or one that does not convert to a double leaves the cell unchanged.
    if (!value.isValid() || !number)
        return;
    SetPendingText(sys::FloatToStr(amount));
    selectAll();
}

void TDBGridInplaceEdit::AcceptPickList() {
    TColumnX* column = Column();
    if (!chosenValue_.isValid() || !column || !Grid()->CellEditing().CanModify())
        return;
    const int row = pickList_->currentRow();
    const bool keyList = !column->KeyList().isEmpty();
    // With a key list, chosenValue_ holds the key, so the shown text is the pick at that row.
    // Without one, the chosen value is the pick text itself.
    SetPendingText(keyList && row >= 0 ? pickItems_[row] : chosenValue_.toString());
    selectAll();
    UpdateImageIndex();
}

// A release in the pick list, after a click or a drag begun on the button,
// picks the entry under the pointer; a release outside it closes it.
bool TDBGridInplaceEdit::eventFilter(QObject* watched, QEvent* event) {
    // A left-button release in the pick list closes it. It accepts when the release is inside the
    // list, taking the entry under the pointer if there is one. Returning true keeps the list from
    // handling the release itself.
    if (pickList_ && watched == pickList_->viewport() &&
        event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
        const bool inside = pickList_->viewport()->rect().contains(at);
        if (inside && pickList_->indexAt(at).isValid())
            pickList_->setCurrentIndex(pickList_->indexAt(at));
        try {
            CloseList(inside);
        } catch (...) {
            HandleCurrentException();
        }
        return true;
    }
    return TInplaceEdit::eventFilter(watched, event);
}

bool TDBGridInplaceEdit::ListOwns(QWidget* widget) const {
    // Counts the list itself and any of its children, such as its size grip.
    return activeList_ && (widget == activeList_ || activeList_->isAncestorOf(widget));
}

// ---- Completion -----------------------------------------------------------

bool TDBGridInplaceEdit::FilterTypedText(QChar key) {
    // Control characters, Backspace included, are never completed. Only list cells and pick-list
    // cells complete.
    if (key.unicode() < 32 && key != QChar(8))
        return false;
    if (key == QChar(8))
        return false;
    if (!ListCell() && editStyle_ != gesPickList)
        return false;
    int start = 0;
    int end = 0;
    GetSel(start, end);
    // The typed text is the text before the selection start plus the new character. This replaces
    // a selected completed tail: with "Berlin" and "rlin" selected, typing "a" gives "Bea".
    const QString typed = Text().left(start) + key;
    return CompleteText(typed, false);
}

// Returns whether the input was used. When the cell cannot be modified, a paste still returns true
// so it is swallowed, while a typed character returns false and is typed normally.
bool TDBGridInplaceEdit::CompleteText(const QString& typed, bool paste) {
    if (editStyle_ == gesLookup) {
        const TColumnX* column = Column();
        if (!Grid()->CellEditing().CanModify() || !column->CellEditable(false) ||
            !column->LookupListDataSet())
            return paste;
        return CompleteLookup(typed);
    }
    if (!Grid()->CellEditing().CanModify())
        return paste;
    return CompleteKeyList(typed) || paste;
}

bool TDBGridInplaceEdit::CompleteLookup(const QString& typed) {
    TColumnX* column = Column();
    const db::TField* field = column->Field();
    db::TDataSet* list = column->LookupListDataSet();
    // Searches for a partial, case-insensitive match in the lookup result field. On a match, the
    // key is taken from the list's key fields, and the text beyond what was typed is selected.
    // Typing "ber" that matches "Berlin" selects "lin" (start 3, length 3).
    if (list->Locate(field->LookupResultField(), typed, db::loCaseInsensitive | db::loPartialKey)) {
        if (!column->CellEditable(true))
            return true;
        const QString text = list->FieldByName(field->LookupResultField())->EditText();
        SetPendingKey(KeyFieldValues(list->GetFieldList(field->LookupKeyFields())));
        SetPendingText(text);
        setSelection(int(typed.size()), int(text.size() - typed.size()));
        return true;
    }
    // Without OnNotInList an unmatched character is swallowed, so only texts from the list can be
    // entered. With it, the key is cleared and the typed text is kept.
    if (!column->OnNotInList)
        return true;
    if (!column->CellEditable(true))
        return true;
    SetPendingKey(QVariant());
    SetPendingText(typed);
    setCursorPosition(int(typed.size()));
    return true;
}

bool TDBGridInplaceEdit::CompleteKeyList(const QString& typed) {
    TColumnX* column = Column();
    // A match sets the text and selection from the completion, and the pick list's row follows it.
    // A plain pick-list column returns false on no match, so the character is typed. A key-list
    // column swallows the character unless OnNotInList lets the typed text stand with no row
    // selected.
    const TCompletion completion = CompleteFromList(column->PickList(), typed);
    if (completion.Found) {
        if (!column->CellEditable(true))
            return true;
        SetPendingText(completion.Text);
        setSelection(completion.SelStart, completion.SelLength);
        if (pickList_)
            pickList_->setCurrentRow(completion.Index);
        return true;
    }
    if (!KeyListColumn())
        return false;
    if (column->OnNotInList && column->CellEditable(true)) {
        SetPendingText(typed);
        setCursorPosition(int(typed.size()));
        if (pickList_)
            pickList_->setCurrentRow(-1);
    }
    return true;
}

void TDBGridInplaceEdit::PasteCompleted() {
    // The clipboard text replaces the selection, and the result is completed as if typed. An empty
    // clipboard does nothing, but keyPressEvent still counts the paste as taken.
    const QString clip = QApplication::clipboard()->text();
    if (clip.isEmpty())
        return;
    int start = 0;
    int end = 0;
    GetSel(start, end);
    const QString typed = Text().left(start) + clip + Text().mid(end);
    CompleteText(typed, true);
}

// ---- MRU list --------------------------------------------------------------

void TDBGridInplaceEdit::TextEdited() {
    // The recent-texts list closes when the text becomes empty. It opens or refilters for
    // modified, non-empty text, unless the default button looks pressed.
    UpdateImageIndex();
    if (MRUListShown() && Text().isEmpty()) {
        CloseMRUList(false);
        return;
    }
    if (mruList_.Active() && isModified() && !Text().isEmpty() &&
        !(buttons_.size() && buttons_.front()->PressedLook()))
        ShowMRUList();
}

bool TDBGridInplaceEdit::MRUItemMatches(const QString& item) const {
    // An item matches when it begins with the editor text, case-sensitive or not as the list is
    // set. OnItemFilter can then reject it.
    const Qt::CaseSensitivity cs =
        mruList_.CaseSensitive() ? Qt::CaseSensitive : Qt::CaseInsensitive;
    if (!item.startsWith(Text(), cs))
        return false;
    bool accept = true;
    if (mruList_.OnItemFilter)
        mruList_.OnItemFilter(&mruList_, item, accept);
    return accept;
}

void TDBGridInplaceEdit::MRUListResized() {
    if (!mruListBox_ || !mruColumn_)
        return;
    // The rows and width are stored in the column's recent-list settings, so the next ShowMRUList
    // opens the list at that size.
    mruColumn_->MRUList()->SetRows(mruListBox_->RowsFit());
    mruColumn_->MRUList()->SetWidth(mruListBox_->width());
    mruList_.SetRows(mruListBox_->RowsFit());
}

bool TDBGridInplaceEdit::MRUListShown() const {
    return mruListBox_ && mruListBox_->isVisible();
}

void TDBGridInplaceEdit::ShowMRUList() {
    QStringList items;
    for (const QString& item : mruList_.Items()) {
        if (MRUItemMatches(item))
            items.append(item);
    }
    // No matching item closes the list rather than showing it empty.
    if (items.isEmpty()) {
        CloseMRUList(false);
        return;
    }
    // The list box is created once and reused. A click on an item accepts it, and resizing by its
    // grip stores the new size.
    if (!mruListBox_) {
        mruListBox_ = new TMRUListboxX(this);
        mruListBox_->setSortingEnabled(true);
        mruListBox_->hide();
        connect(mruListBox_, &QListWidget::itemClicked, this,
                Guard([this] { CloseMRUList(true); }));
        mruListBox_->SizeGrip()->OnParentResized = [this](TSizeGripX*) { MRUListResized(); };
    }
    mruListBox_->setFont(font());
    mruListBox_->clear();
    mruListBox_->addItems(items);
    mruListBox_->ItemsChanged();
    // The rows are the smaller of the item count and the list's Rows setting. The width is the
    // column's stored width when that is wider than the editor.
    mruListBox_->SetRowCount(std::min(int(items.size()), mruList_.Rows()));
    const int storedWidth = mruColumn_ ? mruColumn_->MRUList()->Width() : 0;
    mruListBox_->resize(storedWidth > width() ? storedWidth : width(), mruListBox_->height());
    mruListBox_->SizeGrip()->setVisible(true);
    mruListBox_->move(PlaceDropDownWindow(this, mruListBox_, ddaLeft));
    mruListBox_->show();
}

void TDBGridInplaceEdit::CloseMRUList(bool accept) {
    if (!MRUListShown())
        return;
    const QListWidgetItem* item = mruListBox_->currentItem();
    const QString chosen = item ? item->text() : QString();
    // The list is always hidden. The chosen text is written only on accept, when it is not empty
    // and the cell can be edited.
    mruListBox_->hide();
    if (!accept || chosen.isEmpty() || isReadOnly() || !Column() || !Column()->CellEditable(true))
        return;
    SetPendingText(chosen);
    if (hasFocus())
        QLineEdit::selectAll();
}

} // namespace kx
