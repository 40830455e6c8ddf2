#pragma once
// How far and how fast the grid scrolls on its own while the user drags a
// selection beyond its data cells: the farther the pointer, the more rows a
// step moves and the sooner the next step comes; and the scrolling itself,
// a step each time the grid's timer fires.

#include "grid/dbgrid/state/dbgridcells.h"
#include "platform/ui/rect.h"

#include <QPoint>

namespace kx {

struct TAutoScrollPlan {
    int VertDirection = 0; // -1 up, +1 down
    int HorzDirection = 0; // -1 left, +1 right
    int Distance = 0;      // pixels beyond the box, the larger of both axes
    int Rows = 0;          // rows one step moves
    int Interval = 0;      // milliseconds to the next step
    bool Stop() const { return VertDirection == 0 && HorzDirection == 0; }
};

// The step of a record or rectangle selection with the pointer at pos
// against the box of data cells.
TAutoScrollPlan PlanAutoScroll(const ui::TRect& box, QPoint pos);
// The interval of a column selection with the pointer distance pixels
// beyond the data cells.
int ColumnAutoScrollInterval(int distance);

class TDBGridCursorMover;
class TDBGridLayouter;
class TDBGridRecordMover;
class TDBGridState;
class TDBGridXSelection;
struct TDBGridTracking;

class TDBGridAutoScroll {
public:
    // The base grid's timer that steps.
    static constexpr int TimerId = 1;

    // What the held button does decides each step: a selection grows
    // through the selection and the cursor mover, a record move's marker
    // follows through the record mover.
    TDBGridAutoScroll(const TDBGridState& state, TDBGridCells& cells,
                      const TDBGridTracking& tracking, TDBGridXSelection& selection,
                      TDBGridLayouter& layouter, TDBGridCursorMover& cursor,
                      TDBGridRecordMover& recordMover)
        : state_(state), cells_(cells), tracking_(tracking), selection_(selection),
          layouter_(layouter), cursor_(cursor), recordMover_(recordMover) {}

    bool Running() const { return running_; }
    int Interval() const { return interval_; }
    // Steps come every interval, MinTimerInterval at the fastest.
    void Start(int interval);
    void Stop();
    // The box of the data cells, beyond which a drag scrolls.
    ui::TRect DataCellsBox() const;
    // A drag that leaves the data cells keeps going on its own.
    void StartBeyondCells(QPoint point, int interval);
    // Columns follow the pointer where it is now; records and rectangles the
    // last place the grid saw it; a record move its marker.
    void Step();

private:
    void ScrollColumns(QPoint pointer);
    void ScrollRows(QPoint pointer);

    const TDBGridState& state_;
    TDBGridCells& cells_;
    const TDBGridTracking& tracking_;
    TDBGridXSelection& selection_;
    TDBGridLayouter& layouter_;
    TDBGridCursorMover& cursor_;
    TDBGridRecordMover& recordMover_;
    bool running_ = false;
    int interval_ = -1;
};

} // namespace kx
