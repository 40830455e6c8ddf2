/*
 * Checks ApplyUnverifiedColors against a table of cases. Each case starts from a brush and a black
 * font, applies the status and the highlight rule, and compares the brush and font that come out.
 */
#include "cashbook/base/unverifiedcolors.h"

#include <gtest/gtest.h>

namespace kx {
namespace {

TEST(UnverifiedColors, ByStatusBackgroundAndRule) {
    using ui::TColor;
    constexpr TColor kPlain = 0xF1FAFE;
    // An unverified status keeps a highlight brush, and under SystemColors a window brush too, and
    // marks the font instead. On any other brush, the brush itself takes kUnverifiedColor and the
    // font becomes clWindowText.
    const struct {
        const char* status;
        TColor brush;
        THighlightRule rule;
        TStatusCellColors expected;
    } cases[] = {
        {"未审核", kPlain, THighlightRule::SystemColors, {kUnverifiedColor, ui::clWindowText}},
        {"未审核",
         ui::clHighlight,
         THighlightRule::SystemColors,
         {ui::clHighlight, kUnverifiedColor}},
        {"未审核", ui::clWindow, THighlightRule::SystemColors, {ui::clWindow, kUnverifiedColor}},
        {"未审核",
         ui::clHighlightText,
         THighlightRule::SystemColors,
         {kUnverifiedColor, ui::clWindowText}},
        {"未审核",
         ui::clWindow,
         THighlightRule::HighlightOnly,
         {kUnverifiedColor, ui::clWindowText}},
        {"未审核",
         ui::clHighlight,
         THighlightRule::HighlightOnly,
         {ui::clHighlight, kUnverifiedColor}},
        {"已审核", kPlain, THighlightRule::SystemColors, {kPlain, ui::clBlack}},
        {"", ui::clHighlight, THighlightRule::HighlightOnly, {ui::clHighlight, ui::clBlack}},
    };
    for (const auto& c : cases) {
        // Every case starts with a black font, so the verified and empty-status rows show the pair
        // left as it was.
        TStatusCellColors colors{c.brush, ui::clBlack};
        ApplyUnverifiedColors(c.status, c.rule, colors);
        // The status and the starting brush in hex name the failing case.
        EXPECT_EQ(colors.Brush, c.expected.Brush) << c.status << " " << std::hex << c.brush;
        EXPECT_EQ(colors.Font, c.expected.Font) << c.status << " " << std::hex << c.brush;
    }
    EXPECT_EQ(kUnverifiedColor, ui::RGBColor(255, 210, 255));
}

} // namespace
} // namespace kx
