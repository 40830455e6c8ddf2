#pragma once
// What a held mouse button is doing, kept once beneath the grid's input
// parts as a view keeps its pressed cell, pointer and drag mode: the mouse
// starts and ends it, its selection and sizing parts and the record mover
// set the mode they run, and the auto-scroll reads where the pointer was.

#include "grid/base/customgridx.h"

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

struct TDBGridTracking {
    // A TDBGridTrackingMode.
    int TrackingMode = tmNone;
    // The mouse is held by the grid's input, whatever the mode.
    bool Tracking = false;
    // Where the pointer was last seen and what was held: the auto-scroll
    // steps from them while the pointer rests beyond the cells.
    QPoint LastMousePoint;
    ui::TShiftState LastMouseShift = 0;
    // A cell selection carries the current column along with the pointer.
    bool HorzRectangle = false;
    // The check box cell a left press landed on: its click steps it.
    TGridCoord CheckBoxCell{-1, -1};

    // Any mode but none holds the mouse.
    void SetTrackingMode(int mode) {
        TrackingMode = mode;
        if (mode != tmNone)
            Tracking = true;
    }
    // The held button let go: no mode, nothing carried along.
    void Release() {
        Tracking = false;
        HorzRectangle = false;
        TrackingMode = tmNone;
    }
};

} // namespace kx
