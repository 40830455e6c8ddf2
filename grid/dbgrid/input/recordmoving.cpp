/*
 * Holds the grid-free arithmetic of record drags. TreeDropPlace turns the pointer's x over a tree
 * row into a drop level and marker x. BufferMiddleDistance gives the active row's offset from a
 * buffer's middle.
 */
#include "grid/dbgrid/input/recordmoving.h"

#include <algorithm>

namespace kx {

TDropPlace TreeDropPlace(int left, int pointerX, const TDropRowLevels& levels, bool below,
                         bool onStart) {
    constexpr int step = TreeLevelStep;
    const int next = std::max(1, levels.Next);
    TDropPlace place;
    place.Level = below ? next : levels.Level;
    place.MarkerX = left + place.Level * step;
    // On the start row the pointer must pass the next row's level before the level changes.
    const int threshold = onStart ? left + next * step : place.MarkerX;
    if (pointerX > threshold) {
        // Moving down the records go after the row, which then comes before.
        const int highest = (below ? levels.Level : levels.Prior) + 1;
        place.Level = std::clamp((pointerX - left) / step, 1, std::max(1, highest));
        place.MarkerX = left + place.Level * step;
    }
    return place;
}

int BufferMiddleDistance(int activeRow, int recordCount) {
    return activeRow - recordCount / 2 + (recordCount + 1) % 2;
}

} // namespace kx
