#pragma once
// A plain grid of cells under a data-aware grid's state and cells, with a
// column collection of its own and no data link: what one collaborator of
// the data-aware grid reads and drives, made without the grid, so that the
// collaborator can be tested on its own beside a fake host.

#include "grid/dbgrid/bands/dbgridfooter.h"
#include "grid/dbgrid/bands/dbgridtitle.h"
#include "grid/dbgrid/base/griddatalinkx.h"
#include "grid/dbgrid/columns/columnx.h"
#include "grid/dbgrid/layout/dbgridlayouter.h"
#include "grid/dbgrid/state/dbgridcells.h"
#include "grid/dbgrid/state/dbgridstate.h"
#include "grid/dbgrid/state/layoutlock.h"
#include "tests/grid/testgrid.h"

namespace kx::test {

class StateGrid {
public:
    // columns data columns after the indicator column, one title row and
    // rows data rows.
    explicit StateGrid(int columns, int rows = 3)
        : columns_(nullptr, nullptr,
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

// A data link that no data source feeds and whose news go nowhere.
class IdleDataLinkHost : public TGridDataLinkHost {
public:
    void LinkActive(bool) override {}
    void LinkDataSetChanged() override {}
    void DataSetScrolled(int) override {}
    void FocusField(db::TField*) override {}
    void RecordChanged(db::TField*) override {}
    void UpdateData() override {}
};

// A title row whose news go nowhere.
class IdleTitleHost : public TDBGridTitleHost {
public:
    void FireTitleButtonClick(TColumnX*) override {}
    void ApplySorting() override {}
};

// Footer rows whose news go nowhere.
class IdleFooterHost : public TDBGridFooterHost {
public:
    double CharacterWidth(const QFont&) const override { return 8; }
    void RowCountChanged() override {}
    void CellParams(int, int, TColumnX*, QFont&, ui::TColor&, int&, QString&) override {}
    void RecalcAllStarting(TDBSumListProducer*) override {}
    void RecalcAllDone(TDBSumListProducer*) override {}
};

// What the layouter asks of its grid, counted.
class CountingLayouterHost : public TDBGridLayouterHost {
public:
    void BuildFieldMap() override {}
    void UpdateColumnTabStops() override {}
    void UpdateRowCount() override {}
    void UpdateScrollBar() override { ++scrollBarUpdates; }
    void UpdateCurrentRow() override {}
    void Scroll(bool, int, int) override {}

    int scrollBarUpdates = 0;
};

// The state grid with an idle data link, its title and footer rows and a
// layouter, each over its fake host.
class StateGridParts : public StateGrid {
public:
    explicit StateGridParts(int columns, int rows = 3)
        : StateGrid(columns, rows), dataLink_(dataLinkHost_),
          title_(State(), GridCells(), titleHost_), footer_(State(), GridCells(), footerHost_),
          layouter_(State(), State().LayoutValues(), GridCells(), Cells(), layouterHost_, title_,
                    footer_) {
        State().SetData(&dataLink_, &Columns(), State().VisibleColumns());
        State().SetLayoutLock(&layouter_.Lock());
    }

    TDBGridTitle& Title() { return title_; }
    TDBGridFooter& Footer() { return footer_; }
    TDBGridLayouter& Layouter() { return layouter_; }
    CountingLayouterHost& LayouterHost() { return layouterHost_; }

private:
    IdleDataLinkHost dataLinkHost_;
    TGridDataLinkX dataLink_;
    IdleTitleHost titleHost_;
    IdleFooterHost footerHost_;
    CountingLayouterHost layouterHost_;
    TDBGridTitle title_;
    TDBGridFooter footer_;
    TDBGridLayouter layouter_;
};

} // namespace kx::test
