/*
 * Implements a label that draws its caption with raised, inset or shadowed copies and can resize
 * itself to fit the text. Each setter stores its value, then calls AdjustBounds when the size can
 * change, UpdateShortcut when the accelerator can change, and update to repaint. paintEvent fills
 * the background unless the label is transparent, then draws the shadow or offset copies in the
 * light and dark colours, and then the caption on top. An accelerator grabbed from the caption is
 * turned into focus for FocusControl in event(). Mouse enter and leave are forwarded to
 * OnMouseEnter and OnMouseLeave.
 */
#include "frame/controls/panels/customextlabel.h"

#include "platform/ui/application.h"
#include "platform/ui/canvas.h"

#include <QPaintEvent>
#include <QPainter>
#include <QShortcutEvent>

namespace kx {
namespace {

// The offsets of the copies drawn before the text, in drawing order.
struct TCopy {
    int dx;
    int dy;
    bool light;
};

// dtShadow and dtNone give no copies; the shadow is drawn by paintEvent itself. For dtHeavyRaised,
// the light copy goes one pixel up-left and the dark copy one pixel down-right, so the text
// appears to stand out.
QList<TCopy> Copies(TDrawType type) {
    switch (type) {
    case dtLightRaised:
        return {{-1, -1, true}};
    case dtHeavyRaised:
        return {{-1, -1, true}, {1, 1, false}};
    case dtLightInsert:
        return {{1, 1, true}};
    case dtHeavyInsert:
        return {{1, 1, true}, {-1, -1, false}};
    default:
        return {};
    }
}

// Moves both corners together, so the width and height stay the same.
ui::TRect Shifted(const ui::TRect& r, int dx, int dy) {
    return {r.Left + dx, r.Top + dy, r.Right + dx, r.Bottom + dy};
}

} // namespace

// This size stays until a setter or a font change calls AdjustBounds.
TCustomExtLabel::TCustomExtLabel(QWidget* parent) : QWidget(parent) {
    resize(66, 18);
}

void TCustomExtLabel::SetCaption(const QString& caption) {
    caption_ = caption;
    UpdateShortcut();
    AdjustBounds();
    update();
}

void TCustomExtLabel::SetAlignment(Qt::Alignment alignment) {
    if (alignment == alignment_)
        return;
    alignment_ = alignment;
    update();
}

void TCustomExtLabel::SetAutoSize(bool autoSize) {
    autoSize_ = autoSize;
    AdjustBounds();
}

void TCustomExtLabel::SetShowAccelChar(bool show) {
    showAccelChar_ = show;
    UpdateShortcut();
    AdjustBounds();
    update();
}

void TCustomExtLabel::SetWordWrap(bool wrap) {
    wordWrap_ = wrap;
    AdjustBounds();
    update();
}

void TCustomExtLabel::SetTransparent(bool transparent) {
    transparent_ = transparent;
    update();
}

void TCustomExtLabel::SetColor(ui::TColor color) {
    color_ = color;
    update();
}

void TCustomExtLabel::SetLightColor(ui::TColor color) {
    lightColor_ = color;
    update();
}

void TCustomExtLabel::SetDarkColor(ui::TColor color) {
    darkColor_ = color;
    update();
}

void TCustomExtLabel::SetDrawType(TDrawType type) {
    drawType_ = type;
    AdjustBounds();
    update();
}

// An out-of-range value is dropped without notice. The indent affects the size only for dtShadow,
// where AdjustBounds adds its absolute value.
void TCustomExtLabel::SetShadowIndent(int indent) {
    if (indent < -50 || indent > 50)
        return;
    shadowIndent_ = indent;
    if (drawType_ == dtShadow)
        AdjustBounds();
    update();
}

// Word breaking is always on. When neither AlignRight nor AlignHCenter is set, no flag is added
// and the text is left-aligned. Without the accelerator, DT_NOPREFIX makes "&" draw as itself.
unsigned TCustomExtLabel::TextFormat() const {
    unsigned format = ui::DT_WORDBREAK;
    if (alignment_ & Qt::AlignRight)
        format |= ui::DT_RIGHT;
    else if (alignment_ & Qt::AlignHCenter)
        format |= ui::DT_CENTER;
    if (!showAccelChar_)
        format |= ui::DT_NOPREFIX;
    return format;
}

void TCustomExtLabel::AdjustBounds() {
    if (!autoSize_)
        return;
    QString text = caption_;
    // An empty caption, or a lone "&" that shows nothing as a mnemonic, is measured as a space, so
    // the label keeps one line of height instead of collapsing.
    if (text.isEmpty() || (showAccelChar_ && text == u"&"))
        text = QStringLiteral(" ");
    int flags = showAccelChar_ ? Qt::TextShowMnemonic : 0;
    if (wordWrap_)
        flags |= Qt::TextWordWrap;
    // With wrapping, the text is measured against the current width (at least 1), so only the
    // height grows. Without wrapping, 1 << 20 leaves the width effectively unbounded.
    const QRect bounds = fontMetrics().boundingRect(
        QRect(0, 0, wordWrap_ ? std::max(width(), 1) : 1 << 20, 1 << 20), flags, text);
    // For example, text measuring 40 by 14 with a shadow indent of -3 gives 43 by 17. The other
    // draw types add 2 pixels to fit the one-pixel copies.
    const int extra = drawType_ == dtShadow ? std::abs(shadowIndent_) : 2;
    const int newWidth = bounds.width() + extra;
    // A right-aligned label keeps its right edge fixed. For example, at x 100 with width 66, a new
    // width of 43 moves the left edge to 123.
    const int left = alignment_ & Qt::AlignRight ? x() + width() - newWidth : x();
    setGeometry(left, y(), newWidth, bounds.height() + extra);
}

void TCustomExtLabel::UpdateShortcut() {
    // The previous grab is released first, so the label holds at most one shortcut; an id of 0
    // means none is held.
    if (shortcutId_ != 0)
        releaseShortcut(shortcutId_);
    const QKeySequence key = showAccelChar_ ? QKeySequence::mnemonic(caption_) : QKeySequence();
    shortcutId_ = key.isEmpty() ? 0 : grabShortcut(key);
}

void TCustomExtLabel::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    ui::TCanvas canvas(painter, palette(), event->region());
    const ui::TRect client{0, 0, width(), height()};
    if (!transparent_) {
        canvas.SetBrushColor(color_);
        canvas.FillRect(client);
    }
    canvas.SetFont(font());
    const unsigned format = TextFormat();
    ui::TRect text = client;
    // A disabled label draws the caption once in gray, with no copies or shadow.
    if (!isEnabled()) {
        canvas.SetFontColor(ui::clGrayText);
        canvas.DrawText(caption_, text, format);
        return;
    }
    // A positive indent moves the shadow down-right under text that stays at the origin. A
    // negative one keeps the shadow at the origin and moves the text instead: with -2, the shadow
    // is at 0,0 and the text at 2,2.
    if (drawType_ == dtShadow) {
        ui::TRect shadow = client;
        if (shadowIndent_ > 0)
            shadow = Shifted(client, shadowIndent_, shadowIndent_);
        else
            text = Shifted(client, -shadowIndent_, -shadowIndent_);
        canvas.SetFontColor(darkColor_);
        canvas.DrawText(caption_, shadow, format);
    }
    // The copies are offset from the client rectangle, not from the text rectangle shifted for the
    // shadow.
    for (const TCopy& copy : Copies(drawType_)) {
        ui::TRect r = Shifted(client, copy.dx, copy.dy);
        canvas.SetFontColor(copy.light ? lightColor_ : darkColor_);
        canvas.DrawText(caption_, r, format);
    }
    // The caption is drawn last, so it lies on top of every copy.
    canvas.SetFontColor(ui::clWindowText);
    canvas.DrawText(caption_, text, format);
}

void TCustomExtLabel::MouseEnter() {
    if (OnMouseEnter)
        OnMouseEnter(this);
}

void TCustomExtLabel::MouseLeave() {
    if (OnMouseLeave)
        OnMouseLeave(this);
}

void TCustomExtLabel::enterEvent(QEnterEvent* event) {
    QWidget::enterEvent(event);
    ui::Guard([this] { MouseEnter(); })();
}

void TCustomExtLabel::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    ui::Guard([this] { MouseLeave(); })();
}

bool TCustomExtLabel::event(QEvent* event) {
    // The label's own shortcut is consumed even when there is no enabled focus control, so it
    // never reaches QWidget::event.
    if (event->type() == QEvent::Shortcut &&
        static_cast<QShortcutEvent*>(event)->shortcutId() == shortcutId_) {
        if (focusControl_ && focusControl_->isEnabled() && isEnabled())
            focusControl_->setFocus(Qt::ShortcutFocusReason);
        return true;
    }
    return QWidget::event(event);
}

void TCustomExtLabel::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // A new font changes the text's measured size, so the bounds are recomputed.
    if (event->type() == QEvent::FontChange)
        AdjustBounds();
}

} // namespace kx

#include "moc_customextlabel.cpp"
