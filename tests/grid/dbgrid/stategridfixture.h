#pragma once
// A plain grid of cells under a data-aware grid's state and cells, with a
// column collection of its own and no data link: what one collaborator of
// the data-aware grid reads and drives, made without the grid, so that the
// collaborator can be tested on its own beside a fake host.

#include "grid/dbgrid/columns/columnx.h"
#include "grid/dbgrid/layout/layoutlock.h"
#include "grid/dbgrid/state/dbgridcells.h"
#include "grid/dbgrid/state/dbgridstate.h"
#include "tests/grid/testgrid.h"

namespace kx::test {

class StateGrid {
public:
    // columns data columns after the indicator column, one title row and
    // rows data rows.
    explicit StateGrid(int columns, int rows = 3)
        : columns_(nullptr,
                   [](TDBGridColumnsX* owner) { return std::make_unique<TDBGridColumnX>(owner); }),
          state_(cells_), gridCells_(cells_, state_) {
        for (int i = 0; i < columns; ++i)
            visible_.Add(columns_.Add());
        state_.SetData(nullptr, &columns_, &visible_);
        state_.SetLayoutLock(&lock_);
        cells_.SetColCount(columns + 1);
        cells_.SetRowCount(rows + 1);
        cells_.SetFixedCols(1);
        cells_.SetFixedRows(1);
    }

    TTestGrid& Cells() { return cells_; }
    TDBGridState& State() { return state_; }
    TDBGridCells& GridCells() { return gridCells_; }
    TDBGridColumnsX& Columns() { return columns_; }
    TColumnX* Column(int dataCol) { return columns_.GetColumn(dataCol); }
    TDBGridLayoutLock& Lock() { return lock_; }

private:
    TTestGrid cells_;
    TDBGridColumnsX columns_;
    TColumnsXList visible_;
    TDBGridState state_;
    TDBGridCells gridCells_;
    TDBGridLayoutLock lock_;
};

} // namespace kx::test
