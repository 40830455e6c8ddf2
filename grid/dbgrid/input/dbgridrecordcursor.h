#pragma once
// The grid over a data set that keeps a record cursor of its own: every
// record of the view is a grid row, the vertical bar scrolls rows without
// moving the current record, more records are fetched as the view grows,
// and a tree view shows indentation and expand buttons in the first visible
// column. The grid's state holds the data set's cursor and reads a row's
// record.

#include "platform/ui/customcontrol.h"

class QKeyEvent;

namespace kx {

class IMemTableX;
class TDBGridCellEditing;
class TDBGridCells;
class TDBGridFooter;
class TDBGridIncSearch;
class TDBGridLayouter;
class TDBGridState;

class TDBGridRecordCursor {
public:
    TDBGridRecordCursor(const TDBGridState& state, TDBGridCells& cells, TDBGridLayouter& layouter,
                        TDBGridFooter& footer, TDBGridCellEditing& cellEditing,
                        TDBGridIncSearch& incSearch)
        : state_(state), cells_(cells), layouter_(layouter), footer_(footer),
          cellEditing_(cellEditing), incSearch_(incSearch) {}

    // Rows: their count follows the view's records, the first visible one
    // never lies beyond the one that still fills the view.
    void UpdateRowCount();
    void DataChanged();
    void UpdateScrollBar();
    // The current cell moves to the current record's row.
    void FollowCurrentRecord(bool byMouse);
    // Asks the data set for the records the rows below the last would show.
    void FetchRecords();
    // The first visible data row changes; the current record stays.
    void ScrollDataRowsTo(int topRow);
    void Scroll(int code, int pos);
    // direction 1 down, -1 up.
    void Wheel(ui::TShiftState shift, int direction);

    // Tree rows: a press in a row's indentation answers true, one on the
    // node's own slot expands or collapses the node.
    bool TreeNodeClick(int x, int y, bool checkOnly);
    // Keypad *, + and - work the current node; true when the key was used.
    bool NodeKey(QKeyEvent* event);

private:
    enum TNodeChange { ncCollapse, ncExpand, ncToggle };
    void ExpandCurrentNode(TNodeChange change);
    // The last row that can be the top one with the rows below it shown.
    int FarthestTopRow() const;
    void LimitTopRow();
    // Rows that hide duplicates show anew when the first visible row moves.
    void InvalidateAfterScroll(int oldTop);

    const TDBGridState& state_;
    TDBGridCells& cells_;
    TDBGridLayouter& layouter_;
    TDBGridFooter& footer_;
    TDBGridCellEditing& cellEditing_;
    TDBGridIncSearch& incSearch_;
    bool fetching_ = false;
    bool moveByMouse_ = false;
};

} // namespace kx
