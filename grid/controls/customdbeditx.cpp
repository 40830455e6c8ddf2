/*
 * Binds a masked line edit to a field through a field data link. The link's callbacks drive
 * DataChange, which loads the field's text, mask and length limit. Typing marks the link modified,
 * and UpdateData writes the text back through OnUpdateData or else into the field. Buttons, the
 * picture and the MRU listbox are made on first use by overridable factories. Focus changes switch
 * between edit and display text and check the mask on leaving. With a holder implementing
 * IInplaceEditHolderX, keys pass through the holder first, and hiding and focus follow it.
 */
#include "grid/controls/customdbeditx.h"

#include "grid/base/wrappedtext.h"
#include "grid/dropdowns/mrulistboxadapterx.h"
#include "grid/paint/cellbuttonfaces.h"
#include "grid/paint/cellbuttons.h"
#include "grid/paint/gridpictures.h"
#include "platform/db/datasets/dataset.h"
#include "platform/db/datasets/datasource.h"
#include "platform/db/datasets/variants.h"
#include "platform/ui/application.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFrame>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QToolTip>

#include <cmath>
#include <exception>

namespace kx {

namespace {

// Only ftString and ftWideString count; a null field is no string field, so the length checks
// below skip it.
bool IsStringField(const db::TField* field) {
    return field && (field->DataType() == db::ftString || field->DataType() == db::ftWideString);
}

bool IsMemoField(const db::TField* field) {
    return field && field->DataType() == db::ftMemo;
}

// The value as text; empty for lists and for what does not convert.
QString VariantText(const QVariant& value) {
    // A database null is tested through db::VarIsNull, so it shows as empty rather than as
    // whatever it converts to.
    if (!value.isValid() || db::VarIsNull(value) ||
        value.metaType() == QMetaType::fromType<QVariantList>())
        return QString();
    return value.canConvert<QString>() ? value.toString() : QString();
}

} // namespace

QEvent::Type TCustomDBEditX::PendingMenuEvent() {
    // The function-local static registers the type on the first call only, so every later call and
    // every instance get the same type.
    static const QEvent::Type type = QEvent::Type(QEvent::registerEventType());
    return type;
}

TCustomDBEditX::TCustomDBEditX(QWidget* parent)
    : TCustomMaskEdit(parent), link_(std::make_unique<TFieldDataLinkX>(this)), mruList_(this) {
    setMouseTracking(true);
    // A data change reloads the text first and then refreshes the buttons' state.
    link_->OnDataChange = [this](TFieldDataLinkX*) {
        DataChange();
        UpdateEditButtonsState();
    };
    link_->OnEditingChange = [this](TFieldDataLinkX*) { EditingChange(); };
    link_->OnUpdateData = [this](TFieldDataLinkX*) { UpdateData(); };
    link_->OnActiveChange = [this](TFieldDataLinkX*) { ActiveChange(); };
    mruList_.OnOpenList = [this](TMRUListX*) { MRUDropDown(); };
    mruList_.OnCloseList = [this](TMRUListX*, bool accept) { MRUCloseUp(accept); };
    // textChanged also fires for setText from DataChange, so TextChanged runs on loaded values
    // too, not only on typing.
    connect(this, &QLineEdit::textChanged, this, ui::Guard([this] { TextChanged(); }));
    // Only what the user types offers the recent texts.
    connect(this, &QLineEdit::textEdited, this, ui::Guard([this] { EditTextChanged(); }));
    // The line edit repaints only its own single line; a wrapped text moves
    // the caret and the selection anywhere.
    const auto repaintWrapped = [this] {
        if (wordWrap_)
            update();
    };
    connect(this, &QLineEdit::cursorPositionChanged, this, repaintWrapped);
    connect(this, &QLineEdit::selectionChanged, this, repaintWrapped);
    ApplyFrame();
    ApplyColor();
    UpdateReadOnlyState();
    UpdateImageIndex();
    UpdateHeight();
}

// The callbacks capture this; clearing them keeps the link, destroyed after this body, from
// calling into a half-destroyed edit.
TCustomDBEditX::~TCustomDBEditX() {
    link_->OnDataChange = nullptr;
    link_->OnEditingChange = nullptr;
    link_->OnUpdateData = nullptr;
    link_->OnActiveChange = nullptr;
}

// ---- Parts made on first use, so that a subclass's choice counts.

TEditButtonX& TCustomDBEditX::EditButton() const {
    if (!editButton_) {
        editButton_ = CreateEditButton();
        editButton_->OnInternalChange = [this](TEditButtonX*) {
            // The getter is const, yet a button change must reach the edit, so the callback casts
            // constness away.
            const_cast<TCustomDBEditX*>(this)->EditButtonsChanged();
        };
    }
    return *editButton_;
}

TEditButtonsX& TCustomDBEditX::EditButtons() const {
    if (!editButtons_) {
        editButtons_ = CreateEditButtons();
        editButtons_->OnInternalChange = [this](TEditButtonX*) {
            const_cast<TCustomDBEditX*>(this)->EditButtonsChanged();
        };
    }
    return *editButtons_;
}

TEditImageX& TCustomDBEditX::EditImage() const {
    if (!editImage_) {
        editImage_ = std::make_unique<TEditImageX>();
        auto* self = const_cast<TCustomDBEditX*>(this);
        // A change that may alter the layout goes through ImageChanged; a new index only needs a
        // repaint.
        editImage_->OnChange = [self] { self->ImageChanged(); };
        editImage_->OnIndexChange = [self] { self->update(); };
    }
    return *editImage_;
}

std::unique_ptr<TEditButtonX> TCustomDBEditX::CreateEditButton() const {
    return std::make_unique<TEditButtonX>(const_cast<TCustomDBEditX*>(this));
}

std::unique_ptr<TEditButtonsX> TCustomDBEditX::CreateEditButtons() const {
    // The list makes each further button as a TVisibleEditButtonX through the factory passed here.
    return std::make_unique<TEditButtonsX>(
        const_cast<TCustomDBEditX*>(this),
        [](TEditButtonsX* list) { return std::make_unique<TVisibleEditButtonX>(list); });
}

TEditButtonControlX* TCustomDBEditX::CreateEditButtonControl() {
    // Parented to the edit, so Qt deletes the control along with it.
    auto* control = new TEditButtonControlX(this);
    control->resize(10, 17);
    control->show();
    return control;
}

std::unique_ptr<IMRUDropDownX> TCustomDBEditX::CreateMRUListbox() {
    // The adapter reports its closing through MRUCloseUp, the same path the keys use.
    return std::make_unique<TMRUListboxAdapterX>(this, [this](bool accept) { MRUCloseUp(accept); });
}

// ---- Binding and showing the value.

bool TCustomDBEditX::EnabledAndActive() const {
    return isEnabled() && link_->IsActive();
}

void TCustomDBEditX::SetDataSource(db::TDataSource* source) {
    link_->SetDataSource(source);
    // A new source can mean a new field, so the text is reloaded at once.
    DataChange();
    update();
}

void TCustomDBEditX::SetDataField(const QString& name) {
    // Runs before the link switches fields, so a limit copied from the old field's size is cleared
    // while Field() still names that field.
    ResetMaxLength();
    link_->SetFieldName(name);
    UpdateEditButtonsState();
    update();
}

db::TAlignment TCustomDBEditX::DefaultAlignment() const {
    return Field() ? Field()->Alignment() : db::taLeftJustify;
}

QString TCustomDBEditX::DefaultEditMask() const {
    return Field() ? Field()->EditMask() : QString();
}

db::TAlignment TCustomDBEditX::Alignment() const {
    // Unset means the field's alignment, e.g. taRightJustify for a field whose Alignment is
    // taRightJustify, until SetAlignment is called.
    return alignment_.value_or(DefaultAlignment());
}

void TCustomDBEditX::SetAlignment(db::TAlignment alignment) {
    alignment_ = alignment;
    ApplyTextAlignment();
    update();
}

// A single line keeps its text left for typing (right and centre are painted
// while unfocused); wrapped lines follow the alignment.
void TCustomDBEditX::ApplyTextAlignment() {
    Qt::Alignment wanted = Qt::AlignLeft;
    if (wordWrap_ && Alignment() == db::taRightJustify)
        wanted = Qt::AlignRight;
    else if (wordWrap_ && Alignment() == db::taCenter)
        wanted = Qt::AlignHCenter;
    // setAlignment is called only when the horizontal part differs, and it always pairs that part
    // with vertical centring.
    if ((alignment() & Qt::AlignHorizontal_Mask) != wanted)
        setAlignment(wanted | Qt::AlignVCenter);
}

QRect TCustomDBEditX::WrapArea() const {
    const ui::TRect area = TextAreaRect();
    // Insets by 2 pixels left and right and 1 top and bottom: a text area of 100 by 20 at (4,2)
    // gives 96 by 18 at (6,3).
    return QRect(area.Left + 2, area.Top + 1, area.Width() - 4, area.Height() - 2);
}

void TCustomDBEditX::SetEditMaskExplicit(const QString& mask) {
    // Only an explicitly set, equal mask returns early; the first explicit call always proceeds,
    // so editMaskSet_ gets recorded.
    if (editMaskSet_ && mask == EditMask())
        return;
    SetEditMask(mask);
    editMaskSet_ = true;
    // Unbound, the masked text is written back as the stored value; bound, the field's text is
    // reloaded under the new mask.
    if (IsDataIndependent()) {
        WriteTextToField();
    } else {
        DataChange();
        UpdateEditButtonsState();
    }
}

void TCustomDBEditX::ResetMaxLength() {
    // Clears only a limit equal to the field's size, the one DataChange copied in; a limit set to
    // another value stays.
    if (MaxLength() > 0 && IsStringField(Field()) && Field()->Size() == MaxLength())
        SetMaxLength(0);
}

void TCustomDBEditX::ActiveChange() {
    // A copied limit is dropped here; the next DataChange copies the current field's size anew.
    ResetMaxLength();
    UpdateEditButtonsState();
}

void TCustomDBEditX::EditingChange() {
    UpdateReadOnlyState();
}

void TCustomDBEditX::InternalSetText(const QString& text) {
    setText(text);
}

void TCustomDBEditX::SetVariantValue(const QVariant& value) {
    InternalSetText(VariantText(value));
}

QVariant TCustomDBEditX::GetVariantValue() const {
    // Virtual, so descendants can return a typed value instead of the text.
    return Text();
}

void TCustomDBEditX::DataChange() {
    if (db::TField* field = Field()) {
        // Alignment() falls back to the field's own, so this repaint happens only when an explicit
        // alignment differs.
        if (field->Alignment() != Alignment())
            update();
        if (!editMaskSet_)
            SetEditMask(field->EditMask());
        // A zero limit means none, so only then does the field's size become the limit.
        if (IsStringField(field) && MaxLength() == 0)
            SetMaxLength(field->Size());
        // Focused on a modifiable field, the edit shows EditText through the overridable
        // InternalSetText; otherwise it shows DisplayText. A memo shows AsString either way.
        if (focused_ && link_->CanModify())
            InternalSetText(IsMemoField(field) ? field->AsString() : field->EditText());
        else
            setText(IsMemoField(field) ? field->AsString() : field->DisplayText());
    } else {
        if (!editMaskSet_)
            SetEditMask(QString());
        // With no field, an unbound edit shows its stored value and a bound one shows nothing.
        setText(IsDataIndependent() ? VariantText(link_->DataIndependentValue()) : QString());
    }
    UpdateReadOnlyState();
    // Comes after setText, whose textChanged set the flag through TextChanged, so a freshly loaded
    // value counts as unmodified.
    setModified(false);
}

void TCustomDBEditX::UpdateReadOnlyState() {
    // Read-only when set so or when the link isn't editing, but an OnUpdateData handler with the
    // dataset in dsEdit allows typing. A holder refusing modification overrides both.
    bool readOnly = readOnly_ || !link_->Editing();
    if (!readOnly_ && !link_->Editing() && OnUpdateData && link_->DataSet() &&
        link_->DataSet()->State() == db::dsEdit)
        readOnly = false;
    if (holderIntf_ && !holderIntf_->CanModify(this))
        readOnly = true;
    setReadOnly(readOnly);
}

void TCustomDBEditX::SetReadOnly(bool readOnly) {
    // A new flag recomputes the whole state, which also weighs the link and the holder.
    if (readOnly == readOnly_)
        return;
    readOnly_ = readOnly;
    EditingChange();
}

// ---- Writing the value.

void TCustomDBEditX::SetText(const QString& text) {
    SetValueAndPostWith([&] { InternalSetText(text); });
}

void TCustomDBEditX::SetValueAndPost(const QVariant& value) {
    SetValueAndPostWith([&] { SetVariantValue(value); });
}

// The dataset enters edit before the text is shown. Called from inside OnUpdateData, the write is
// left to the update already running, so UpdateData does not recurse. A failed write resets the
// link and rethrows.
void TCustomDBEditX::SetValueAndPostWith(const std::function<void()>& show) {
    if (!IsDataIndependent() && link_->DataSet())
        link_->DataSet()->Edit();
    show();
    if (inUpdateData_)
        return;
    try {
        UpdateData();
    } catch (...) {
        link_->Reset();
        throw;
    }
}

// inUpdateData_ is set only while the handler runs and is cleared on both return and exception.
void TCustomDBEditX::FireUpdateData(bool& handled) {
    if (!OnUpdateData)
        return;
    inUpdateData_ = true;
    try {
        OnUpdateData(this, handled);
    } catch (...) {
        inUpdateData_ = false;
        throw;
    }
    inUpdateData_ = false;
}

void TCustomDBEditX::UpdateData() {
    // The mask is checked only while focused; an unfocused write posts whatever text is there.
    if (focused_ && IsMasked() && !hasAcceptableInput())
        throw EDBEditError();
    bool handled = false;
    FireUpdateData(handled);
    // A handler that sets handled takes over the write and leaves the field untouched.
    if (!handled)
        WriteTextToField();
    // Cleared after either write, since the text now counts as posted.
    setModified(false);
    if (mruList_.AutoAdd() && mruList_.Active() && isVisible())
        mruList_.AddText(Text());
}

void TCustomDBEditX::WriteTextToField() {
    link_->SetText(IsDataIndependent() ? EditText() : Text());
}

// ---- Typing.

void TCustomDBEditX::TextChanged() {
    link_->Modified();
    setModified(true);
    if (OnChange)
        OnChange(this);
    UpdateImageIndex();
}

bool TCustomDBEditX::IsValidChar(QChar key) const {
    // With no field every character passes.
    return !Field() || Field()->IsValidChar(key);
}

TEditButtonControlX* TCustomDBEditX::FindButtonByShortCut(QKeyCombination shortCut) const {
    // The first visible, enabled line with a matching shortcut wins; an unset shortcut is
    // excluded, so an empty combination finds no button.
    for (int line = 0; line < int(buttonLines_.size()); ++line) {
        const TEditButtonX* button = ButtonOfLine(line);
        if (button && button->Visible() && button->Enabled() &&
            button->ShortCut() != QKeyCombination() && button->ShortCut() == shortCut)
            return buttonLines_[line].control;
    }
    return nullptr;
}

void TCustomDBEditX::KeyDown(int& key, ui::TShiftState shift) {
    // The holder sees each key first and swallows it by zeroing key; the base edit then gets the
    // same chance.
    if (holderIntf_) {
        holderIntf_->EditorKeyDown(this, key, shift);
        if (key == 0)
            return;
    }
    TCustomMaskEdit::KeyDown(key, shift);
    if (key == 0)
        return;
    if (TEditButtonControlX* control = FindButtonByShortCut(ui::KeyCombination(key, shift))) {
        // A shortcut acts as a full press, down then click; the autoRepeat and handled results are
        // ignored and the key is consumed.
        bool autoRepeat = false;
        bool handled = false;
        EditButtonDown(control, false, autoRepeat, handled);
        EditButtonClick(control);
        key = 0;
        return;
    }
    if (key == Qt::Key_A && shift == ui::ssCtrl) {
        selectAll();
        key = 0;
    } else if ((key == Qt::Key_Delete || (key == Qt::Key_Insert && shift == ui::ssShift)) &&
               !readOnly_) {
        link_->Edit();
    }
}

void TCustomDBEditX::KeyPress(QChar& key) {
    if (holderIntf_) {
        holderIntf_->EditorKeyPress(this, key);
        if (key.isNull())
            return;
    }
    TCustomMaskEdit::KeyPress(key);
    if (key.isNull())
        return;
    const ushort code = key.unicode();
    // Control characters (31 and below) skip the field's check; a refused printable character
    // beeps and is dropped.
    if (Field() && code > 31 && !IsValidChar(key)) {
        QApplication::beep();
        key = QChar();
        return;
    }
    if (charCase_ == ecUpperCase)
        key = key.toUpper();
    else if (charCase_ == ecLowerCase)
        key = key.toLower();
    // Backspace (8), Ctrl+V (22), Ctrl+X (24) and printable characters change the text, so the
    // link enters edit unless read-only.
    if ((code == 8 || code == 22 || code == 24 || code >= 32) && !readOnly_)
        link_->Edit();
    // Escape (27) resets the link, selects all and is swallowed.
    if (code == 27) {
        link_->Reset();
        selectAll();
        key = QChar();
        return;
    }
    // Backspace on an empty text opens the recent list, provided no drop-down is open.
    if (code == 8 && mruList_.Active() && isVisible() && !droppedDown_ && Text().isEmpty())
        MRUDropDown();
    // Enter, Tab and line feed are swallowed so they never reach the line edit as characters.
    if (code == 13 || code == 9 || code == 10)
        key = QChar();
}

void TCustomDBEditX::KeyUp(int& key, ui::TShiftState shift) {
    if (holderIntf_) {
        holderIntf_->EditorKeyUp(this, key, shift);
        if (key == 0)
            return;
    }
    TCustomMaskEdit::KeyUp(key, shift);
}

// ---- Entering and leaving.

void TCustomDBEditX::SetFocused(bool focused) {
    focused_ = focused;
    // Right or centred unmasked text is painted by the edit only while unfocused, so each focus
    // change repaints it.
    if (Alignment() != db::taLeftJustify && !IsMasked())
        update();
    // focused_ is set before Reset, so any reload the link triggers picks edit or display text for
    // the new state.
    link_->Reset();
}

void TCustomDBEditX::DoEnter() {
    SetFocused(true);
    // A mouse click keeps its own caret placement; keyboard entry selects all.
    if (autoSelect_ && !(QApplication::mouseButtons() & Qt::LeftButton))
        selectAll();
    // Applies only the own flag, so a modifiable field becomes typable on entry even before the
    // link is editing.
    if (link_->CanModify())
        setReadOnly(readOnly_);
    UpdateBorderActive();
    if (OnEnter)
        OnEnter(this);
}

void TCustomDBEditX::DoExit() {
    // Throws before OnExit and before the record update, so focused_ stays set.
    if (IsMasked() && !hasAcceptableInput())
        throw EDBEditError();
    if (OnExit)
        OnExit(this);
    link_->UpdateRecord();
    SetFocused(false);
}

void TCustomDBEditX::focusInEvent(QFocusEvent* event) {
    TCustomMaskEdit::focusInEvent(event);
    ui::Guarded([&] {
        // Entering runs once per focus stay; a repeated focus-in while focused_ is set only
        // repaints.
        if (!focused_)
            DoEnter();
        UpdateBorderActive();
        update();
    });
}

// A value the field refuses keeps the focus here: the text is selected and
// the reason shown once the focus change under way has finished.
void TCustomDBEditX::focusOutEvent(QFocusEvent* event) {
    TCustomMaskEdit::focusOutEvent(event);
    // Focus lost to another window or a popup is not leaving: focused_ stays set and nothing is
    // checked.
    const bool leavesWindow =
        event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason;
    QWidget* to = QApplication::focusWidget();
    QWidget* list = mruListbox_ ? mruListbox_->Window() : nullptr;
    // Focus that moved into the MRU list's window keeps the list open; anywhere else closes it
    // unaccepted.
    const bool toList = list && to && (list == to || list->isAncestorOf(to));
    if (mruDroppedDown_ && !toList)
        ui::Guarded([this] { MRUCloseUp(false); });
    if (focused_ && !leavesWindow) {
        try {
            DoExit();
        } catch (...) {
            selectAll();
            // The exception is kept and handled in a queued call after the focus change ends; the
            // QPointer skips refocusing if the edit is gone.
            const std::exception_ptr error = std::current_exception();
            QPointer<TCustomDBEditX> self(this);
            QMetaObject::invokeMethod(
                this,
                [self, error] {
                    if (self)
                        self->setFocus(Qt::OtherFocusReason);
                    try {
                        std::rethrow_exception(error);
                    } catch (...) {
                        ui::HandleCurrentException();
                    }
                },
                Qt::QueuedConnection);
        }
    }
    // Pressed buttons cancel their drag so none stays down once focus leaves.
    for (const TButtonLine& line : buttonLines_)
        line.control->CancelDrag();
    ui::Guarded([this] { UpdateBorderActive(); });
    update();
}

// ---- In-place use.

void TCustomDBEditX::SetInplaceEditHolder(QObject* holder) {
    if (holder == holder_)
        return;
    IInplaceEditHolderX* intf = nullptr;
    if (holder) {
        // Any object not implementing IInplaceEditHolderX throws before any state changes.
        intf = dynamic_cast<IInplaceEditHolderX*>(holder);
        if (!intf)
            throw Exception(
                QStringLiteral("InplaceEditHolder have to support IInplaceEditHolderX interface"));
    }
    // The old holder's connection is dropped so its destruction no longer clears the new holder.
    QObject::disconnect(holderGone_);
    holder_ = holder;
    holderIntf_ = intf;
    if (holder)
        holderGone_ = connect(holder, &QObject::destroyed, this, [this] {
            holder_ = nullptr;
            holderIntf_ = nullptr;
        });
}

bool TCustomDBEditX::Visible() const {
    // An in-place editor counts only when actually shown; a plain edit counts when not explicitly
    // hidden, even on a form not yet shown.
    return isVisible() || (!IsInplaceEditor() && !isHidden());
}

void TCustomDBEditX::SetVisible(bool visible) {
    // Hiding an in-place editor goes through HideInplace so focus can return to the holder.
    if (IsInplaceEditor() && !visible)
        HideInplace();
    else
        setVisible(visible);
}

void TCustomDBEditX::SetFocus() {
    // A hidden in-place editor never takes focus.
    if (!IsInplaceEditor() || isVisible())
        setFocus();
}

void TCustomDBEditX::HideInplace() {
    if (!IsInplaceEditor()) {
        setVisible(false);
        return;
    }
    if (!isVisible())
        return;
    // Focus is read before hide(), and the holder takes it back afterwards.
    const bool hadFocus = hasFocus();
    update();
    hide();
    if (hadFocus)
        if (auto* holderWidget = qobject_cast<QWidget*>(holder_))
            holderWidget->setFocus();
}

void TCustomDBEditX::ShowInRect(const ui::TRect& rect, bool focus) {
    // An empty rect means no cell to edit, so the editor hides.
    if (rect.IsEmpty()) {
        HideInplace();
        return;
    }
    const bool wasHidden = !isVisible();
    update();
    if (auto* holderWidget = qobject_cast<QWidget*>(holder_))
        ui::TCustomControl::SendCancelMode(holderWidget);
    setGeometry(rect.ToQRect());
    show();
    if (focus || wasHidden)
        update();
    // The editor takes focus only when the holder has it, so showing it over an unfocused grid
    // leaves focus alone.
    if (auto* holderWidget = qobject_cast<QWidget*>(holder_);
        holderWidget && holderWidget->hasFocus())
        setFocus();
}

void TCustomDBEditX::PlaceInGrid(const ui::TRect& rect) {
    if (IsInplaceEditor())
        ShowInRect(rect, true);
    else
        setGeometry(rect.ToQRect());
}

// ---- The MRU list.

void TCustomDBEditX::FilterMRUItem(const QString& item, bool& accept) const {
    // An item matches when it starts with the current text, e.g. 'Lon' accepts 'London';
    // OnItemFilter may overrule that.
    accept =
        item.startsWith(Text(), mruList_.CaseSensitive() ? Qt::CaseSensitive : Qt::CaseInsensitive);
    if (mruList_.OnItemFilter)
        mruList_.OnItemFilter(&mruList_, item, accept);
}

// What the mask shows for an empty value: its literals and blanks.
QString TCustomDBEditX::BlankMaskText() const {
    if (!IsMasked())
        return QString();
    // Cached per mask: a throw-away QLineEdit with the same input mask yields the blank text only
    // when the mask changes.
    if (blankMask_ != EditMask()) {
        QLineEdit probe;
        probe.setInputMask(inputMask());
        blankMask_ = EditMask();
        blankText_ = probe.displayText();
    }
    return blankText_;
}

void TCustomDBEditX::EditTextChanged() {
    const QString empty = BlankMaskText();
    // Clearing back to the mask's blank text closes the list; other typed text opens or refreshes
    // it while focused.
    if (mruDroppedDown_ && EditText() == empty) {
        MRUCloseUp(false);
        return;
    }
    if (mruList_.Active() && isVisible() && !droppedDown_ && EditText() != empty && hasFocus())
        MRUDropDown();
}

void TCustomDBEditX::MRUDropDown() {
    // Made on the first drop-down; a factory returning null disables the list.
    if (!mruListbox_)
        mruListbox_ = CreateMRUListbox();
    if (!mruListbox_)
        return;
    QStringList items;
    mruList_.CopyMatching(items, Text());
    mruListbox_->SetItems(items);
    // With no matches, any open list is closed rather than shown empty.
    if (items.isEmpty()) {
        MRUCloseUp(false);
        return;
    }
    // At most Rows() lines: 3 matches with 8 rows show 3, and 12 matches show 8.
    mruListbox_->DropDownUnder(this, std::min(int(items.size()), mruList_.Rows()));
    mruDroppedDown_ = true;
}

void TCustomDBEditX::MRUCloseUp(bool accept) {
    if (!mruDroppedDown_ || !mruListbox_)
        return;
    const QString selected = mruListbox_->SelectedText();
    mruListbox_->CloseUp();
    mruDroppedDown_ = false;
    // The choice replaces the text only when accepted, writable, the link enters edit and a row is
    // selected; it is not posted yet.
    if (accept && !readOnly_ && link_->Edit() && !selected.isEmpty()) {
        InternalSetText(selected);
        if (hasFocus())
            selectAll();
    }
}

void TCustomDBEditX::MRUListResized() {
    if (!mruListbox_)
        return;
    // The listbox's current size becomes the list's rows and width for the next drop-down.
    mruList_.SetRows(mruListbox_->RowCount());
    mruList_.SetWidth(mruListbox_->Width());
}

// Returns true when the key was consumed: paging and arrows move in the listbox, Enter accepts and
// Escape cancels.
bool TCustomDBEditX::HandleMRUKey(QKeyEvent* event) {
    const int key = ui::KeyCode(event);
    const bool alt = event->modifiers() & Qt::AltModifier;
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    if (!alt && (key == Qt::Key_PageUp || key == Qt::Key_PageDown || key == Qt::Key_Up ||
                 key == Qt::Key_Down || (ctrl && (key == Qt::Key_Home || key == Qt::Key_End)))) {
        mruListbox_->HandleKey(event);
        return true;
    }
    if (key == Qt::Key_Return) {
        MRUCloseUp(true);
        return true;
    }
    if (key == Qt::Key_Escape) {
        MRUCloseUp(false);
        return true;
    }
    return false;
}

} // namespace kx

#include "moc_customdbeditx.cpp"
