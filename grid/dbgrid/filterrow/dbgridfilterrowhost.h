#pragma once
// The filter row's view of the data-aware grid that holds it: the cells its
// editor lies over, the columns and records it filters, and the grid's own
// steps the editor takes (moving the current column, applying the filter,
// sorting from the list).

#include "grid/dbgrid/base/dbgridoptions.h"
#include "platform/ui/customcontrol.h"

namespace kx {

class IMemTableX;
class TColumnsXList;
class TCustomGridX;
class TDBGridColumnsX;
class TDBGridXStyle;
class TGridDataLinkX;

class TDBGridFilterRowHost {
public:
    // The grid as plain cells and as the widget the editor lies in.
    virtual TCustomGridX& GridCells() = 0;
    virtual TGridDataLinkX* DataLink() const = 0;
    virtual TDBGridColumnsX* Columns() const = 0;
    virtual TDBGridOptions Options() const = 0;
    virtual TDBGridOptionsX OptionsX() const = 0;
    virtual TDBGridXStyle* Style() const = 0;
    virtual bool Flat() const = 0;
    virtual int TitleOffset() const = 0;
    virtual int IndicatorOffset() const = 0;
    virtual int DataToRawColumn(int dataCol) const = 0;
    virtual int RawToDataColumn(int col) const = 0;
    virtual int CurrentDataColumn() const = 0;
    // A selection shows, which hides the filter editor.
    virtual bool SelectionShown() const = 0;
    // The data set keeps a record cursor of its own, which lists values.
    virtual bool HasDatasetCursor() const = 0;
    virtual IMemTableX* MemTable() const = 0;

    virtual void MoveToColumn(int dataCol) = 0;
    virtual void BeginLayout() = 0;
    virtual void EndLayout() = 0;
    virtual void LayoutChanged() = 0;
    virtual void RefreshEditor() = 0;
    virtual void ClearSelection() = 0;
    // Ctrl+Tab leaves the grid; true when it did.
    virtual bool LeaveFilterByCtrlTab(int key, ui::TShiftState shift) = 0;
    // The grid's listener applies the filter, else the grid's data service.
    virtual void FireApplyFilter() = 0;
    // The footers' sums are counted anew over the filtered records.
    virtual void RecountFilteredSums() = 0;
    virtual TColumnsXList* SortMarkedColumns() const = 0;
    virtual void SortMarkingChanged() = 0;

protected:
    ~TDBGridFilterRowHost() = default;
};

} // namespace kx
