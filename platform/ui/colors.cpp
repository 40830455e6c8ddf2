/*
 * Turns TColor values into QColor. Plain values are 0x00BBGGRR, so 0x00336699 gives red 0x99,
 * green 0x66 and blue 0x33. Values with the clSystemColor bit are indexes: most map to a palette
 * role, and the rest come from a fixed table.
 */
#include "platform/ui/colors.h"

#include <QGuiApplication>
#include <QPalette>

namespace kx::ui {
namespace {

TColor FromQColor(const QColor& c) {
    // The alpha channel is dropped.
    return RGBColor(c.red(), c.green(), c.blue());
}

// Colours the palette has no role for keep the classic desktop values.
TColor FixedSystemColor(TColor index) {
    // Cases match the low byte of each system constant, and an unknown index gives clBlack.
    switch (index) {
    case clActiveCaption & 0xFF:
        return RGBColor(0x99, 0xB4, 0xD1);
    case clInactiveCaption & 0xFF:
        return RGBColor(0xBF, 0xCD, 0xDB);
    case clBackground & 0xFF:
    case clAppWorkSpace & 0xFF:
        return RGBColor(0xAB, 0xAB, 0xAB);
    case clActiveBorder & 0xFF:
    case clInactiveBorder & 0xFF:
    case clScrollBar & 0xFF:
        return RGBColor(0xD4, 0xD0, 0xC8);
    default:
        return clBlack;
    }
}

TColor SystemColor(TColor color, const QPalette& palette) {
    switch (color) {
    case clWindow:
        return FromQColor(palette.color(QPalette::Base));
    case clWindowText:
        return FromQColor(palette.color(QPalette::Text));
    case clHighlight:
        return FromQColor(palette.color(QPalette::Highlight));
    case clHighlightText:
        return FromQColor(palette.color(QPalette::HighlightedText));
    case clBtnFace:
    case clMenu:
        return FromQColor(palette.color(QPalette::Button));
    case clBtnText:
    case clMenuText:
        return FromQColor(palette.color(QPalette::ButtonText));
    case clBtnShadow:
        return FromQColor(palette.color(QPalette::Dark));
    case clBtnHighlight:
        return FromQColor(palette.color(QPalette::Light));
    case cl3DDkShadow:
        return FromQColor(palette.color(QPalette::Shadow));
    case cl3DLight:
        return FromQColor(palette.color(QPalette::Midlight));
    case clGrayText:
        // Grey text is the disabled group's text colour.
        return FromQColor(palette.color(QPalette::Disabled, QPalette::Text));
    case clInfoText:
        return FromQColor(palette.color(QPalette::ToolTipText));
    case clInfoBk:
        return FromQColor(palette.color(QPalette::ToolTipBase));
    default:
        // Only the low byte goes to the fixed table.
        return FixedSystemColor(color & 0xFF);
    }
}

} // namespace

TColor ColorToRGB(TColor color, const QPalette& palette) {
    if (color & clSystemColor)
        return SystemColor(color, palette);
    return color;
}

QColor ToQColor(TColor color, const QPalette& palette) {
    const TColor rgb = ColorToRGB(color, palette);
    return QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
}

QColor ToQColor(TColor color) {
    // Without a palette, system colours are resolved through the application's palette.
    if (color & clSystemColor)
        return ToQColor(color, QGuiApplication::palette());
    return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}

} // namespace kx::ui
