#pragma once
// Selections by mouse: a press on the data cells moves the record and the
// column and starts a record or rectangle selection, one just above a
// title's lower edge starts a column selection, and a held button carries
// either along; the cursor shows where a press would select.

#include "grid/base/customgridx.h"

namespace kx {

class TColumnX;
class TDBGridAutoScroll;
class TDBGridCells;
class TDBGridCursorMover;
class TDBGridInputHost;
class TDBGridLayouter;
class TDBGridState;
class TDBGridXSelection;
struct TDBGridTracking;

// A check box or picture cell steps its value when clicked.
bool SteppedByClick(const TColumnX* column);

class TDBGridMouseSelection {
public:
    // The first pace of the auto-scroll of a selection drag; the timer's own
    // step makes it faster the farther the pointer goes.
    static constexpr int TimerInterval = 60;

    // A press starts a tracking mode of its own; the cursor mover carries
    // the current cell along and the auto-scroll goes on beyond the cells.
    TDBGridMouseSelection(const TDBGridState& state, TDBGridCells& cells, TDBGridInputHost& host,
                          TDBGridTracking& tracking, TDBGridXSelection& selection,
                          TDBGridLayouter& layouter, TDBGridCursorMover& cursor,
                          TDBGridAutoScroll& autoScroll)
        : state_(state), cells_(cells), host_(host), tracking_(tracking), selection_(selection),
          layouter_(layouter), cursor_(cursor), autoScroll_(autoScroll) {}

    bool IsColumnSelectPoint(int x, int y) const;
    bool IsRecordSelectPoint(int x, int y) const;
    void ShowCursor(int x, int y);
    void ColumnSelectDown(ui::TShiftState shift, TGridCoord cell);
    void ColumnSelectDrag(int x);
    void DataRowDown(ui::TMouseButton button, ui::TShiftState shift, TGridCoord cell);
    void PressOnDataRow(ui::TMouseButton button, ui::TShiftState shift, TGridCoord cell);
    void SelectionDrag(int x, int y);

private:
    const TDBGridState& state_;
    TDBGridCells& cells_;
    TDBGridInputHost& host_;
    TDBGridTracking& tracking_;
    TDBGridXSelection& selection_;
    TDBGridLayouter& layouter_;
    TDBGridCursorMover& cursor_;
    TDBGridAutoScroll& autoScroll_;
};

} // namespace kx
