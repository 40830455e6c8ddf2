/*
 * Checks CalcFrozenSizing, which decides whether a pointer at (x, y) lies close enough to a frozen
 * column's right grid line to start resizing that column. On a hit it reports the column index,
 * the line's position and the pointer's offset from it. Each case builds a fresh geometry from
 * FrozenGeometry.
 */
#include "grid/dbgrid/input/frozensizinghit.h"

#include <gtest/gtest.h>

namespace kx::test {
namespace {

// A frozen column at grid index 1 whose right edge lies at x = 100.
TFrozenSizingGeometry FrozenGeometry(int lineWidth) {
    TFrozenSizingGeometry geometry;
    geometry.ClientWidth = 400;
    geometry.DrawnWidth = 400;
    geometry.TitleBottom = 20;
    geometry.LineWidth = lineWidth;
    geometry.IndicatorWidth = 11 + lineWidth;
    geometry.FirstFrozen = 1;
    // The indicator is 11 + lineWidth wide and this column is 89 - lineWidth, so the edge sits at
    // 100 whatever the line width.
    geometry.FrozenWidths = {100 - 11 - lineWidth, 60};
    return geometry;
}

TEST(FrozenSizing, TheBorderBandAroundTheGridLine) {
    const struct {
        int lineWidth;
        int x;
        bool sizing;
    } cases[] = {{1, 96, false}, {1, 97, true},  {1, 100, true}, {1, 104, true}, {1, 105, false},
                 {9, 99, false}, {9, 100, true}, {9, 109, true}, {9, 110, false}};
    for (const auto& c : cases) {
        // The band widens with the line: at width 1 it runs from 97 to 104, and at width 9 from
        // 100 to 109. SizingOfs is 100 - x, so x = 97 gives 3 and x = 104 gives -4.
        const TFrozenSizingHit hit = CalcFrozenSizing(FrozenGeometry(c.lineWidth), c.x, 5);
        EXPECT_EQ(hit.Sizing, c.sizing) << c.lineWidth << " at " << c.x;
        if (hit.Sizing) {
            EXPECT_EQ(hit.Index, 1);
            EXPECT_EQ(hit.SizingPos, 100);
            EXPECT_EQ(hit.SizingOfs, 100 - c.x);
        }
    }
    // y = 20 equals TitleBottom and already gives no hit.
    EXPECT_FALSE(CalcFrozenSizing(FrozenGeometry(1), 100, 20).Sizing) << "below the titles";
    EXPECT_TRUE(CalcFrozenSizing(FrozenGeometry(1), 161, 5).Sizing) << "the second column";
}

TEST(FrozenSizing, AColumnCutByTheClientEdgeIsSizedThere) {
    TFrozenSizingGeometry geometry = FrozenGeometry(1);
    geometry.ClientWidth = 150;
    geometry.DrawnWidth = 150;
    // The second column would end beyond 150, so its line is taken at the client edge: x = 148
    // gives SizingPos 150 and SizingOfs 2, while 140 is too far away.
    const TFrozenSizingHit hit = CalcFrozenSizing(geometry, 148, 5);
    EXPECT_TRUE(hit.Sizing);
    EXPECT_EQ(hit.SizingPos, 150);
    EXPECT_EQ(hit.SizingOfs, 2);
    EXPECT_FALSE(CalcFrozenSizing(geometry, 140, 5).Sizing);
}

} // namespace
} // namespace kx::test
