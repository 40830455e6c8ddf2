#pragma once
// Selections by mouse: a press on the data cells moves the record and the
// column and starts a record or rectangle selection, one just above a
// title's lower edge starts a column selection, and a held button carries
// either along; the cursor shows where a press would select.

#include "grid/base/customgridx.h"
#include "grid/dbgrid/input/dbgridinputparts.h"

namespace kx {

class TColumnX;
class TDBGridInputHost;

// A check box or picture cell steps its value when clicked.
bool SteppedByClick(const TColumnX* column);

class TDBGridMouseSelection {
public:
    // The first pace of the auto-scroll of a selection drag; the timer's own
    // step makes it faster the farther the pointer goes.
    static constexpr int TimerInterval = 60;

    explicit TDBGridMouseSelection(const TDBGridInputParts& parts)
        : state_(*parts.State), cells_(*parts.Cells), host_(*parts.Host), parts_(parts) {}

    bool IsColumnSelectPoint(int x, int y) const;
    bool IsRecordSelectPoint(int x, int y) const;
    void ShowCursor(int x, int y);
    void ColumnSelectDown(ui::TShiftState shift, TGridCoord cell);
    void ColumnSelectDrag(int x);
    void DataRowDown(ui::TMouseButton button, ui::TShiftState shift, TGridCoord cell);
    void SelectionDrag(int x, int y);

private:
    const TDBGridState& state_;
    TDBGridCells& cells_;
    TDBGridInputHost& host_;
    const TDBGridInputParts& parts_;
};

} // namespace kx
