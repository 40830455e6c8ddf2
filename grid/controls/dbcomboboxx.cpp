/*
 * Implements a data-aware combo box on top of the data edit, with two modes chosen by whether
 * KeyItems is empty. In text mode the edit text is the value, and itemIndex_ follows it through
 * case-insensitive lookup in Items. In key mode the window is read-only, keyValue_ holds the
 * value, and KeyItems[i] is stored while Items[i] is shown; typing, pasting and Backspace search
 * Items instead of editing. itemCount_ caps both lists to their common length, and each path that
 * moves itemIndex_ updates the image index and the open list's current row. The popup list is
 * created on first drop-down, sized and placed from dropDownBox_, and the user's resizing is kept.
 */
#include "grid/controls/dbcomboboxx.h"

#include "grid/dropdowns/dropdowndrag.h"
#include "grid/dropdowns/dropdownplacement.h"
#include "grid/dropdowns/sizegripx.h"
#include "grid/paint/gridpictures.h"
#include "platform/db/datasets/dataset.h"
#include "platform/db/datasets/variants.h"
#include "platform/ui/application.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>

namespace kx {
namespace {

// Invalid and Null values both give an empty text.
QString ValueText(const QVariant& value) {
    if (!value.isValid() || db::VarIsNull(value))
        return QString();
    return value.toString();
}

// Both sides are case-folded before the locale-aware comparison, so "FEMALE" matches "female".
bool SameTextIgnoringCase(const QString& a, const QString& b) {
    return QString::localeAwareCompare(a.toCaseFolded(), b.toCaseFolded()) == 0;
}

// Looks only at the first count entries, so items beyond itemCount_ are never found; the first
// match wins and -1 means none.
int IndexIgnoringCase(const QStringList& list, const QString& text, int count) {
    for (int i = 0; i < count && i < list.size(); ++i)
        if (SameTextIgnoringCase(list.at(i), text))
            return i;
    return -1;
}

} // namespace

// A box width of -1 fits the widest item plus 5 pixels, plus the image and 4 more when there are
// images; other values below 1 take the combo's width. The result is never narrower than the
// combo: -1 with items 80, images 16 and combo 100 gives 105; 0 gives 100; 60 gives 100.
int ComboDropDownWidth(int boxWidth, int widestItemWidth, int imageWidth, int comboWidth) {
    int width = boxWidth;
    if (boxWidth == -1)
        width = widestItemWidth + 5 + (imageWidth > 0 ? imageWidth + 4 : 0);
    else if (boxWidth < 1)
        width = comboWidth;
    return std::max(width, comboWidth);
}

// The row count is capped by the number of items but is at least 1: 8 rows with 3 items gives 3,
// and with no items gives 1.
int ComboDropDownRows(int boxRows, int itemCount) {
    return std::max(std::min(boxRows, itemCount), 1);
}

TCustomDBComboBoxX::TCustomDBComboBoxX(QWidget* parent) : TCustomDBEditX(parent) {
    // The key starts as Null, so a key-mode box with nothing chosen holds Null rather than an
    // empty text.
    keyValue_ = db::NullVariant();
    EditButton();
    LayoutEditButtons();
    // Text the user edits re-finds the matching item in text mode; in key mode the window is
    // read-only, so edits are ignored.
    connect(this, &QLineEdit::textEdited, this, ui::Guard([this] {
                if (!keyMode_)
                    itemIndex_ = IndexIgnoringCase(items_, Text(), itemCount_);
            }));
}

TCustomDBComboBoxX::~TCustomDBComboBoxX() = default;

std::unique_ptr<TEditButtonX> TCustomDBComboBoxX::CreateEditButton() const {
    return std::make_unique<TVisibleEditButtonX>(const_cast<TCustomDBComboBoxX*>(this));
}

// ---- Items and keys.

void TCustomDBComboBoxX::SetItems(const QStringList& items) {
    items_ = items;
    ItemsChanged();
}

// A changed key list can switch the mode or the mapping, so the field's value is shown again and
// the buttons' state refreshed.
void TCustomDBComboBoxX::SetKeyItems(const QStringList& keyItems) {
    keyItems_ = keyItems;
    ItemsChanged();
    DataChange();
    UpdateEditButtonsState();
}

// UpdateItemsState runs first so that itemCount_ and keyMode_ are current for the lookup and the
// length reset; an existing list then draws from the new items.
void TCustomDBComboBoxX::ItemsChanged() {
    UpdateItemsState();
    itemIndex_ = IndexIgnoringCase(items_, Text(), itemCount_);
    ResetMaxLength();
    if (list_)
        list_->SetOwnerDrawSource(&items_);
}

// In key mode only pairs that exist in both lists count: 5 Items and 3 KeyItems give 3. Entering
// key mode clears the text, and the read-only state is updated because key mode forces it.
void TCustomDBComboBoxX::UpdateItemsState() {
    itemCount_ = int(items_.size());
    keyMode_ = !keyItems_.isEmpty();
    if (keyMode_) {
        itemCount_ = std::min(itemCount_, int(keyItems_.size()));
        setText(QString());
    }
    UpdateReadOnlyState();
}

void TCustomDBComboBoxX::RequestItems() {
    if (OnItemsRequest)
        OnItemsRequest(this);
}

// ---- The value.

QVariant TCustomDBComboBoxX::GetVariantValue() const {
    return keyMode_ ? keyValue_ : TCustomDBEditX::GetVariantValue();
}

// Text mode lets the base show the field and then re-finds the item. Key mode takes the field's
// edit text as the key (Null stays Null), or the unbound value; otherwise the text is emptied. The
// shown value then counts as unmodified.
void TCustomDBComboBoxX::DataChange() {
    db::TField* field = Field();
    if (field && !keyMode_) {
        TCustomDBEditX::DataChange();
        itemIndex_ = IndexIgnoringCase(items_, Text(), itemCount_);
        return;
    }
    if (field)
        SetVariantValue(field->IsNull() ? db::NullVariant() : QVariant(field->EditText()));
    else if (IsDataIndependent())
        SetVariantValue(DataLink().DataIndependentValue());
    else
        setText(QString());
    UpdateReadOnlyState();
    setModified(false);
}

// In key mode the key is looked up by exact, case-sensitive match in KeyItems: with KeyItems
// "M","F" and Items "Male","Female", the value "F" gives index 1 and shows "Female". A key without
// a shown label gives an empty text.
void TCustomDBComboBoxX::SetVariantValue(const QVariant& value) {
    if (!keyMode_) {
        TCustomDBEditX::SetVariantValue(value);
        itemIndex_ = IndexIgnoringCase(items_, Text(), itemCount_);
        return;
    }
    keyValue_ = value;
    if (!value.isValid() || db::VarIsNull(value)) {
        keyValue_ = db::NullVariant();
        itemIndex_ = -1;
        setText(QString());
    } else {
        itemIndex_ = int(keyItems_.indexOf(value.toString()));
        setText(itemIndex_ >= 0 && itemIndex_ < itemCount_ ? items_.at(itemIndex_) : QString());
    }
    UpdateImageIndex();
    ListSelectItemIndex();
}

// In key mode only a text naming an item is taken: "female" finds index 1, sets the key to
// KeyItems[1] and shows the text as passed. Any other text is ignored.
void TCustomDBComboBoxX::InternalSetText(const QString& text) {
    if (!keyMode_) {
        TCustomDBEditX::InternalSetText(text);
        itemIndex_ = IndexIgnoringCase(items_, Text(), itemCount_);
        return;
    }
    const int found = IndexIgnoringCase(items_, text, itemCount_);
    if (found < 0)
        return;
    itemIndex_ = found;
    UpdateImageIndex();
    ListSelectItemIndex();
    keyValue_ = keyItems_.at(found);
    setText(text);
}

// An unchanged index returns before anything else; otherwise the OnItemsRequest handler runs
// before the range check. Any index outside the items clears the choice and sets the key to Null.
void TCustomDBComboBoxX::SetItemIndex(int index) {
    if (index == itemIndex_)
        return;
    RequestItems();
    if (index < 0 || index >= itemCount_) {
        itemIndex_ = -1;
        keyValue_ = db::NullVariant();
    } else {
        itemIndex_ = index;
        if (keyMode_)
            keyValue_ = keyItems_.at(index);
    }
    UpdateImageIndex();
    ListSelectItemIndex();
    setText(itemIndex_ >= 0 ? items_.at(itemIndex_) : QString());
}

// Like the check box's SetState: edit the data set, choose the item, write at once; on failure the
// link is reset and the error passed on.
void TCustomDBComboBoxX::SelectItem(int index) {
    if (!IsDataIndependent() && DataLink().DataSet())
        DataLink().DataSet()->Edit();
    SetItemIndex(index);
    try {
        UpdateData();
    } catch (...) {
        DataLink().Reset();
        throw;
    }
}

// Key mode clears to Null through ApplyValue, since its read-only text cannot be emptied as a
// value.
void TCustomDBComboBoxX::Clear() {
    if (keyMode_)
        ApplyValue(db::NullVariant());
    else
        SetText(QString());
}

// A cleared key is written as Null, not as an empty text, so that the field
// (or the unbound value) really holds Null.
void TCustomDBComboBoxX::WriteTextToField() {
    // A bound, non-Null key goes through the link as its string, like text typed into the field.
    if (keyMode_ && (IsDataIndependent() || db::VarIsNull(keyValue_)))
        DataLink().SetValue(keyValue_);
    else
        DataLink().SetText(keyMode_ ? ValueText(keyValue_) : Text());
}

void TCustomDBComboBoxX::UpdateData() {
    // The OnNotInList handler is told the text when no item matches; the write follows in either
    // case.
    if (OnNotInList && itemIndex_ == -1) {
        bool recheck = false;
        OnNotInList(this, Text(), recheck);
    }
    TCustomDBEditX::UpdateData();
}

void TCustomDBComboBoxX::ResetMaxLength() {
    // Key mode takes off any length limit, since the shown text comes from Items, not from the
    // field.
    if (keyMode_) {
        if (MaxLength() > 0)
            SetMaxLength(0);
        return;
    }
    TCustomDBEditX::ResetMaxLength();
}

void TCustomDBComboBoxX::UpdateReadOnlyState() {
    TCustomDBEditX::UpdateReadOnlyState();
    // Key mode stays read-only whatever the base decided.
    if (keyMode_)
        setReadOnly(true);
}

void TCustomDBComboBoxX::UpdateImageIndex() {
    // The item's index is its image index unless the OnGetItemImageIndex handler picks another.
    itemImageIndex_ = itemIndex_;
    if (OnGetItemImageIndex)
        OnGetItemImageIndex(this, itemIndex_, itemImageIndex_);
    TCustomDBEditX::UpdateImageIndex();
}

db::TAlignment TCustomDBComboBoxX::DefaultAlignment() const {
    return keyMode_ ? db::taLeftJustify : TCustomDBEditX::DefaultAlignment();
}

// In key mode every character is accepted, since KeyPress turns printable ones into a search.
bool TCustomDBComboBoxX::IsValidChar(QChar key) const {
    return keyMode_ || TCustomDBEditX::IsValidChar(key);
}

// Key mode paints the label of the field's current key, with CharCase applied; a key without a
// label paints nothing.
QString TCustomDBComboBoxX::GetPaintText() const {
    db::TField* field = Field();
    if (!field || !keyMode_)
        return TCustomDBEditX::GetPaintText();
    const int index = int(keyItems_.indexOf(field->EditText()));
    QString text = index >= 0 && index < itemCount_ ? items_.at(index) : QString();
    if (CharCase() == ecUpperCase)
        text = text.toUpper();
    else if (CharCase() == ecLowerCase)
        text = text.toLower();
    return text;
}

// ---- Searching and stepping.

bool TCustomDBComboBoxX::LinkCanEdit() {
    return DataLink().Edit();
}

// Compares each item, or its first text.size() characters when prefix is set, case-insensitively;
// the first match wins. A found item has its part after the typed text selected backwards: "fe"
// against "Female" selects "male" with the cursor at 2. Not found clears the choice only in text
// mode. An exception restores the old index. Returns true only when the index changed.
bool TCustomDBComboBoxX::LocateItem(const QString& text, bool prefix) {
    if (!LinkCanEdit())
        return false;
    const int old = itemIndex_;
    try {
        int found = -1;
        for (int i = 0; i < itemCount_ && found < 0; ++i) {
            const QString item = prefix ? items_.at(i).left(text.size()) : items_.at(i);
            if (SameTextIgnoringCase(item, text))
                found = i;
        }
        if (found < 0) {
            if (!keyMode_)
                SetItemIndex(-1);
        } else {
            SetItemIndex(found);
            const int end = int(items_.at(found).size());
            setSelection(end, int(text.size()) - end);
        }
    } catch (...) {
        SetItemIndex(old);
        return false;
    }
    return itemIndex_ != old;
}

void TCustomDBComboBoxX::ProcessSearchKey(const QString& text) {
    if ((!IsDataIndependent() && !Field()) || !LinkCanEdit())
        return;
    // Backspace widens the selection from the end by one: with "male" selected in "Female" it
    // selects "emale", shortening the typed prefix to "F". With all of it selected, only the last
    // character stays selected.
    if (text == QStringLiteral("\b")) {
        const int length = int(Text().size());
        const int selected = int(selectedText().size());
        const int take = selected == length ? 1 : selected + 1;
        setSelection(length, -std::min(take, length));
        return;
    }
    // The search text is what lies before the selection or cursor plus the new text: "Fe" with
    // "male" selected and "m" typed searches for "Fem".
    const int start = hasSelectedText() ? selectionStart() : cursorPosition();
    RequestItems();
    LocateItem(Text().left(start) + text, true);
}

// Up from no item jumps to the last one, up at the first stays there, and down from no item goes
// to the first. The text is selected only after a real step.
void TCustomDBComboBoxX::StepItem(bool up) {
    if (!LinkCanEdit())
        return;
    const int old = itemIndex_;
    if (up) {
        if (itemIndex_ > 0)
            SetItemIndex(itemIndex_ - 1);
        else if (itemIndex_ == -1)
            SetItemIndex(itemCount_ - 1);
    } else if (itemIndex_ + 1 < itemCount_) {
        SetItemIndex(itemIndex_ + 1);
    }
    if (itemIndex_ != old)
        selectAll();
}

void TCustomDBComboBoxX::EditButtonPressed(bool flag) {
    // Other button styles toggle the list; pressing while it is open closes it without accepting.
    if (EditButton().Style() != ebsUpDownX) {
        if (DroppedDown())
            CloseUp(false);
        else
            TCustomDBEditX::EditButtonPressed(flag);
        return;
    }
    // The flag is set for the lower half of an up-down button.
    StepItem(!flag);
}

// ---- The list.

TPopupListboxX* TCustomDBComboBoxX::PopupList() {
    // The list is created on first use and hidden; its viewport's events are filtered here so a
    // mouse release picks an item, and its image-index requests are passed on with this combo as
    // sender.
    if (!list_) {
        list_ = new TPopupListboxX(this);
        list_->hide();
        list_->viewport()->installEventFilter(this);
        list_->OnGetItemImageIndex = [this](QObject*, int index, int& imageIndex) {
            if (OnGetItemImageIndex)
                OnGetItemImageIndex(this, index, imageIndex);
        };
    }
    return list_;
}

// Only the first itemCount_ items are measured.
int TCustomDBComboBoxX::WidestItemWidth() const {
    const QFontMetrics metrics = fontMetrics();
    int widest = 0;
    for (int i = 0; i < itemCount_; ++i)
        widest = std::max(widest, metrics.horizontalAdvance(items_.at(i)));
    return widest;
}

void TCustomDBComboBoxX::ListSelectItemIndex() {
    if (DroppedDown() && list_)
        list_->setCurrentRow(itemIndex_);
}

// OnDropDown runs before the items are requested and the list is filled, so a handler can still
// change the items.
void TCustomDBComboBoxX::DropDown() {
    if (DroppedDown())
        return;
    TCustomDBEditX::DropDown();
    if (OnDropDown)
        OnDropDown(this);
    TPopupListboxX* list = PopupList();
    RequestItems();
    QPalette palette = list->palette();
    // The list's background takes the combo's Base colour.
    palette.setColor(QPalette::Base, this->palette().color(QPalette::Base));
    list->setPalette(palette);
    list->setFont(font());
    list->SetImages(Images());
    int rowHeight = 0;
    // Rows are raised to the image height only when images are taller than the font's rows;
    // otherwise 0 is passed.
    if (Images() && list->FontRowHeight() < Images()->Height())
        rowHeight = Images()->Height();
    list->SetItemHeight(rowHeight);
    list->SetOwnerDrawSource(&items_);
    list->setCurrentRow(itemIndex_);
    const int imageWidth = Images() ? Images()->Width() : 0;
    // The width is computed for the list's client area and its frame added back, never narrower
    // than the combo. The row count uses items_.size().
    const int clientWidth = ComboDropDownWidth(dropDownBox_.Width, WidestItemWidth(), imageWidth,
                                               width() - 2 * list->frameWidth());
    const int rows = ComboDropDownRows(dropDownBox_.Rows, int(items_.size()));
    list->SetBounds(0, 0, std::max(clientWidth + 2 * list->frameWidth(), width()),
                    rows * list->ItemHeight() + list->BorderHeight());
    // In right-to-left layout a left or right alignment is mirrored; a centred one is kept.
    const int align = layoutDirection() == Qt::RightToLeft && dropDownBox_.Align != daCenter
                          ? (dropDownBox_.Align == daLeft ? ddaRight : ddaLeft)
                          : int(dropDownBox_.Align);
    list->move(PlaceDropDownWindow(this, list, align));
    list->SizeGrip()->setVisible(dropDownBox_.Sizable);
    list->show();
    // Cleared only after showing, so just the user's resizing through the grip sets it.
    list->SizeChanged = false;
    SetDroppedDown(true);
}

void TCustomDBComboBoxX::CloseUp(bool accept) {
    if (!DroppedDown())
        return;
    TPopupListboxX* list = PopupList();
    list->hide();
    // A list the user resized sets the rows and client width the next drop-down uses.
    if (list->SizeChanged) {
        dropDownBox_.Rows = list->RowsFit();
        dropDownBox_.Width = list->width() - 2 * list->frameWidth();
    }
    SetDroppedDown(false);
    TCustomDBEditX::CloseUp(accept);
    if (OnCloseUpQuery)
        OnCloseUpQuery(this, accept);
    // Accepting takes the list's current row, only when the combo is editable and the link can
    // edit. OnCloseUpQuery runs before this choice, OnCloseUp after it.
    if (accept && !ReadOnly() && LinkCanEdit()) {
        SetItemIndex(list->currentRow());
        if (hasFocus())
            selectAll();
    }
    if (OnCloseUp)
        OnCloseUp(this, accept);
}

bool TCustomDBComboBoxX::eventFilter(QObject* watched, QEvent* event) {
    // A left release over the list picks the row under the pointer; it closes the list accepting
    // only when the release is inside the viewport, and it is consumed either way.
    if (list_ && watched == list_->viewport() && event->type() == QEvent::MouseButtonRelease) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton) {
            const QPoint at = mouse->position().toPoint();
            const bool inside = list_->viewport()->rect().contains(at);
            if (inside && list_->indexAt(at).isValid())
                list_->setCurrentIndex(list_->indexAt(at));
            ui::Guarded([&] { CloseUp(inside); });
            return true;
        }
    }
    return TCustomDBEditX::eventFilter(watched, event);
}

void TCustomDBComboBoxX::focusOutEvent(QFocusEvent* event) {
    // An open list closes without accepting before the base handles the focus loss.
    if (DroppedDown())
        ui::Guarded([this] { CloseUp(false); });
    TCustomDBEditX::focusOutEvent(event);
}

// ---- Keys.

bool TCustomDBComboBoxX::IsListKey(const QKeyEvent* event) const {
    // Page keys, arrows and Ctrl+Home/End belong to the open list; any Alt combination does not.
    const int key = event->key();
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    if (event->modifiers() & Qt::AltModifier)
        return false;
    return key == Qt::Key_PageUp || key == Qt::Key_PageDown || key == Qt::Key_Up ||
           key == Qt::Key_Down || (ctrl && (key == Qt::Key_Home || key == Qt::Key_End));
}

// While the list is open its keys go to it, and Return, Enter and Escape are claimed as overrides
// so they arrive as key presses, where KeyPress closes the list.
bool TCustomDBComboBoxX::event(QEvent* event) {
    if (event->type() == QEvent::KeyPress && DroppedDown() && list_) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (IsListKey(key)) {
            QCoreApplication::sendEvent(list_, key);
            return true;
        }
    }
    if (event->type() == QEvent::ShortcutOverride && DroppedDown()) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter ||
            key->key() == Qt::Key_Escape) {
            event->accept();
            return true;
        }
    }
    return TCustomDBEditX::event(event);
}

// A key set to 0 was consumed by the base. Up and Down step through items while closed, in a
// word-wrapped window only when all text is selected. In key mode a paste searches by the
// clipboard text, and Delete stores Null and posts unless the field is required.
void TCustomDBComboBoxX::KeyDown(int& key, ui::TShiftState shift) {
    TCustomDBEditX::KeyDown(key, shift);
    if (key == 0)
        return;
    if ((key == Qt::Key_Up || key == Qt::Key_Down) && !ReadOnly() && !DroppedDown() &&
        (!WordWrap() || selectedText() == Text()) && LinkCanEdit()) {
        StepItem(key == Qt::Key_Up);
        key = 0;
    } else if (keyMode_ && !ReadOnly() &&
               ((key == Qt::Key_V && shift == ui::ssCtrl) ||
                (key == Qt::Key_Insert && shift == ui::ssShift))) {
        // The key-mode window is read-only: pasted text chooses an item.
        ProcessSearchKey(QApplication::clipboard()->text());
        key = 0;
    } else if (key == Qt::Key_Delete && keyMode_ && !ReadOnly() &&
               (!Field() || !Field()->Required()) && LinkCanEdit()) {
        SetValueAndPost(db::NullVariant());
        key = 0;
    }
}

// Enter (13) closes accepting and Escape (27) closes cancelling while the list is open; both are
// consumed.
void TCustomDBComboBoxX::KeyPress(QChar& key) {
    typedForCompletion_ = QChar();
    const ushort code = key.unicode();
    if (DroppedDown() && (code == 13 || code == 27)) {
        CloseUp(code == 13);
        key = QChar();
        return;
    }
    TCustomDBEditX::KeyPress(key);
    if (key.isNull())
        return;
    if (code == 8 && keyMode_ && !ReadOnly()) {
        ProcessSearchKey(QStringLiteral("\b"));
        key = QChar();
        return;
    }
    // A printable character opens the list when AutoDrop is set; in key mode it becomes a search.
    if (key.isPrint()) {
        if (dropDownBox_.AutoDrop && !DroppedDown())
            DropDown();
        if (keyMode_ && !ReadOnly()) {
            ProcessSearchKey(QString(key));
            key = QChar();
            return;
        }
    }
    // In text mode the character is remembered so that keyPressEvent can complete after the base
    // has inserted it.
    if (!keyMode_)
        typedForCompletion_ = key;
}

// KeyPress runs inside the base handler, so typedForCompletion_ is cleared before it and read
// after it; completion is skipped for '.' and Ctrl combinations.
void TCustomDBComboBoxX::keyPressEvent(QKeyEvent* event) {
    typedForCompletion_ = QChar();
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    TCustomDBEditX::keyPressEvent(event);
    const QChar typed = typedForCompletion_;
    typedForCompletion_ = QChar();
    if (!typed.isNull() && typed != QChar(u'.') && !ctrl)
        ui::Guarded([&] { CompleteAfterChar(typed); });
}

// With the cursor mid-text, a selection or Backspace, only an exact match of the whole text is
// sought, and the earlier selection is restored backwards from the end. Otherwise it searches by
// prefix: "Fe" typed at the end completes to "Female" with "male" selected.
void TCustomDBComboBoxX::CompleteAfterChar(QChar key) {
    if (cursorPosition() != int(Text().size()) || hasSelectedText() || key.unicode() == 8) {
        const int start = hasSelectedText() ? selectionStart() : cursorPosition();
        RequestItems();
        if (LocateItem(Text(), false))
            setSelection(int(Text().size()), start - int(Text().size()));
        return;
    }
    ProcessSearchKey(QString());
}

// ---- Mouse.

void TCustomDBComboBoxX::mousePressEvent(QMouseEvent* event) {
    // In key mode a left click on the text area toggles the list while the link is active; the
    // base never sees the press, so no text selection starts.
    if (!keyMode_) {
        TCustomDBEditX::mousePressEvent(event);
        return;
    }
    const QPoint at = event->position().toPoint();
    const bool inText = TextAreaRect().ToQRect().contains(at);
    if (event->button() == Qt::LeftButton && inText && isEnabled() && DataLink().IsActive()) {
        ui::Guarded([this] {
            setFocus(Qt::MouseFocusReason);
            if (DroppedDown())
                CloseUp(false);
            else
                DropDown();
        });
    }
    event->accept();
}

// A left-button drag that reaches the open list's viewport is handed to HandDragToDropDown.
bool TCustomDBComboBoxX::HandDragToList(QPoint globalPos) {
    return DroppedDown() && list_ &&
           HandDragToDropDown(list_, list_->viewport()->geometry(), globalPos);
}

void TCustomDBComboBoxX::EditButtonMouseMove(TEditButtonControlX* control, ui::TShiftState shift,
                                             int x, int y) {
    TCustomDBEditX::EditButtonMouseMove(control, shift, x, y);
    if (!control->Dragging() || !DroppedDown() || !list_)
        return;
    const QPoint at = control->mapToGlobal(QPoint(x, y));
    if (!list_->viewport()->geometry().contains(list_->mapFromGlobal(at)))
        return;
    // A drag from the edit button into the list stops on the button so the list takes it over.
    control->CancelDrag();
    HandDragToList(at);
}

void TCustomDBComboBoxX::mouseMoveEvent(QMouseEvent* event) {
    if ((event->buttons() & Qt::LeftButton) && HandDragToList(event->globalPosition().toPoint())) {
        event->accept();
        return;
    }
    TCustomDBEditX::mouseMoveEvent(event);
}

void TCustomDBComboBoxX::mouseReleaseEvent(QMouseEvent* event) {
    // Key mode swallows the release as it swallowed the press.
    if (keyMode_) {
        event->accept();
        return;
    }
    TCustomDBEditX::mouseReleaseEvent(event);
}

void TCustomDBComboBoxX::wheelEvent(QWheelEvent* event) {
    // An open list takes the wheel. Otherwise a plain wheel steps items, up for a positive delta,
    // unless read-only; modified wheels are only accepted.
    if (DroppedDown() && list_) {
        QCoreApplication::sendEvent(list_->viewport(), event);
        return;
    }
    const bool plain =
        !(event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier));
    const int delta = event->angleDelta().y();
    if (plain && delta != 0 && !ReadOnly())
        ui::Guarded([&] { StepItem(delta > 0); });
    event->accept();
}

} // namespace kx
