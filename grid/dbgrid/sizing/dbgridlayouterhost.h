#pragma once
// What the data-aware grid's layouter and its scroll bars need of their grid.

#include "grid/dbgrid/base/dbgridoptions.h"
#include "grid/dbgrid/columns/columnx.h"

#include <QFont>

#include <functional>

namespace kx {

class TCustomGridX;
class TGridDataLinkX;

// What the layouter needs of its grid.
class TDBGridLayouterHost {
public:
    // The grid as the base grid knows it: counts, widths, heights and bars.
    virtual TCustomGridX& BaseGrid() const = 0;
    virtual TDBGridOptions Options() const = 0;
    virtual TDBGridOptionsX OptionsX() const = 0;
    virtual bool Flat() const = 0;
    virtual bool Loading() const = 0;
    virtual TGridDataLinkX& DataLink() const = 0;
    virtual TDBGridColumnsX& Columns() const = 0;
    virtual TColumnsXList& VisibleColumns() const = 0;
    virtual bool FilterRowVisible() const = 0;
    // The grid's own steps of a layout, which grids may change.
    virtual void BuildFieldMap() = 0;
    virtual void UpdateColumnTabStops() = 0;
    virtual void UpdateRowCount() = 0;
    virtual void UpdateScrollBar() = 0;
    virtual void UpdateCurrentRow() = 0;
    virtual void LayoutChanged() = 0;
    // The parts that follow the columns and sizes once they are laid out.
    virtual void ColumnsLaidOut() = 0;
    virtual void LayOutTitles() = 0;
    virtual void PlaceFilterEditor() = 0;
    virtual void RefreshEditor() = 0;
    // The title and footer fonts take the grid's new scale.
    virtual void ScaleFonts(const std::function<QFont(QFont)>& scaled) = 0;
    // An external scroll bar was scrolled: the grid scrolls as by its own.
    virtual void Scroll(bool vertical, int code, int pos) = 0;

protected:
    ~TDBGridLayouterHost() = default;
};

} // namespace kx
