// The edit's buttons and areas: where the buttons, the picture and the text
// lie, the buttons' presses, drop-downs and menus, and the mouse, key and
// other notices the edit answers around them.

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

// Posted event that carries a button line's Tag. It arrives once a drop-down menu has closed, and
// event() then removes that tag from pendingMenuTags_.
class TPendingMenuEvent : public QEvent {
public:
    // The type comes from PendingMenuEvent(), which event() compares against to recognise this
    // event.
    explicit TPendingMenuEvent(int tag) : QEvent(TCustomDBEditX::PendingMenuEvent()), tag_(tag) {}
    int Tag() const { return tag_; }

private:
    int tag_;
};

} // namespace

// ---- Buttons.

TEditButtonX* TCustomDBEditX::ButtonOfLine(int line) const {
    if (line == 0)
        return &EditButton();
    return line - 1 < EditButtons().Count() ? EditButtons().ButtonAt(line - 1) : nullptr;
}

// Gives nullptr for a line that LayoutEditButtons has not created yet, so callers must check the
// result.
TEditButtonControlX* TCustomDBEditX::ButtonControl(int line) const {
    return line < int(buttonLines_.size()) ? buttonLines_[line].control : nullptr;
}

QFrame* TCustomDBEditX::ButtonSeparator(int line) const {
    return line < int(buttonLines_.size()) ? buttonLines_[line].separator : nullptr;
}

// A single border takes two pixels on each side. ClientRect and everything placed inside it shrink
// by this amount.
int TCustomDBEditX::BorderWidth() const {
    return borderStyle_ == ui::TBorderStyle::bsSingle ? 2 : 0;
}

// The rect is in Left, Top, Right, Bottom form. For example, a 100×22 edit with a single border
// gives {2, 2, 98, 20}.
ui::TRect TCustomDBEditX::ClientRect() const {
    const int b = BorderWidth();
    return {b, b, width() - b, height() - b};
}

ui::TRect TCustomDBEditX::ButtonsRect() const {
    const ui::TRect client = ClientRect();
    return {client.Right - buttonsWidth_, client.Top, client.Right, client.Bottom};
}

// imageWidth_ is set in ImageChanged and is 0 when no picture is shown, so this rect is then
// empty.
ui::TRect TCustomDBEditX::ImageRect() const {
    const ui::TRect client = ClientRect();
    return {client.Left, client.Top, client.Left + imageWidth_, client.Bottom};
}

// The space left between the picture on the left and the buttons on the right. UpdateTextArea
// passes the same two widths to setTextMargins.
ui::TRect TCustomDBEditX::TextAreaRect() const {
    ui::TRect r = ClientRect();
    r.Right -= buttonsWidth_;
    r.Left += imageWidth_;
    return r;
}

// One pixel narrower on the right, so text painted by the edit does not touch the first button or
// its separator.
ui::TRect TCustomDBEditX::TextRect() const {
    ui::TRect r = TextAreaRect();
    r.Right -= 1;
    return r;
}

// Keeps one control and one separator for each button line and copies each button's properties and
// handlers onto its control. It then places the controls from right to left inside the client rect
// and sets buttonsWidth_ and laidOut_, which the setters check before laying out again.
void TCustomDBEditX::LayoutEditButtons() {
    const ui::TRect area = ButtonsRect();
    const int available = area.Height();
    const int lines = EditButtons().Count() + 1;
    // Lines left over after buttons were removed are deleted from the end, so control indexes keep
    // matching ButtonOfLine.
    while (int(buttonLines_.size()) > lines) {
        delete buttonLines_.back().control;
        delete buttonLines_.back().separator;
        buttonLines_.pop_back();
    }
    while (int(buttonLines_.size()) < lines) {
        TButtonLine line;
        line.control = CreateEditButtonControl();
        // The separator is a child of the edit and fills its background, so the palette colour set
        // in UpdateEditButtonsState shows.
        line.separator = new QFrame(this);
        line.separator->setAutoFillBackground(true);
        buttonLines_.push_back(line);
    }
    // All buttons share one height. It is the smallest EditButtonHeightFor among visible buttons
    // that pass the 1.5× check below, and the full client height otherwise.
    int height = available;
    std::vector<int> widths(lines, 0);
    for (int i = 0; i < lines; ++i) {
        const TEditButtonX& button = *ButtonOfLine(i);
        TEditButtonControlX* control = buttonLines_[i].control;
        control->setVisible(button.Visible());
        control->setEnabled(button.Enabled());
        control->SetStyle(button.Style());
        control->SetGlyph(button.Glyph());
        control->SetNumGlyphs(button.NumGlyphs());
        control->setToolTip(button.Hint());
        control->SetFlat(flat_);
        int width = 0;
        if (button.Visible()) {
            // The button's own Width wins, then the flat width, then the style's scroll bar
            // extent. Hidden buttons keep width 0 and take no space.
            width = button.Width() > 0 ? button.Width()
                    : flat_            ? FlatEditButtonWidth()
                                       : style()->pixelMetric(QStyle::PM_ScrollBarExtent);
            // Example: a width of 17 gives lround(25.5) = 26. A client 26 pixels high or less
            // keeps the full height, and a taller one lets EditButtonHeightFor shorten the
            // buttons.
            if (available > std::lround(width * 1.5))
                height = std::min(height, EditButtonHeightFor(width, flat_));
        }
        widths[i] = width;
        // Tag stores the line so the handlers can find the button again through
        // ButtonOfLine(control->Tag).
        control->Tag = i;
        // The handlers are set again on every layout. They capture this and cast the sender back
        // to the control that raised the event.
        control->OnButtonDown = [this](QObject* sender, bool top, bool& autoRepeat, bool& handled) {
            EditButtonDown(static_cast<TEditButtonControlX*>(sender), top, autoRepeat, handled);
        };
        control->OnClick = [this](QObject* sender) {
            EditButtonClick(static_cast<TEditButtonControlX*>(sender));
        };
        control->OnMouseMove = [this](QObject* sender, ui::TShiftState shift, int x, int y) {
            EditButtonMouseMove(static_cast<TEditButtonControlX*>(sender), shift, x, y);
        };
        control->OnMouseUp = [this](QObject* sender, ui::TMouseButton mouseButton,
                                    ui::TShiftState shift, int x, int y) {
            EditButtonMouseUp(static_cast<TEditButtonControlX*>(sender), mouseButton, shift, x, y);
        };
    }
    buttonHeight_ = height;
    const ui::TRect client = ClientRect();
    int right = client.Right;
    for (int i = lines - 1; i >= 0; --i) {
        // Only flat edits show a 1-pixel separator, and only to the left of a visible button.
        const bool separated = flat_ && widths[i] > 0;
        buttonLines_[i].control->setGeometry(right - widths[i], client.Top, widths[i], height);
        right -= widths[i];
        buttonLines_[i].separator->setGeometry(right - 1, client.Top, 1, height);
        buttonLines_[i].separator->setVisible(separated);
        right -= separated ? 1 : 0;
    }
    // The sum of all widths and separators. For example, two flat buttons 15 wide give 15 + 1 + 15
    // + 1 = 32.
    buttonsWidth_ = client.Right - right;
    laidOut_ = true;
}

// A control is enabled only when both the edit and its button are enabled. Separators take the
// button face colour while the border is active and the edit's colour otherwise.
void TCustomDBEditX::UpdateEditButtonsState() {
    for (int i = 0; i < int(buttonLines_.size()); ++i) {
        const TEditButtonX* button = ButtonOfLine(i);
        TEditButtonControlX* control = buttonLines_[i].control;
        control->setEnabled(isEnabled() && button && button->Enabled());
        control->SetActive(borderActive_);
        QPalette palette = buttonLines_[i].separator->palette();
        palette.setColor(QPalette::Window,
                         ui::ToQColor(borderActive_ ? ui::clBtnFace : color_, this->palette()));
        buttonLines_[i].separator->setPalette(palette);
    }
}

// Lays out again only after the first layout, since showEvent does the first one. The text margins
// and painting then follow the new strip width.
void TCustomDBEditX::EditButtonsChanged() {
    if (laidOut_)
        LayoutEditButtons();
    UpdateEditButtonsState();
    UpdateTextArea();
    update();
}

void TCustomDBEditX::EditButtonPressed(bool) {
    // Up-down buttons never drop down, and a press while the list is already dropped is left to
    // the click handling.
    if (EditButton().Style() == ebsUpDownX || droppedDown_)
        return;
    DropDown();
    // Tells EditButtonClick that this press opened the list, so the click that follows must not
    // close it again.
    droppedOnButtonDown_ = true;
}

// Shows the main button as pressed and closes an open MRU list, so only one drop-down is open at a
// time.
void TCustomDBEditX::DropDown() {
    if (!buttonLines_.empty())
        buttonLines_[0].control->SetPressedLook(true);
    if (mruDroppedDown_)
        MRUCloseUp(false);
}

void TCustomDBEditX::CloseUp(bool) {
    if (!buttonLines_.empty())
        buttonLines_[0].control->SetPressedLook(false);
}

// The tag stays in pendingMenuTags_ until the posted event is handled. A press on that button in
// the meantime is swallowed by EditButtonDown, so the click that closed the menu does not open it
// again.
void TCustomDBEditX::PostPendingMenu(int tag) {
    pendingMenuTags_.insert(tag);
    QCoreApplication::postEvent(this, new TPendingMenuEvent(tag));
}

void TCustomDBEditX::ShowButtonMenu(TEditButtonControlX* control, TEditButtonX* button) {
    QMenu* menu = button->DropdownMenu;
    // For a right-to-left menu, the menu's right edge lines up with the button's right edge.
    // Otherwise the menu opens at the button's bottom-left corner.
    const bool rightAligned = menu->layoutDirection() == Qt::RightToLeft;
    QPoint at = control->mapToGlobal(QPoint(0, control->height()));
    if (rightAligned)
        at.rx() += control->width() - menu->sizeHint().width();
    // exec runs a nested event loop during which the control may be deleted, for example by
    // LayoutEditButtons. The QPointer is checked before the mouse-up that releases the button.
    QPointer<TEditButtonControlX> alive(control);
    menu->exec(at);
    PostPendingMenu(control->Tag);
    if (alive)
        alive->MouseUp(ui::TMouseButton::mbLeft, 0, 0, 0);
}

// For the main button, the edit's OnButtonDown may take the press first. If it does not, the
// button opens its drop-down menu, or, when it has neither a menu nor an Action, the drop-down
// list. Other buttons run their own OnDown and then show their menu if the press was not handled.
void TCustomDBEditX::EditButtonDown(TEditButtonControlX* control, bool topButton, bool& autoRepeat,
                                    bool& handled) {
    if (focusPolicy() != Qt::NoFocus)
        setFocus(Qt::MouseFocusReason);
    handled = false;
    // A press that arrives while this button's menu closing is still pending is dropped, and the
    // tag is consumed.
    if (pendingMenuTags_.erase(control->Tag) > 0)
        return;
    TEditButtonX* button = ButtonOfLine(control->Tag);
    if (!button)
        return;
    if (control->Tag == 0) {
        if (OnButtonDown)
            OnButtonDown(this, topButton, autoRepeat, handled);
        if (handled)
            return;
        if (button->DropdownMenu)
            ShowButtonMenu(control, button);
        else if (!button->Action())
            EditButtonPressed(!topButton);
        return;
    }
    if (button->OnDown)
        button->OnDown(control, topButton, autoRepeat, handled);
    if (!handled && button->DropdownMenu)
        ShowButtonMenu(control, button);
}

void TCustomDBEditX::EditButtonClick(TEditButtonControlX* control) {
    bool handled = false;
    TEditButtonX* button = ButtonOfLine(control->Tag);
    if (!button)
        return;
    // The button's Click runs first. The edit's OnButtonClick is called only for the main button,
    // and only if Click left handled false.
    button->Click(this, handled);
    if (control->Tag == 0 && !handled && OnButtonClick)
        OnButtonClick(this, handled);
    const bool main = control->Tag == 0;
    // The click that follows the opening press leaves the list open, and a later click on the main
    // button closes it.
    if (!handled && droppedDown_ && !droppedOnButtonDown_ && main)
        CloseUp(false);
    // Nothing drops down from a plain edit: its button must not stay latched.
    else if (main && !droppedDown_ && control->PressedLook())
        CloseUp(false);
    // Cleared after every click, so the next click is judged afresh.
    droppedOnButtonDown_ = false;
}

void TCustomDBEditX::EditButtonMouseMove(TEditButtonControlX*, ui::TShiftState, int, int) {}

void TCustomDBEditX::EditButtonMouseUp(TEditButtonControlX* control, ui::TMouseButton,
                                       ui::TShiftState, int x, int y) {
    // Releasing outside the control clears the flag, so it does not carry over to a later click.
    if (!control->rect().contains(x, y))
        droppedOnButtonDown_ = false;
}

// ---- Tool tips, mouse and other notices.

bool TCustomDBEditX::event(QEvent* event) {
    // The holder sees each event first, run inside ui::Guarded, and may consume it.
    if (holderIntf_) {
        bool done = false;
        ui::Guarded([&] { done = holderIntf_->EditorWndProc(this, event); });
        if (done)
            return true;
    }
    if (event->type() == PendingMenuEvent()) {
        pendingMenuTags_.erase(static_cast<TPendingMenuEvent*>(event)->Tag());
        return true;
    }
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        // When tooltips_ is on and the text is cut off, the full text is shown below the edit
        // instead of the hint.
        if (tooltips_ && TextDoesNotFit()) {
            QToolTip::showText(mapToGlobal(QPoint(0, height())), EditText(), this);
            return true;
        }
        if (!showHint_) {
            QToolTip::hideText();
            event->ignore();
            return true;
        }
        QToolTip::showText(help->globalPos(), toolTip(), this);
        return true;
    }
    // While the MRU list is open, key presses go to HandleMRUKey first. Keys it does not take
    // reach the line edit.
    if (event->type() == QEvent::KeyPress && mruDroppedDown_) {
        bool taken = false;
        ui::Guarded([&] { taken = HandleMRUKey(static_cast<QKeyEvent*>(event)); });
        if (taken)
            return true;
    }
    return TCustomMaskEdit::event(event);
}

// The test is half-open to match the exclusive Right and Bottom edges. A point on
// ButtonsRect().Left counts as over the buttons.
bool TCustomDBEditX::OverButtonsOrImage(QPoint p) const {
    const auto inside = [p](const ui::TRect& r) {
        return p.x() >= r.Left && p.x() < r.Right && p.y() >= r.Top && p.y() < r.Bottom;
    };
    return inside(ButtonsRect()) || inside(ImageRect());
}

void TCustomDBEditX::mousePressEvent(QMouseEvent* event) {
    // Presses on the buttons or the picture never reach the text.
    if (OverButtonsOrImage(event->position().toPoint()))
        return;
    if (holderIntf_ && event->button() == Qt::LeftButton) {
        QPoint point;
        qint64 time = 0;
        holderIntf_->GetMouseDownInfo(point, time);
        // A press close enough in place and time to the holder's recorded mouse-down is turned
        // into a double click.
        if (time != 0 && IsSecondClick(point, event->globalPosition().toPoint(),
                                       qint64(event->timestamp()) - time)) {
            mouseDoubleClickEvent(event);
            return;
        }
    }
    TCustomMaskEdit::mousePressEvent(event);
    // With word wrap, the caret position comes from the wrapped layout rather than the line edit's
    // single-line hit test. Shift extends the selection.
    if (wordWrap_ && event->button() == Qt::LeftButton) {
        const int position = WrappedEditPosition(*this, WrapArea(), event->pos());
        if (event->modifiers() & Qt::ShiftModifier)
            ExtendEditSelection(*this, position);
        else
            setCursorPosition(position);
    }
}

void TCustomDBEditX::mouseDoubleClickEvent(QMouseEvent* event) {
    if (OverButtonsOrImage(event->position().toPoint()))
        return;
    TCustomMaskEdit::mouseDoubleClickEvent(event);
}

void TCustomDBEditX::mouseMoveEvent(QMouseEvent* event) {
    const bool over = OverButtonsOrImage(event->position().toPoint());
    setCursor(over ? Qt::ArrowCursor : Qt::IBeamCursor);
    // Over the buttons or the picture, a drag with the left button held still goes on, so a
    // selection can run past the text area.
    if (over && !(event->buttons() & Qt::LeftButton))
        return;
    if (wordWrap_ && (event->buttons() & Qt::LeftButton)) {
        ExtendEditSelection(*this, WrappedEditPosition(*this, WrapArea(), event->pos()));
        return;
    }
    TCustomMaskEdit::mouseMoveEvent(event);
}

// Up and Down move between the wrapped lines once the key-down handling
// (which may step a combo box's items) left them.
void TCustomDBEditX::keyPressEvent(QKeyEvent* event) {
    // Without word wrap, or with Alt or Ctrl held, the key goes to the line edit unchanged.
    const bool lineKey = event->key() == Qt::Key_Up || event->key() == Qt::Key_Down;
    if (!wordWrap_ || !lineKey || (event->modifiers() & (Qt::AltModifier | Qt::ControlModifier))) {
        TCustomMaskEdit::keyPressEvent(event);
        return;
    }
    event->accept();
    int key = event->key();
    ui::Guarded([&] {
        KeyDown(key, ui::ShiftState(event->modifiers()));
        // KeyDown can set key to 0 to consume it. Only a key it leaves in place moves the wrapped
        // caret.
        if (key != 0)
            MoveWrappedCaret(*this, WrapArea(), key == Qt::Key_Down,
                             event->modifiers() & Qt::ShiftModifier);
    });
}

void TCustomDBEditX::enterEvent(QEnterEvent* event) {
    TCustomMaskEdit::enterEvent(event);
    // UpdateBorderActive reads mouseInside_, so the flag must be set first.
    mouseInside_ = true;
    ui::Guarded([this] { UpdateBorderActive(); });
}

void TCustomDBEditX::leaveEvent(QEvent* event) {
    TCustomMaskEdit::leaveEvent(event);
    mouseInside_ = false;
    ui::Guarded([this] { UpdateBorderActive(); });
}

void TCustomDBEditX::resizeEvent(QResizeEvent* event) {
    TCustomMaskEdit::resizeEvent(event);
    // The order matters: the text margins use the buttonsWidth_ that LayoutEditButtons has just
    // computed.
    ui::Guarded([this] {
        LayoutEditButtons();
        UpdateEditButtonsState();
        UpdateTextArea();
    });
}

void TCustomDBEditX::showEvent(QShowEvent* event) {
    TCustomMaskEdit::showEvent(event);
    ui::Guarded([this] {
        // The first show lays out the buttons only if no resize or setter has done so already.
        if (!laidOut_) {
            LayoutEditButtons();
            UpdateEditButtonsState();
            UpdateTextArea();
        }
    });
}

void TCustomDBEditX::changeEvent(QEvent* event) {
    TCustomMaskEdit::changeEvent(event);
    ui::Guarded([&] {
        switch (event->type()) {
        case QEvent::EnabledChange:
            UpdateEditButtonsState();
            break;
        // The font sets the text height in AdjustHeight, so the height and the text margins are
        // refreshed.
        case QEvent::FontChange:
            UpdateHeight();
            UpdateTextArea();
            break;
        case QEvent::StyleChange:
        case QEvent::PaletteChange:
            ResetButtonBitmaps();
            break;
        default:
            break;
        }
    });
}

} // namespace kx
