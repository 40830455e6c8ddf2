#pragma once
// What the cell editing asks of the data-aware grid that holds it beyond the
// grid's state: the plain grid's answer on showing the editor, and the
// grid's events on the edited cell.

#include "grid/base/customgridx.h"

#include <QFont>

namespace kx {

class TColumnX;

class TDBGridCellEditingHost {
public:
    // The plain grid's answer: editing is on and the cell is no fixed one.
    virtual bool GridCanEditShow() const = 0;
    virtual void FireGetCellParams(TColumnX* column, QFont& font, ui::TColor& background,
                                   TGridDrawState state) = 0;
    virtual void FireEditButtonClick() = 0;

protected:
    ~TDBGridCellEditingHost() = default;
};

} // namespace kx
