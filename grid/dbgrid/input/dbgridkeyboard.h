#pragma once
// The data-aware grid's keyboard: record and column moves, Tab through the
// tab-stop columns, Shift extensions of record and cell selections, record
// insertion and deletion from the keys, and the copy of a value from the
// record above.

#include "platform/ui/customcontrol.h"

namespace kx {

class TDBGridInputHost;

class TDBGridKeyboard {
public:
    explicit TDBGridKeyboard(TDBGridInputHost& host) : host_(host) {}

    // A key with Ctrl held, and one without.
    void CtrlKeyDown(int key, ui::TShiftState shift);
    void PlainKeyDown(int key, ui::TShiftState shift);
    // Delete empties a check box or picture cell whose field may be empty.
    void ClearCheckCell();
    void CopyFromPreviousRecord();
    // A record move that extends the selection; toEdge runs to the first or
    // last record.
    void MoveBySelecting(bool select, int distance, bool rowWise, bool toEdge);

private:
    bool InsertingUntouched() const;
    void DownMove(ui::TShiftState shift);
    void UpMove(ui::TShiftState shift);
    void TabMove(bool forward);
    void MoveRowWise(bool select, int distance, bool toEdge);
    void PageMove(int key, bool extend);
    void InsertRecord();
    void DeleteRecords();

    TDBGridInputHost& host_;
};

} // namespace kx
