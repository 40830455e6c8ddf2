/*
 * Implements the speed button. Its setters store a value and repaint, most of them only on a
 * change. The mouse handlers drive a small state machine over state_, down_, dragging_ and
 * pressedPart_. Painting goes to the shared cell button painter, or, for the glyph style, to a
 * face drawn here. A left press marks which part was hit; for the up-down style it fires
 * OnButtonDown at once and starts repeating at 400 ms, which RepeatTick then shortens to 100 ms.
 * Release decides the click, updates the latched state and stops the timer; Qt events reach these
 * handlers through ui::Guarded.
 */
#include "grid/buttons/editbuttoncontrolx.h"

#include "grid/paint/cellbuttonfaces.h"
#include "platform/ui/application.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QTimer>

#include <algorithm>

namespace kx {

namespace {

// The default repeat timer, built on a QTimer; its timeout runs inside ui::Guard and calls OnTimer
// only when one is set.
class TQtRepeatTimer : public TButtonRepeatTimerX {
public:
    TQtRepeatTimer() {
        QObject::connect(&timer_, &QTimer::timeout, ui::Guard([this] {
            if (OnTimer)
                OnTimer();
        }));
    }
    void Start(int intervalMs) override { timer_.start(intervalMs); }
    void Stop() override { timer_.stop(); }
    bool Running() const override { return timer_.isActive(); }
    int Interval() const override { return timer_.interval(); }

private:
    QTimer timer_;
};

// Any button other than right or middle, including no button, counts as left.
ui::TMouseButton MouseButtonOf(Qt::MouseButton button) {
    switch (button) {
    case Qt::RightButton:
        return ui::TMouseButton::mbRight;
    case Qt::MiddleButton:
        return ui::TMouseButton::mbMiddle;
    default:
        return ui::TMouseButton::mbLeft;
    }
}

// Grows the rect by d on every side; a negative d shrinks it, as PaintGlyphButton does with -1.
ui::TRect Inflated(const ui::TRect& r, int d) {
    return {r.Left - d, r.Top - d, r.Right + d, r.Bottom + d};
}

} // namespace

TEditButtonControlX::TEditButtonControlX(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::ArrowCursor);
}

TEditButtonControlX::~TEditButtonControlX() = default;

void TEditButtonControlX::SetStyle(TEditButtonStyleX style) {
    if (style == style_)
        return;
    style_ = style;
    update();
}

void TEditButtonControlX::SetActive(bool active) {
    if (active == active_)
        return;
    active_ = active;
    update();
}

void TEditButtonControlX::SetFlat(bool flat) {
    if (flat == flat_)
        return;
    flat_ = flat;
    update();
}

void TEditButtonControlX::SetGlyph(const QPixmap& glyph) {
    glyph_ = glyph;
    update();
}

void TEditButtonControlX::SetNumGlyphs(int numGlyphs) {
    // Clamped to 1..4; unlike most setters, this one repaints even when the value is unchanged.
    numGlyphs_ = std::clamp(numGlyphs, 1, 4);
    update();
}

void TEditButtonControlX::SetCaption(const QString& caption) {
    if (caption == caption_)
        return;
    caption_ = caption;
    update();
}

void TEditButtonControlX::SetFontColor(ui::TColor color) {
    fontColor_ = color;
    update();
}

void TEditButtonControlX::SetState(TButtonState state) {
    if (state == state_)
        return;
    state_ = state;
    update();
}

void TEditButtonControlX::SetDown(bool down) {
    // A button with GroupIndex 0 can never stay down, so every request becomes up. Once down with
    // AllowAllUp off, every request is ignored, so a latched button stays down.
    if (groupIndex_ == 0)
        down = false;
    if (down == down_ || (down_ && !allowAllUp_))
        return;
    down_ = down;
    SetState(down ? TButtonState::bsExclusive : TButtonState::bsUp);
}

void TEditButtonControlX::SetPressedLook(bool pressed) {
    if (pressed == pressedLook_)
        return;
    pressedLook_ = pressed;
    if (pressed) {
        // The group index is raised before SetDown(true), because SetDown forces up while the
        // index is 0. AllowAllUp is switched off afterwards, so the latch then holds.
        SetGroupIndex(1);
        SetDown(true);
        SetAllowAllUp(false);
        pressedPart_ = bppButton;
    } else {
        // AllowAllUp goes back on first, because SetDown(false) is ignored while a button is down
        // with it off; only then does the group return to 0.
        SetAllowAllUp(true);
        SetDown(false);
        SetGroupIndex(0);
        pressedPart_ = bppNone;
    }
    update();
}

void TEditButtonControlX::UpdatePressedPart(int y) {
    // A part is picked only while the state is down or exclusive. For an up-down pair of height
    // 21, half is 10: y < 10 picks the top button, y > 11 the lower half, and y of 10 or 11 picks
    // none.
    int part = bppNone;
    if (state_ == TButtonState::bsDown || state_ == TButtonState::bsExclusive) {
        if (style_ != ebsUpDownX)
            part = bppButton;
        else if (y < height() / 2)
            part = bppButton;
        else if (y > height() - height() / 2)
            part = bppLowerHalf;
    }
    if (part == pressedPart_)
        return;
    pressedPart_ = part;
    update();
}

void TEditButtonControlX::SetRepeatTimer(std::unique_ptr<TButtonRepeatTimerX> timer) {
    repeatTimer_ = std::move(timer);
    // The move destroys any earlier timer; the new one's ticks go to RepeatTick.
    repeatTimer_->OnTimer = [this] { RepeatTick(); };
}

void TEditButtonControlX::StartRepeat(int intervalMs) {
    if (!repeatTimer_)
        SetRepeatTimer(std::make_unique<TQtRepeatTimer>());
    // A timer already running at this interval is left alone so its phase is kept; otherwise it
    // restarts at the new interval.
    if (repeatTimer_->Running() && repeatTimer_->Interval() == intervalMs)
        return;
    repeatTimer_->Stop();
    repeatTimer_->Start(intervalMs);
}

void TEditButtonControlX::FireButtonDown(bool topButton, bool& autoRepeat) {
    // handled is local, so the handler's answer to it is dropped; only autoRepeat goes back to the
    // caller.
    bool handled = false;
    if (OnButtonDown)
        OnButtonDown(this, topButton, autoRepeat, handled);
}

void TEditButtonControlX::RepeatTick() {
    bool autoRepeat = style_ == ebsUpDownX;
    // A tick fires nothing unless the state is still down. The first tick after the 400 ms start
    // switches the timer to 100 ms. A handler that clears autoRepeat ends the repeating.
    if (state_ != TButtonState::bsDown)
        return;
    if (repeatTimer_->Interval() == 400)
        repeatTimer_->Start(100);
    FireButtonDown(pressedPart_ == bppButton, autoRepeat);
    if (!autoRepeat && repeatTimer_)
        repeatTimer_->Stop();
}

bool TEditButtonControlX::InClient(int x, int y) const {
    return x >= 0 && x < width() && y >= 0 && y <= height();
}

void TEditButtonControlX::MouseDown(ui::TMouseButton button, ui::TShiftState, int, int y) {
    // Only left presses on an enabled button count. A latched button keeps its exclusive state
    // instead of showing down.
    if (button != ui::TMouseButton::mbLeft || !isEnabled())
        return;
    if (!down_)
        SetState(TButtonState::bsDown);
    // Dragging starts before the part check, so a press in the gap between the halves still
    // follows the mouse until release.
    dragging_ = true;
    UpdatePressedPart(y);
    if (pressedPart_ == bppNone)
        return;
    // Only the up-down style asks for repeating from the start; for other styles the handler may
    // set autoRepeat to get it.
    bool autoRepeat = style_ == ebsUpDownX;
    FireButtonDown(pressedPart_ == bppButton, autoRepeat);
    if (autoRepeat)
        StartRepeat(400);
}

void TEditButtonControlX::MouseMove(ui::TShiftState shift, int x, int y) {
    if (dragging_) {
        // While dragging, the state follows the pointer: down inside, up outside, and exclusive
        // throughout for a latched button. OnMouseMove is forwarded whether or not a drag is on.
        TButtonState state = down_ ? TButtonState::bsExclusive : TButtonState::bsUp;
        if (InClient(x, y))
            state = down_ ? TButtonState::bsExclusive : TButtonState::bsDown;
        SetState(state);
        // Leaving the pressed half of a pair lets it go: no steps, no click.
        const int half = height() / 2;
        if (style_ == ebsUpDownX && state_ == TButtonState::bsDown &&
            ((pressedPart_ == bppLowerHalf && y < half) ||
             (pressedPart_ == bppButton && y > height() - half)))
            SetState(TButtonState::bsUp);
    }
    if (OnMouseMove)
        OnMouseMove(this, shift, x, y);
}

void TEditButtonControlX::MouseUp(ui::TMouseButton button, ui::TShiftState shift, int x, int y) {
    // An up-down pair whose pressed half was let go during the drag (its state is no longer down)
    // fires no click. Click reads this flag, and it is cleared on every exit, also when a handler
    // throws.
    suppressClick_ = style_ == ebsUpDownX && state_ != TButtonState::bsDown;
    bool doClick = false;
    if (dragging_) {
        dragging_ = false;
        // A click counts only when the release is inside. A group-0 button pops up, a click
        // toggles a latched one, and a release outside returns a down button to exclusive.
        doClick = InClient(x, y);
        if (groupIndex_ == 0)
            SetState(TButtonState::bsUp);
        else if (doClick)
            SetDown(!down_);
        else if (down_)
            SetState(TButtonState::bsExclusive);
    }
    try {
        if (doClick)
            Click();
        if (OnMouseUp)
            OnMouseUp(this, button, shift, x, y);
    } catch (...) {
        suppressClick_ = false;
        throw;
    }
    suppressClick_ = false;
    // Recomputed after release, so a button that is now up shows no pressed part while a latched
    // one keeps its part.
    UpdatePressedPart(y);
    if (repeatTimer_ && repeatTimer_->Running())
        repeatTimer_->Stop();
}

void TEditButtonControlX::CancelDrag() {
    if (!dragging_)
        return;
    dragging_ = false;
    SetState(down_ ? TButtonState::bsExclusive : TButtonState::bsUp);
    // A latched button keeps its pressed part; the others drop it.
    pressedPart_ = down_ ? pressedPart_ : bppNone;
    if (repeatTimer_)
        repeatTimer_->Stop();
}

void TEditButtonControlX::Click() {
    if (!suppressClick_ && OnClick)
        OnClick(this);
}

// Without a parent this is the button face colour; a custom control gives its Color, and any other
// widget gives its palette background colour.
ui::TColor TEditButtonControlX::ParentColor() const {
    const QWidget* parent = parentWidget();
    if (!parent)
        return ui::clBtnFace;
    if (const auto* control = qobject_cast<const ui::TCustomControl*>(parent))
        return control->Color();
    const QColor color = parent->palette().color(parent->backgroundRole());
    return ui::RGBColor(color.red(), color.green(), color.blue());
}

void TEditButtonControlX::Paint(ui::TCanvas& canvas) {
    if (style_ == ebsGlyphX) {
        PaintGlyphButton(canvas);
        return;
    }
    const bool pressed = state_ == TButtonState::bsDown || state_ == TButtonState::bsExclusive;
    // Styles other than glyph use the shared painter with that style's look; a part is passed only
    // while the state is down or exclusive.
    PaintCellButton(canvas, {0, 0, width(), height()}, ParentColor(), EditButtonPaintStyles[style_],
                    pressed ? pressedPart_ : bppNone, flat_, active_, isEnabled(), cbUnchecked);
}

void TEditButtonControlX::PaintGlyphButton(ui::TCanvas& canvas) {
    const ui::TRect client{0, 0, width(), height()};
    const bool pressed = state_ == TButtonState::bsDown || state_ == TButtonState::bsExclusive;
    // A themed or non-flat button paints just its face. A flat button without themes paints its
    // face clipped one pixel inward, which leaves the outer ring for the hot edge or, when not
    // hot, for a frame in the surrounding colour.
    if (ButtonThemesEnabled() || !flat_) {
        PaintGlyphFace(canvas, client);
        return;
    }
    const ui::TClip clip = canvas.Clip();
    canvas.IntersectClipRect(Inflated(client, -1));
    PaintGlyphFace(canvas, client);
    canvas.SetClip(clip);
    if (active_)
        canvas.DrawEdge(client, pressed ? ui::BDR_SUNKENOUTER : ui::BDR_RAISEDINNER, ui::BF_RECT);
    else
        FrameRect(canvas, client, ParentColor());
}

// The speed button's own face: its frame, then the glyph image of its state
// with the caption beside it, pushed one pixel down and right while pressed.
void TEditButtonControlX::PaintGlyphFace(ui::TCanvas& canvas, const ui::TRect& rect) {
    const bool pressed = state_ == TButtonState::bsDown || state_ == TButtonState::bsExclusive;
    canvas.SetBrushColor(ui::clBtnFace);
    canvas.FillRect(rect);
    if (ButtonThemesEnabled()) {
        if (!flat_ || active_ || pressed) {
            QStyleOption option;
            option.initFrom(this);
            option.rect = rect.ToQRect();
            option.state = QStyle::State_Enabled;
            if (!isEnabled())
                option.state = QStyle::State_None;
            option.state |= pressed ? QStyle::State_Sunken : QStyle::State_Raised;
            if (active_)
                option.state |= QStyle::State_MouseOver | QStyle::State_AutoRaise;
            style()->drawPrimitive(QStyle::PE_PanelButtonTool, &option, &canvas.Painter(), this);
        }
    } else if (!flat_) {
        canvas.DrawEdge(rect,
                        pressed ? ui::BDR_SUNKENOUTER | ui::BDR_SUNKENINNER
                                : ui::BDR_RAISEDOUTER | ui::BDR_RAISEDINNER,
                        ui::BF_RECT);
    }
    const int shift = pressed ? 1 : 0;
    int glyphWidth = 0;
    QPixmap image;
    if (!glyph_.isNull()) {
        // The glyph strip holds numGlyphs_ images side by side: 0 normal, 1 disabled, 2 down, 3
        // exclusive, each used only when the strip has that many. A 64-wide strip of 4 gives
        // 16-wide images, with the exclusive one at x 48.
        glyphWidth = glyph_.width() / numGlyphs_;
        int index = 0;
        if (!isEnabled() && numGlyphs_ > 1)
            index = 1;
        else if (state_ == TButtonState::bsDown && numGlyphs_ > 2)
            index = 2;
        else if (state_ == TButtonState::bsExclusive && numGlyphs_ > 3)
            index = 3;
        image = glyph_.copy(index * glyphWidth, 0, glyphWidth, glyph_.height());
    }
    const int textWidth = caption_.isEmpty() ? 0 : canvas.TextWidth(caption_);
    const int spacing = glyphWidth > 0 && textWidth > 0 ? 4 : 0;
    const int total = textWidth + spacing + glyphWidth;
    // The caption and the image are centred together as one block, caption first. With a 60-wide
    // rect, a 20-wide caption and a 16-wide glyph, total is 40, left is (60 - 40 + 1) / 2 = 10,
    // and the image sits at x 34.
    const int left = rect.Left + (rect.Width() - total + 1) / 2 + shift;
    if (textWidth > 0) {
        canvas.SetFontColor(isEnabled() ? fontColor_ : ui::clGrayText);
        const int top = rect.Top + (rect.Height() - canvas.TextHeight(caption_)) / 2 + shift;
        canvas.TextOut(left, top, caption_);
    }
    if (!image.isNull()) {
        const int top = rect.Top + (rect.Height() - image.height() + 1) / 2 + shift;
        canvas.Painter().drawPixmap(left + textWidth + spacing, top, image);
    }
}

void TEditButtonControlX::paintEvent(QPaintEvent* event) {
    ui::Guarded([&] {
        QPainter painter(this);
        ui::TCanvas canvas(painter, palette(), event->region());
        canvas.SetFont(font());
        Paint(canvas);
    });
}

void TEditButtonControlX::mousePressEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    ui::Guarded([&] {
        MouseDown(MouseButtonOf(event->button()),
                  ui::ShiftState(event->modifiers(), event->buttons()), p.x(), p.y());
    });
}

void TEditButtonControlX::mouseDoubleClickEvent(QMouseEvent* event) {
    // A double click is handled as one more press, so each click of a fast series fires a press.
    mousePressEvent(event);
}

void TEditButtonControlX::mouseMoveEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    ui::Guarded(
        [&] { MouseMove(ui::ShiftState(event->modifiers(), event->buttons()), p.x(), p.y()); });
}

void TEditButtonControlX::mouseReleaseEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    ui::Guarded([&] {
        MouseUp(MouseButtonOf(event->button()),
                ui::ShiftState(event->modifiers(), event->buttons()), p.x(), p.y());
    });
}

void TEditButtonControlX::changeEvent(QEvent* event) {
    if (event->type() == QEvent::EnabledChange) {
        // Disabling during a press drops the drag without a click and stops the timer.
        if (!isEnabled())
            CancelDrag();
        update();
    }
    QWidget::changeEvent(event);
}

} // namespace kx

#include "moc_editbuttoncontrolx.cpp"
