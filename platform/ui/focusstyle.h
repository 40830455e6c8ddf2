#pragma once
// The program's widget style: the platform's own, except that a button with
// the keyboard focus always shows it, however the focus came there (Tab,
// Enter, the program itself), and shows it apart from the default button's
// frame: a dotted frame inside the button, as the cashier's keyboard work
// needs to see where Space will press. It also hands the base style one
// palette for each set of colours, so that the pictures the base style keeps
// are named alike from window to window.

#include <QPalette>
#include <QProxyStyle>

#include <vector>

namespace kx::ui {

// One palette object for each set of colours drawn with. A style names the
// pictures it keeps after the identity of the palette it draws with, not its
// colours, and Qt's picture cache keeps every name it was ever given until
// the same name is asked for again. A window that sets its own colours gets
// a palette of its own, so each new window (and each focus change that
// recolours a view) would leave its names behind for good; drawing with the
// one palette of those colours makes the names repeat instead.
class TSharedPalettes {
public:
    // The palette kept for palette's colours; palette itself, kept, when
    // none has them yet.
    const QPalette& Shared(const QPalette& palette);
    int Count() const { return static_cast<int>(palettes_.size()); }

private:
    struct Seen {
        qint64 Key = 0;
        std::size_t Index = 0;
    };
    std::size_t IndexOf(const QPalette& palette);

    std::vector<QPalette> palettes_;
    // Palettes met before, by identity, so that a palette's colours are
    // compared once only.
    std::vector<Seen> seen_;
};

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
