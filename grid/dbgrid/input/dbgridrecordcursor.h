#pragma once
// The grid over a data set that keeps a record cursor of its own: every
// record of the view is a grid row, the vertical bar scrolls rows without
// moving the current record, more records are fetched as the view grows,
// and a tree view shows indentation and expand buttons in the first visible
// column. It holds the data set's cursor and reads a row's record in both
// modes, with or without one.

#include "platform/ui/customcontrol.h"

class QKeyEvent;

namespace kx {

class IMemTableX;
class TColumnX;
class TDBGridInputHost;

class TDBGridRecordCursor {
public:
    explicit TDBGridRecordCursor(TDBGridInputHost& host) : host_(host) {}

    // Asks the data set again whether it keeps a record cursor of its own;
    // the grid lays itself out after. A data set that is not open, or a grid
    // that is going, offers nothing: the reference never outlives the data set.
    void CheckDataSet(bool gridGoing);
    // The data set's record cursor, null without one.
    IMemTableX* MemTable() const { return memTable_; }
    bool HasDatasetCursor() const { return memTable_ != nullptr; }
    bool TreeViewShown() const;
    // Row access in both modes: the data rows that show a record, and
    // reading a row's record through the fields (BeginReadRow answers what
    // EndReadRow takes back).
    int ReadableRowCount() const;
    int BeginReadRow(int dataRow) const;
    void EndReadRow(int saved) const;
    // The record number a buffer row shows.
    int BufferRowRecNo(int bufferRow) const;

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

    // Tree rows: the indentation of the read record (0 outside a tree
    // view); a press in a row's indentation answers true, one on the node's
    // own slot expands or collapses the node.
    int TreeIndent() const;
    bool IsFirstVisibleColumn(const TColumnX* column) const;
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

    TDBGridInputHost& host_;
    IMemTableX* memTable_ = nullptr;
    bool fetching_ = false;
    bool moveByMouse_ = false;
};

// Reads one data row's record through the fields while it lives.
class TReadRowScope {
public:
    TReadRowScope(const TDBGridRecordCursor& cursor, int dataRow)
        : cursor_(cursor), saved_(cursor.BeginReadRow(dataRow)) {}
    ~TReadRowScope() { cursor_.EndReadRow(saved_); }
    TReadRowScope(const TReadRowScope&) = delete;
    TReadRowScope& operator=(const TReadRowScope&) = delete;

private:
    const TDBGridRecordCursor& cursor_;
    int saved_;
};

} // namespace kx
