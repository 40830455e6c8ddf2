#pragma once
// Moving records by dragging their indicator cell: the start, the drop
// marker that follows the pointer (scrolling at the edges), and the drop,
// which the grid hands to its record move. The move is a tracking mode of
// its own; the auto-scroll's timer moves the marker on while the pointer
// rests.

#include "platform/db/datasets/dataset.h"
#include "platform/ui/customcontrol.h"
#include "platform/ui/rect.h"

#include <QPoint>

namespace kx {

class TDBGridCells;
class TDBGridInputHost;
class TDBGridRecordCursor;
class TDBGridState;
class TDBGridXSelection;
struct TDBGridTracking;

class TDBGridRecordMover {
public:
    // The pace of the timer that follows a move's pointer beyond the rows.
    static constexpr int TimerInterval = 60;

    // The mover reads the selected records to move and scrolls a record
    // cursor's rows beyond the view.
    TDBGridRecordMover(const TDBGridState& state, TDBGridCells& cells, TDBGridInputHost& host,
                       TDBGridTracking& tracking, const TDBGridXSelection& selection,
                       TDBGridRecordCursor& recordCursor)
        : state_(state), cells_(cells), host_(host), tracking_(tracking), selection_(selection),
          recordCursor_(recordCursor) {}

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
    TDBGridTracking& tracking_;
    const TDBGridXSelection& selection_;
    TDBGridRecordCursor& recordCursor_;
    TRecordMove move_;
};

} // namespace kx
