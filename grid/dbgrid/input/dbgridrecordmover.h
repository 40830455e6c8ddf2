#pragma once
// Moving records by dragging their indicator cell: the start, the drop
// marker that follows the pointer (scrolling at the edges), and the drop,
// which the grid hands to its record move.

#include "grid/dbgrid/input/dbgridinputparts.h"
#include "platform/db/datasets/dataset.h"
#include "platform/ui/customcontrol.h"
#include "platform/ui/rect.h"

#include <QPoint>

namespace kx {

class TDBGridInputHost;

class TDBGridRecordMover {
public:
    explicit TDBGridRecordMover(const TDBGridInputParts& parts)
        : state_(*parts.State), cells_(*parts.Cells), host_(*parts.Host), parts_(parts) {}

    // Levels are -1 outside tree views.
    bool Start(int x, int y, ui::TShiftState shift, bool checkOnly);
    void Track(QPoint pointer);
    // Accepted (the button released) the records move; else nothing moves.
    void Stop(bool accept);
    // The selected records, or the dragged one, go before data row
    // toDataRow.
    bool MoveSelectedRecordsTo(int toDataRow, int treeLevel, bool checkOnly);
    // The x where the drop marker starts over grid row row.
    int DropPosition(int row, QPoint pointer, int& treeLevel) const;
    int TargetRow() const { return move_.TargetRow; }
    bool MarkerShown() const { return move_.Shown; }

private:
    bool Moving() const;
    // Reads the record of data row dataRow: its bookmark and tree level.
    void ReadStartRecord(int dataRow, db::TBookmark& bookmark, int& level) const;
    bool StartAllowed(const db::TBookmark& bookmark, ui::TShiftState shift) const;
    // The grid row the target moves to with the pointer at pointer.
    int FollowPointer(QPoint pointer);
    void DrawMarker();
    void RemoveMarker();

    struct TRecordMove {
        int StartRow = -1;
        db::TBookmark StartBookmark;
        int StartLevel = -1;
        int TargetRow = -1;
        int TargetLevel = -1;
        int MarkerX = 0;
        ui::TRect Line;
        ui::TRect Tick;
        bool Shown = false;
    };

    const TDBGridState& state_;
    TDBGridCells& cells_;
    TDBGridInputHost& host_;
    const TDBGridInputParts& parts_;
    TRecordMove move_;
};

} // namespace kx
