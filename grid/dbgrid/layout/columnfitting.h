#pragma once
// Fitting columns to what they show: each as wide as the widest of its
// title, its cells over every record and its footers.

#include <vector>

namespace kx {

class TColumnX;
class TDBGridFooter;
class TDBGridLayouter;
class TDBGridState;
class TDBGridTitle;
class TGridDataLinkX;
struct TColCellParamsX;

// What fitting reads of the grid.
class TColumnFittingHost {
public:
    virtual int CheckBoxWidth() const = 0;
    // The cell's font and text for the current record, as the grid's and
    // the column's handlers give them.
    virtual void FillFittedCellParams(TColumnX* column, TColCellParamsX& params) = 0;
    // The page shown, kept around the walk through the records.
    virtual void SaveRowPosition() = 0;
    virtual void RestoreRowPosition() = 0;

protected:
    ~TColumnFittingHost() = default;
};

class TColumnFitting {
public:
    TColumnFitting(const TDBGridState& state, TColumnFittingHost& host, TDBGridLayouter& layouter,
                   const TDBGridTitle& title, const TDBGridFooter& footer)
        : state_(state), host_(host), layouter_(layouter), title_(title), footer_(footer) {}

    // Nothing changes while the grid shows no data.
    void Fit(const std::vector<TColumnX*>& columns);

private:
    // The pixels the cell of the current record needs.
    int CellNeed(TColumnX* column) const;

    const TDBGridState& state_;
    TColumnFittingHost& host_;
    TDBGridLayouter& layouter_;
    const TDBGridTitle& title_;
    const TDBGridFooter& footer_;
};

} // namespace kx
