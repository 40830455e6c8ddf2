// Where window frames go on a 1366 x 768 screen whose menu ends at 50.

#include "frame/forms/windowplacement.h"

#include <gtest/gtest.h>

namespace kx {
namespace {

const QRect kScreen(0, 0, 1366, 768);
const QRect kBelowMenu(0, 50, 1366, 718);

// A menu bottom of 0, one above the screen or one past its 768 height cuts nothing, so the whole
// screen comes back.
TEST(WindowPlacementTest, AreaBelowStartsUnderTheMenuOnlyWhenTheMenuIsOnTheScreen) {
    EXPECT_EQ(AreaBelow(kScreen, 50), kBelowMenu);
    EXPECT_EQ(AreaBelow(kScreen, 0), kScreen);
    EXPECT_EQ(AreaBelow(kScreen, -30), kScreen) << "main window pushed above the screen";
    EXPECT_EQ(AreaBelow(kScreen, 900), kScreen) << "main window on another screen";
}

// Traced: a frame at x 2 and 1365 wide ends at 1367, so it moves left to x 1, and its top at 25
// drops to 50. A frame larger than the area shrinks to 1366 x 718 at the area's corner.
TEST(WindowPlacementTest, FitFrameMovesAndShrinksTheLeastThatPutsTheFrameInside) {
    struct Case {
        const char* what;
        QRect frame;
        QRect fitted;
    };
    const Case cases[] = {
        {"inside stays", {100, 120, 900, 520}, {100, 120, 900, 520}},
        {"working window one pixel too wide and over the menu",
         {2, 50 - 25, 1365, 700},
         {1, 50, 1365, 700}},
        {"wider and taller than the area", {-4, -4, 1375, 733}, {0, 50, 1366, 718}},
        {"past the right edge", {800, 100, 807, 269}, {1366 - 807, 100, 807, 269}},
        {"below the bottom", {10, 600, 300, 400}, {10, 768 - 400, 300, 400}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FitFrame(c.frame, kBelowMenu), c.fitted) << c.what;
}

// The picker is 330 x 430. When the other frame spans 200 to 1200, the left side has 200 and the
// right 166, so the picker goes left to x 0, over the other frame.
TEST(WindowPlacementTest, FrameBesideTakesTheSideWithRoomAndNeverCoversWhenOneHasIt) {
    struct Case {
        const char* what;
        QRect other;
        QRect placed;
    };
    const QSize picker(330, 430);
    const Case cases[] = {
        {"room on the right", {100, 80, 600, 500}, {700, 80, 330, 430}},
        {"room only on the left", {700, 80, 600, 500}, {370, 80, 330, 430}},
        {"low entry window: the picker rises into the area",
         {100, 500, 600, 260},
         {700, 768 - 430, 330, 430}},
        {"no room on either side: the wider side, inside the area",
         {200, 80, 1000, 600},
         {0, 80, 330, 430}},
    };
    for (const Case& c : cases) {
        const QRect placed = FrameBeside(picker, c.other, kBelowMenu);
        EXPECT_EQ(placed, c.placed) << c.what;
        // Every placement, even one that covers the other frame, must also lie wholly inside the
        // area.
        EXPECT_TRUE(kBelowMenu.contains(placed)) << c.what;
    }
}

} // namespace
} // namespace kx
