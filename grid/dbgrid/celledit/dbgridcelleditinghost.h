#pragma once
// The cell editing's view of the data-aware grid that holds it: the cell and
// record being edited, the switches that allow editing, and the grid's events
// on the edited cell.

#include "grid/base/customgridx.h"
#include "grid/dbgrid/base/dbgridoptions.h"

#include <QFont>

namespace kx {

namespace db {
class TField;
}

class TColumnX;
class TDBGridColumnsX;
class TGridDataLinkX;

class TDBGridCellEditingHost {
public:
    // The grid as plain cells, with its in-place editor.
    virtual TCustomGridX& GridCells() = 0;
    virtual TGridDataLinkX* DataLink() const = 0;
    virtual TDBGridColumnsX* Columns() const = 0;
    virtual TDBGridOptions Options() const = 0;
    virtual bool ReadOnly() const = 0;
    virtual int RawToDataColumn(int col) const = 0;
    virtual int CurrentDataColumn() const = 0;
    virtual db::TField* CurrentField() const = 0;
    virtual bool IncSearchActive() const = 0;
    // A layout is under way; the editor waits for its end.
    virtual bool LayoutLocked() const = 0;
    // The plain grid's answer: editing is on and the cell is no fixed one.
    virtual bool GridCanEditShow() const = 0;
    virtual void FireGetCellParams(TColumnX* column, QFont& font, ui::TColor& background,
                                   TGridDrawState state) = 0;
    virtual void FireEditButtonClick() = 0;

protected:
    ~TDBGridCellEditingHost() = default;
};

} // namespace kx
