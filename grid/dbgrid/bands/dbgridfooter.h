#pragma once
// The data-aware grid's footer rows: how many there are, the sum list that
// totals the records for them, the text each footer cell shows and the
// column widths that keep a total whole. The footer reads the grid's state
// (its font and colour among it), repaints its cells and asks the rest
// through TDBGridFooterHost.

#include "core/fieldsdata.h"
#include "grid/dbgrid/columns/columnfooterx.h"
#include "grid/dbgrid/state/dbgridcells.h"
#include "grid/dbgrid/state/dbgridstate.h"

#include <QFont>
#include <QString>

#include <memory>

namespace kx {

namespace db {
class TDataSet;
} // namespace db

// What the footer asks of its grid beyond its state and cells: the width of
// a character, and the grid's events on its footers.
class TDBGridFooterHost {
public:
    virtual double CharacterWidth(const QFont& font) const = 0;
    virtual void RowCountChanged() = 0;
    // The application's say over one footer cell's font, colour, alignment
    // and text.
    virtual void CellParams(int dataCol, int footerRow, TColumnX* column, QFont& font,
                            ui::TColor& background, int& alignment, QString& text) = 0;
    // The sum list starts and ends a count over every record.
    virtual void RecalcAllStarting(TDBSumListProducer* sumList) = 0;
    virtual void RecalcAllDone(TDBSumListProducer* sumList) = 0;

protected:
    ~TDBGridFooterHost() = default;
};

class TDBGridFooter {
public:
    TDBGridFooter(const TDBGridState& state, TDBGridCells& cells, TDBGridFooterHost& host);
    ~TDBGridFooter();
    TDBGridFooter(const TDBGridFooter&) = delete;
    TDBGridFooter& operator=(const TDBGridFooter&) = delete;

    int RowCount() const { return rowCount_; }
    void SetRowCount(int count);
    TDBGridXSumList* SumList() const { return sumList_.get(); }
    // The sum list numbers the records, so rows alternate their colours.
    bool SumListNumbersRecords() const;
    // The grid is going: the sum list reports to nobody any more.
    void StopReporting();

    QString Text(int footerRow, TColumnX* column) const;
    void Invalidate();
    // Widens every column whose sum, average or count footer needs more
    // room than the column has, so that a total shows whole. A column at no
    // width stays hidden.
    void FitColumns();
    // True while FitColumns changes widths: no width of the user's.
    bool Fitting() const { return fitting_; }
    // The width that shows the column's widest footer text, as the
    // application paints it.
    int WidthNeeded(TColumnX* column) const;

private:
    void SumsChanged();

    const TDBGridState& state_;
    TDBGridCells& cells_;
    TDBGridFooterHost& host_;
    std::unique_ptr<TDBGridXSumList> sumList_;
    int rowCount_ = 0;
    bool fitting_ = false;
};

} // namespace kx
