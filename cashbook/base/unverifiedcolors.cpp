/*
 * Recolours one cell of an unverified record. A background counted as highlighted keeps its brush
 * and takes violet text. Any other background turns violet and gets window-text font.
 */
#include "cashbook/base/unverifiedcolors.h"

#include "cashbook/base/cashbooktables.h"

namespace kx {
namespace {

bool IsHighlighted(ui::TColor brush, THighlightRule rule) {
    if (rule == THighlightRule::HighlightOnly)
        return brush == ui::clHighlight;
    // This range test relies on the numeric order of the ui colour constants, which puts every
    // system colour between these two.
    return brush >= ui::clScrollBar && brush <= ui::clHighlight;
}

} // namespace

void ApplyUnverifiedColors(const QString& status, THighlightRule rule, TStatusCellColors& colors) {
    if (status != cashbook::kStatusUnverified)
        return;
    if (IsHighlighted(colors.Brush, rule)) {
        colors.Font = kUnverifiedColor;
        return;
    }
    colors.Brush = kUnverifiedColor;
    colors.Font = ui::clWindowText;
}

} // namespace kx
