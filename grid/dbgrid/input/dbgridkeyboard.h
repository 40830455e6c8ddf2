#pragma once
// The data-aware grid's keyboard: record and column moves, Tab through the
// tab-stop columns, Shift extensions of record and cell selections, record
// insertion and deletion from the keys, and the copy of a value from the
// record above.

#include "grid/dbgrid/input/dbgridinputparts.h"
#include "platform/ui/customcontrol.h"

namespace kx {

class TDBGridKeyboard {
public:
    explicit TDBGridKeyboard(const TDBGridInputParts& parts)
        : state_(*parts.State), cells_(*parts.Cells), host_(*parts.Host), parts_(parts) {}

    // A key with Ctrl held, and one without.
    void CtrlKeyDown(int key, ui::TShiftState shift);
    void PlainKeyDown(int key, ui::TShiftState shift);
    // Delete empties a check box or picture cell whose field may be empty.
    void ClearCheckCell();
    void CopyFromPreviousRecord();
    // A record move that extends the selection; toEdge runs to the first or
    // last record.
    void MoveBySelecting(bool select, int distance, bool rowWise, bool toEdge);
    // Grid column col becomes current, skipping hidden columns by step;
    // extendRect carries a rectangle selection along.
    void MoveToColumn(int col, int step, bool extendRect);

private:
    bool InsertingUntouched() const;
    void DownMove(ui::TShiftState shift);
    void UpMove(ui::TShiftState shift);
    void TabMove(bool forward);
    void MoveRowWise(bool select, int distance, bool toEdge);
    void PageMove(int key, bool extend);
    void InsertRecord();
    void DeleteRecords();

    const TDBGridState& state_;
    TDBGridCells& cells_;
    TDBGridInputHost& host_;
    const TDBGridInputParts& parts_;
};

} // namespace kx
