#pragma once
// Moving the current cell, for keys and mouse alike: a record move that may
// carry a record or cell selection along, and a move to another column that
// skips hidden columns and tells the grid the column was left and entered.

namespace kx {

class TDBGridCells;
class TDBGridFilterRow;
class TDBGridIncSearch;
class TDBGridInputHost;
class TDBGridLayouter;
class TDBGridState;
class TDBGridXSelection;

class TDBGridCursorMover {
public:
    // The mover extends the selection, holds the layout while records move,
    // and ends a running search when the column changes.
    TDBGridCursorMover(const TDBGridState& state, TDBGridCells& cells, TDBGridInputHost& host,
                       TDBGridXSelection& selection, TDBGridLayouter& layouter,
                       const TDBGridFilterRow& filterRow, TDBGridIncSearch& incSearch)
        : state_(state), cells_(cells), host_(host), selection_(selection), layouter_(layouter),
          filterRow_(filterRow), incSearch_(incSearch) {}

    // A record move that extends the selection; toEdge runs to the first or
    // last record.
    void MoveBySelecting(bool select, int distance, bool rowWise, bool toEdge);
    // Grid column col becomes current, skipping hidden columns by step;
    // extendRect carries a rectangle selection along.
    void MoveToColumn(int col, int step, bool extendRect);

private:
    void MoveRowWise(bool select, int distance, bool toEdge);

    const TDBGridState& state_;
    TDBGridCells& cells_;
    TDBGridInputHost& host_;
    TDBGridXSelection& selection_;
    TDBGridLayouter& layouter_;
    const TDBGridFilterRow& filterRow_;
    TDBGridIncSearch& incSearch_;
    // The grid hears a column left while it decides where the cell goes: a
    // move it makes from there leaves no column a second time.
    bool inColExit_ = false;
};

} // namespace kx
