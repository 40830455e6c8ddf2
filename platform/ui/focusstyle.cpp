#include "platform/ui/focusstyle.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPainter>
#include <QStyleFactory>
#include <QStyleOption>

#include <algorithm>

namespace kx::ui {
namespace {

// The dotted frame sits this far inside the button's edge, clear of its
// border and of its caption.
constexpr int kFrameInset = 3;

// A program uses a few dozen sets of colours; more means colours are made
// up as it runs, and the store starts again rather than grow.
constexpr std::size_t kMostPalettes = 64;
constexpr std::size_t kMostSeen = 256;

bool SameColours(const QPalette& a, const QPalette& b) {
    return a == b && a.resolveMask() == b.resolveMask();
}

bool HasFocus(const QStyleOption* option) {
    return option->state & QStyle::State_HasFocus;
}

void DrawFocusFrame(QPainter* painter, const QRect& button, const QColor& color) {
    painter->save();
    QPen pen(color, 1);
    pen.setCosmetic(true);
    pen.setDashPattern({1, 1});
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->drawRect(
        button.adjusted(kFrameInset, kFrameInset, -kFrameInset - 1, -kFrameInset - 1));
    painter->restore();
}

// For the length of a drawing, the option carries the palette kept for its
// colours. The options handed to a style are the caller's own working
// copies, made for the one drawing, so they may be changed and put back.
class DrawnWithSharedPalette {
public:
    DrawnWithSharedPalette(const QStyleOption* option, TSharedPalettes& palettes)
        : option_(const_cast<QStyleOption*>(option)) {
        if (!option_ || option_->palette.cacheKey() == QGuiApplication::palette().cacheKey())
            option_ = nullptr;
        else {
            kept_ = palettes.Shared(option_->palette);
            option_->palette.swap(kept_);
        }
    }
    ~DrawnWithSharedPalette() {
        if (option_)
            option_->palette.swap(kept_);
    }
    DrawnWithSharedPalette(const DrawnWithSharedPalette&) = delete;
    DrawnWithSharedPalette& operator=(const DrawnWithSharedPalette&) = delete;

private:
    QStyleOption* option_;
    QPalette kept_;
};

} // namespace

const QPalette& TSharedPalettes::Shared(const QPalette& palette) {
    return palettes_[IndexOf(palette)];
}

std::size_t TSharedPalettes::IndexOf(const QPalette& palette) {
    const qint64 key = palette.cacheKey();
    const auto seen =
        std::find_if(seen_.begin(), seen_.end(), [key](const Seen& s) { return s.Key == key; });
    if (seen != seen_.end())
        return seen->Index;
    auto kept = std::find_if(palettes_.begin(), palettes_.end(),
                             [&palette](const QPalette& p) { return SameColours(p, palette); });
    if (kept == palettes_.end()) {
        if (palettes_.size() >= kMostPalettes) {
            palettes_.clear();
            seen_.clear();
        }
        palettes_.push_back(palette);
        kept = palettes_.end() - 1;
    }
    if (seen_.size() >= kMostSeen)
        seen_.clear();
    const auto index = static_cast<std::size_t>(kept - palettes_.begin());
    seen_.push_back({key, index});
    return index;
}

FocusStyle::FocusStyle(QStyle* base) : QProxyStyle(base) {}

void FocusStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option,
                               QPainter* painter, const QWidget* widget) const {
    const DrawnWithSharedPalette shared(option, palettes_);
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

// The base style draws its own focus look as if the focus had come by Tab,
// which it otherwise shows only then.
void FocusStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                             const QWidget* widget) const {
    const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option);
    const bool isButton =
        element == CE_PushButton || element == CE_CheckBox || element == CE_RadioButton;
    if (!button || !isButton || !HasFocus(option)) {
        const DrawnWithSharedPalette shared(option, palettes_);
        QProxyStyle::drawControl(element, option, painter, widget);
        return;
    }
    QStyleOptionButton shown = *button;
    shown.state |= State_KeyboardFocusChange;
    shown.palette = palettes_.Shared(shown.palette);
    QProxyStyle::drawControl(element, &shown, painter, widget);
    if (element == CE_PushButton)
        DrawFocusFrame(painter, shown.rect, shown.palette.color(QPalette::ButtonText));
}

void FocusStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                                    QPainter* painter, const QWidget* widget) const {
    const auto* button = qstyleoption_cast<const QStyleOptionToolButton*>(option);
    if (control != CC_ToolButton || !button || !HasFocus(option)) {
        const DrawnWithSharedPalette shared(option, palettes_);
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        return;
    }
    QStyleOptionToolButton shown = *button;
    shown.state |= State_KeyboardFocusChange;
    shown.palette = palettes_.Shared(shown.palette);
    QProxyStyle::drawComplexControl(control, &shown, painter, widget);
    DrawFocusFrame(painter, shown.rect, shown.palette.color(QPalette::ButtonText));
}

void UseFocusStyle() {
    QApplication::setStyle(new FocusStyle(QStyleFactory::create(QApplication::style()->name())));
}

} // namespace kx::ui
