#pragma once
// The selection's view of the data-aware grid that holds it: the cells it
// repaints, the records and columns it names, the options that decide what
// may be selected, and the grid's answers to a change of the selection.

#include "grid/dbgrid/base/dbgridoptions.h"

namespace kx {

class TCustomGridX;
class TDBGridColumnsX;
class TGridDataLinkX;

class TDBGridSelectionHost {
public:
    // The grid as plain cells: their counts, the current row, repaints.
    virtual TCustomGridX& GridCells() = 0;
    virtual TGridDataLinkX* DataLink() const = 0;
    virtual TDBGridColumnsX* Columns() const = 0;
    virtual TDBGridOptions Options() const = 0;
    virtual TDBGridOptionsX OptionsX() const = 0;
    virtual int TitleOffset() const = 0;
    virtual int DataToRawColumn(int dataCol) const = 0;
    virtual int VisibleDataRowCount() const = 0;
    // The kind of selection changed: the editor shows its cell anew.
    virtual void SelectionKindChanged() = 0;
    // The selection was emptied: an editor that always shows comes back.
    virtual void SelectionCleared() = 0;
    // Anything selected changed; the grid tells its listener.
    virtual void SelectionChanged() = 0;

protected:
    ~TDBGridSelectionHost() = default;
};

} // namespace kx
