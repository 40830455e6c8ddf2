#pragma once
// What the columns, their titles, footers and filters need of their grid:
// the columns' one narrow view of the grid that owns them.

#include "platform/ui/canvas.h"

#include <QFont>
#include <QString>

#include <vector>

namespace kx {

class TColumnX;
class TColumnsXList;
class TCustomDBGridX;
class TDBGridXColumnDefValuesX;
class TDBGridXSumList;
class TGridDataLinkX;

class TDBGridColumnsHost {
public:
    // The whole grid, for callers beyond the columns; the columns
    // themselves reach it only through this view.
    virtual TCustomDBGridX* Grid() const = 0;
    virtual TGridDataLinkX* DataLink() const = 0;
    virtual TDBGridXColumnDefValuesX* ColumnDefValues() const = 0;
    virtual TDBGridXSumList* SumList() const = 0;
    virtual TColumnsXList* SortMarkedColumns() const = 0;

    // The grid's settings that columns follow by default.
    virtual bool Loading() const = 0;
    virtual bool ReadOnly() const = 0;
    virtual bool Flat() const = 0;
    virtual bool DrawMemoText() const = 0;
    virtual bool AutoFitColWidths() const = 0;
    virtual bool UseMultiTitle() const = 0;
    virtual bool MultiSortMarking() const = 0;
    virtual ui::TColor Color() const = 0;
    virtual ui::TColor FixedColor() const = 0;
    virtual ui::TColor FooterColor() const = 0;
    virtual QFont Font() const = 0;
    virtual QFont TitleFont() const = 0;
    virtual QFont FooterFont() const = 0;
    virtual double CharacterWidth(const QFont& font) const = 0;
    virtual int DefaultColWidth() const = 0;
    // The layout is running because the data link reported a change.
    virtual bool LayoutFromLink() const = 0;

    // The record and the cell editor.
    virtual bool CanModifyRecord() const = 0;
    virtual bool EditorShown() const = 0;
    virtual QString EditText() const = 0;
    // The filter drop-down lists the data set's own values.
    virtual bool HasDatasetCursor() const = 0;

    // What the grid hears of its columns.
    virtual void BeginLayoutUpdate() = 0;
    virtual void EndLayoutUpdate() = 0;
    virtual void LayoutChanged() = 0;
    virtual void InvalidateGrid() = 0;
    virtual void InvalidateFooter() = 0;
    // A column changed (nullptr: the whole layout).
    virtual void ColumnChanged(TColumnX* column) = 0;
    virtual void ColumnIndexChanging(int fromIndex, int toIndex) = 0;
    virtual void OptimizeColumnWidth(TColumnX* column) = 0;
    virtual void ColumnFilterChanged() = 0;

protected:
    ~TDBGridColumnsHost() = default;
};

} // namespace kx
