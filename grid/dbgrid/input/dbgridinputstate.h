#pragma once
// What the data-aware grid's keyboard and mouse remember between events,
// beside the selection they start and extend.

#include "grid/base/customgridx.h"
#include "grid/dbgrid/selection/dbgridselection.h"

#include <QPoint>

namespace kx {

// TrackingMode values: what a held mouse button is doing.
enum TDBGridTrackingMode : int {
    tmNone = 0,
    tmSelectingRecords = 1,
    tmSelectingColumns = 2,
    tmSelectingRectangle = 3,
    tmSizingFrozenColumn = 6,
    tmMovingRecords = 7,
};

struct TDBGridXInput {
    bool InColExit = false;

    // Mouse.
    int TrackingMode = tmNone;
    bool Tracking = false;
    QPoint MouseDownPoint;
    // Where the pointer was last seen and what was held: the auto-scroll
    // steps from them while the pointer rests beyond the cells.
    QPoint LastMousePoint;
    ui::TShiftState LastMouseShift = 0;
    bool HorzRectangle = false;
    bool RightAsLeft = false;
    bool PressedInDoubleClick = false;
    TGridCoord CheckBoxCell{-1, -1};
};

} // namespace kx
