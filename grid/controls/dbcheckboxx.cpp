/*
 * Implements a three-state check box that shows a field's value through a field data link and
 * writes the user's choice back. The link's data-change callback runs DataChange, which maps the
 * field (or the unbound value) to a state through GetFieldState. A mouse release inside the
 * control, a Space release or the caption's mnemonic runs Click and Toggle, which only put the
 * link into edit and mark it modified. The field is written when the link calls UpdateData, which
 * focus-out triggers through UpdateRecord; SetState writes at once instead. changedByUser_ decides
 * whether Escape stays with the control.
 */
#include "grid/controls/dbcheckboxx.h"

#include "grid/base/drawingshims.h"
#include "platform/db/datasets/variants.h"
#include "platform/ui/application.h"

#include <QKeyEvent>
#include <QKeySequence>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QShortcutEvent>

#include <algorithm>

namespace kx {

namespace {

// Splits the list on ';' and compares each entry with the text through CompareTextLocale;
// "Yes;Y;1" holds "Y".
bool ListHolds(const QString& list, const QString& text) {
    const QStringList entries = list.split(u';');
    return std::any_of(entries.begin(), entries.end(),
                       [&](const QString& entry) { return CompareTextLocale(entry, text) == 0; });
}

// Takes the text before the first ';': "Yes;Y" gives "Yes", and a list without ';' is returned
// whole.
QString FirstEntry(const QString& list) {
    return list.section(u';', 0, 0);
}

// Parks each "&&" as \x01 so that the removal of single '&' spares it, then restores it as one
// '&': "Save && &Quit" becomes "Save & Quit".
QString WithoutAccelerator(QString caption) {
    return caption.replace(QStringLiteral("&&"), QStringLiteral("\x01"))
        .remove(u'&')
        .replace(u'\x01', u'&');
}

} // namespace

// The control owns its data link; the link is given this control as its owner.
TCustomDBCheckBoxX::TCustomDBCheckBoxX(QWidget* parent)
    : QWidget(parent), dataLink_(std::make_unique<TFieldDataLinkX>(this)) {
    resize(97, 17);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled, false);
    // Both link callbacks route into this control: field changes are shown, and record updates
    // write the state back.
    dataLink_->OnDataChange = [this](TFieldDataLinkX*) { DataChange(); };
    dataLink_->OnUpdateData = [this](TFieldDataLinkX*) { UpdateData(); };
    // An unbound control starts with the value false, so GetFieldState reads cbUnchecked rather
    // than grayed.
    dataLink_->SetValue(false);
}

// The callbacks are cleared before dataLink_ is destroyed after this body, so nothing the link
// fires while it is torn down reaches this control.
TCustomDBCheckBoxX::~TCustomDBCheckBoxX() {
    dataLink_->OnDataChange = nullptr;
    dataLink_->OnUpdateData = nullptr;
}

// ---- Properties ---------------------------------------------------------

void TCustomDBCheckBoxX::SetAlignment(db::TAlignment alignment) {
    alignment_ = alignment;
    update();
}

void TCustomDBCheckBoxX::SetAlwaysShowBorder(bool value) {
    alwaysShowBorder_ = value;
    update();
}

void TCustomDBCheckBoxX::SetCaption(const QString& caption) {
    caption_ = caption;
    UpdateShortcut();
    update();
}

void TCustomDBCheckBoxX::SetColor(ui::TColor color) {
    color_ = color;
    update();
}

void TCustomDBCheckBoxX::SetFlat(bool flat) {
    flat_ = flat;
    update();
}

// A new mapping can change the state the current field text stands for, so it is read again.
void TCustomDBCheckBoxX::SetValueChecked(const QString& value) {
    valueChecked_ = value;
    DataChange();
}

void TCustomDBCheckBoxX::SetValueUnchecked(const QString& value) {
    valueUnchecked_ = value;
    DataChange();
}

// When bound, the data set is put into edit state before the state changes, so the write in
// UpdateData happens within an edit.
void TCustomDBCheckBoxX::SetState(TCheckBoxState state) {
    if (!IsDataIndependent())
        dataLink_->Edit();
    InternalSetState(state);
    try {
        UpdateData();
    } catch (...) {
        // The link is reset so that the shown state follows the field again, and the error is
        // rethrown to the caller.
        dataLink_->Reset();
        throw;
    }
}

// ---- States and the field -----------------------------------------------

TCheckBoxState TCustomDBCheckBoxX::GetFieldState() const {
    // Unbound, any value that is not a bool (the Null variant too) shows as grayed.
    if (IsDataIndependent()) {
        const QVariant& value = dataLink_->DataIndependentValue();
        if (value.typeId() != QMetaType::Bool)
            return cbGrayed;
        return value.toBool() ? cbChecked : cbUnchecked;
    }
    const db::TField* field = dataLink_->Field();
    if (!field)
        return cbUnchecked;
    // A Null field is grayed whatever the lists hold; a Boolean field bypasses the lists.
    if (field->IsNull())
        return cbGrayed;
    if (field->DataType() == db::ftBoolean)
        return field->AsBoolean() ? cbChecked : cbUnchecked;
    const QString text = field->EditText();
    // The checked list is tried first, so a text in both lists counts as checked; a text in
    // neither is grayed.
    if (ListHolds(valueChecked_, text))
        return cbChecked;
    if (ListHolds(valueUnchecked_, text))
        return cbUnchecked;
    return cbGrayed;
}

// InternalSetState marks a change as the user's, so the flag is cleared afterwards: a state taken
// from the field is not a user change.
void TCustomDBCheckBoxX::DataChange() {
    InternalSetState(GetFieldState());
    changedByUser_ = false;
}

// An unchanged state returns early, so neither OnClick fires nor changedByUser_ is set. Every real
// change fires OnClick, field-driven ones included, except while TakeFocus has clicks disabled.
void TCustomDBCheckBoxX::InternalSetState(TCheckBoxState state) {
    if (state == state_)
        return;
    state_ = state;
    if (!clicksDisabled_ && OnClick)
        OnClick(this);
    update();
    changedByUser_ = true;
}

// Writes the shown state: grayed becomes Null (Clear for a field), a Boolean field takes the bool,
// and any other field gets the first text of the matching list, so ValueChecked "Yes;Y" writes
// "Yes".
void TCustomDBCheckBoxX::WriteToField() {
    if (IsDataIndependent()) {
        dataLink_->SetValue(state_ == cbGrayed ? db::NullVariant() : QVariant(Checked()));
        return;
    }
    db::TField* field = dataLink_->Field();
    if (!field)
        return;
    if (state_ == cbGrayed)
        field->Clear();
    else if (field->DataType() == db::ftBoolean)
        field->SetAsBoolean(Checked());
    else
        field->SetEditText(FirstEntry(Checked() ? valueChecked_ : valueUnchecked_));
}

// When the link refuses edit, nothing changes. With AllowGrayed the cycle runs unchecked, grayed,
// checked, unchecked; without it grayed is only left, never entered.
void TCustomDBCheckBoxX::Toggle() {
    if (!dataLink_->Edit())
        return;
    switch (state_) {
    case cbUnchecked:
        InternalSetState(AllowGrayed ? cbGrayed : cbChecked);
        break;
    case cbChecked:
        InternalSetState(cbUnchecked);
        break;
    case cbGrayed:
        InternalSetState(cbChecked);
        break;
    }
    // Only marks the link modified; the field itself is written later, when the link asks for
    // UpdateData.
    dataLink_->Modified();
    update();
}

void TCustomDBCheckBoxX::Click() {
    Toggle();
}

// ---- Painting -----------------------------------------------------------

bool TCustomDBCheckBoxX::CaptionLeftOfBox() const {
    // Alignment and right-to-left flip each other: taLeftJustify in left-to-right puts the caption
    // left, and taRightJustify in right-to-left does too.
    const bool rightToLeft = layoutDirection() == Qt::RightToLeft;
    return (alignment_ == db::taLeftJustify) != rightToLeft;
}

void TCustomDBCheckBoxX::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    ui::TCanvas canvas(painter, palette(), event->region());
    Paint(canvas);
}

void TCustomDBCheckBoxX::Paint(ui::TCanvas& canvas) {
    // A mouse press shows as pressed only while the pointer is still inside; a held Space always
    // does.
    const bool pressed = (mouseDown_ && mouseInside_) || spacePressed_;
    DrawCheckBoxAll(canvas, state_, hasFocus(), pressed, mouseInside_);
}

void TCustomDBCheckBoxX::DrawCheckBoxAll(ui::TCanvas& canvas, TCheckBoxState state, bool focused,
                                         bool pressed, bool hot) {
    const ui::TRect client{0, 0, width(), height()};
    const bool captionLeft = CaptionLeftOfBox();
    const ui::TRect box = FitCheckBoxRect(client, captionLeft ? 1 : 0, 1);
    // The caption starts or ends 5 pixels from the box, on the side CaptionLeftOfBox chooses.
    const ui::TRect text = captionLeft ? ui::TRect{0, 0, box.Left - 5, height()}
                                       : ui::TRect{box.Right + 5, 0, width(), height()};
    DrawCheckBoxFrame(canvas, box, state, pressed, hot, focused);
    DrawCaption(canvas, text, focused);
}

void TCustomDBCheckBoxX::DrawCheckBoxFrame(ui::TCanvas& canvas, const ui::TRect& boxRect,
                                           TCheckBoxState state, bool pressed, bool hot,
                                           bool focused) {
    // The box's border is drawn active under the mouse, with focus, or always when
    // AlwaysShowBorder is set.
    const bool active = hot || focused || alwaysShowBorder_;
    PaintCellButton(canvas, boxRect, color_, cpsCheckboxX, pressed ? bppButton : bppNone, flat_,
                    active, isEnabled(), state);
}

// The caption is drawn with TextShowMnemonic, which hides the '&', so its width is measured on the
// text without accelerators. The area is centred vertically: a 17-pixel control with 13-pixel text
// starts it at y 2.
void TCustomDBCheckBoxX::DrawCaption(ui::TCanvas& canvas, const ui::TRect& textRect, bool focused) {
    QPainter& painter = canvas.Painter();
    painter.setFont(font());
    const QFontMetrics metrics(font());
    const QString shown = WithoutAccelerator(caption_);
    const int textHeight = metrics.height();
    const QRect area(textRect.Left, (height() - textHeight) / 2, metrics.horizontalAdvance(shown),
                     textHeight);
    const int flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextShowMnemonic;
    if (isEnabled()) {
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(area, flags, caption_);
    } else {
        painter.setPen(palette().color(QPalette::Light));
        painter.drawText(area.translated(1, 1), flags, caption_);
        painter.setPen(palette().color(QPalette::Disabled, QPalette::Text));
        painter.drawText(area, flags, caption_);
    }
    if (focused) {
        // The focus rectangle surrounds the caption by one pixel and is clipped to the widget.
        const QRect grown = area.adjusted(-1, -1, 1, 1).intersected(rect());
        canvas.DrawFocusRect(ui::TRect::FromQRect(grown));
    }
}

// ---- Keys, mouse and focus ----------------------------------------------

void TCustomDBCheckBoxX::UpdateShortcut() {
    // The old shortcut is released first so that a changed caption leaves only its own mnemonic
    // grabbed; a caption without '&' leaves shortcutId_ at 0.
    if (shortcutId_ != 0)
        releaseShortcut(shortcutId_);
    shortcutId_ = 0;
    const QKeySequence mnemonic = QKeySequence::mnemonic(caption_);
    if (!mnemonic.isEmpty())
        shortcutId_ = grabShortcut(mnemonic);
}

// clicksDisabled_ keeps any state change that happens while the focus moves here from firing
// OnClick. The result tells whether the focus actually arrived, since the control losing it can
// take it back.
bool TCustomDBCheckBoxX::TakeFocus() {
    if (hasFocus())
        return true;
    clicksDisabled_ = true;
    setFocus(Qt::MouseFocusReason);
    clicksDisabled_ = false;
    return hasFocus();
}

bool TCustomDBCheckBoxX::event(QEvent* event) {
    // Any exception from handling an event is reported through HandleCurrentException, and the
    // event then counts as handled.
    try {
        if (event->type() == QEvent::Shortcut &&
            static_cast<QShortcutEvent*>(event)->shortcutId() == shortcutId_) {
            // The click only happens when the focus really arrived.
            setFocus(Qt::ShortcutFocusReason);
            if (hasFocus())
                Click();
            return true;
        }
        // Esc stays with the control while it holds the user's change.
        if (event->type() == QEvent::ShortcutOverride &&
            static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape && changedByUser_) {
            event->accept();
            return true;
        }
        return QWidget::event(event);
    } catch (...) {
        ui::HandleCurrentException();
        return true;
    }
}

// Backspace and Space only put the link into edit; Space toggles on its release, and auto-repeats
// are ignored so holding it never toggles again.
void TCustomDBCheckBoxX::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Backspace:
        dataLink_->Edit();
        return;
    case Qt::Key_Space:
        if (!event->isAutoRepeat()) {
            dataLink_->Edit();
            spacePressed_ = true;
            update();
        }
        return;
    case Qt::Key_Escape: {
        // The flag is read before Reset, since a reset that brings the field's state back through
        // DataChange clears it. Without a user change, Escape goes on to the base handler.
        const bool wanted = changedByUser_;
        dataLink_->Reset();
        if (!wanted)
            QWidget::keyPressEvent(event);
        return;
    }
    default:
        QWidget::keyPressEvent(event);
        return;
    }
}

// Only the release of a Space whose press was seen here clicks; any other release goes to the base
// handler.
void TCustomDBCheckBoxX::keyReleaseEvent(QKeyEvent* event) {
    if (event->key() != Qt::Key_Space || event->isAutoRepeat() || !spacePressed_) {
        QWidget::keyReleaseEvent(event);
        return;
    }
    spacePressed_ = false;
    update();
    Click();
}

void TCustomDBCheckBoxX::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    // When the focus does not arrive, the press is dropped and nothing is drawn pressed.
    if (!TakeFocus())
        return;
    mouseDown_ = true;
    update();
}

// A double click counts as another press, so two quick clicks toggle twice.
void TCustomDBCheckBoxX::mouseDoubleClickEvent(QMouseEvent* event) {
    mousePressEvent(event);
}

void TCustomDBCheckBoxX::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !mouseDown_) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    mouseDown_ = false;
    update();
    // The click happens only when the button is released inside the control, after a press that
    // started here.
    if (rect().contains(event->position().toPoint()))
        Click();
}

void TCustomDBCheckBoxX::enterEvent(QEnterEvent* event) {
    mouseInside_ = true;
    update();
    QWidget::enterEvent(event);
}

void TCustomDBCheckBoxX::leaveEvent(QEvent* event) {
    mouseInside_ = false;
    update();
    QWidget::leaveEvent(event);
}

void TCustomDBCheckBoxX::focusInEvent(QFocusEvent* event) {
    update();
    QWidget::focusInEvent(event);
}

// The user's change reaches the field as the control is left; a field
// that refuses it takes the focus back.
void TCustomDBCheckBoxX::focusOutEvent(QFocusEvent* event) {
    // Press flags are cleared first so that a control that loses the focus mid-press is not left
    // drawn pressed.
    spacePressed_ = false;
    mouseDown_ = false;
    update();
    try {
        dataLink_->UpdateRecord();
    } catch (...) {
        setFocus();
        ui::HandleCurrentException();
        return;
    }
    QWidget::focusOutEvent(event);
}

// Both changes alter how the caption is drawn: its colours or its metrics.
void TCustomDBCheckBoxX::changeEvent(QEvent* event) {
    if (event->type() == QEvent::EnabledChange || event->type() == QEvent::FontChange)
        update();
    QWidget::changeEvent(event);
}

} // namespace kx
