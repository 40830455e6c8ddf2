#pragma once
// The program's widget style: the platform's own, except that a button with
// the keyboard focus always shows it, however the focus came there (Tab,
// Enter, the program itself), and shows it apart from the default button's
// frame: a dotted frame inside the button, as the cashier's keyboard work
// needs to see where Space will press. It also hands the base style one
// palette for each set of colours, so that the pictures the base style keeps
// are named alike from window to window.

#include "platform/ui/sharedpalettes.h"

#include <QProxyStyle>

namespace kx::ui {

class FocusStyle : public QProxyStyle {
public:
    // Takes the base style over; none: the platform's default style.
    explicit FocusStyle(QStyle* base = nullptr);

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                            QPainter* painter, const QWidget* widget) const override;

private:
    mutable TSharedPalettes palettes_;
};

// Puts the focus style over the style the platform chose for the
// application.
void UseFocusStyle();

} // namespace kx::ui
