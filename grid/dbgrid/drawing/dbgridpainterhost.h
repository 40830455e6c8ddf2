#pragma once
// What the data-aware grid's painter and tool tips see of the grid: its
// base grid, columns, data link and looks, the rows it reads, and the hooks
// a grid of its own kind may override (highlight, selection, raised cells,
// drawing events).

#include "core/fieldsdata.h"
#include "grid/base/customgridx.h"
#include "grid/dbgrid/base/dbgridoptions.h"
#include "platform/ui/canvas.h"

#include <QFont>
#include <QString>

namespace kx {

namespace db {
class TField;
} // namespace db

class IMemTableX;
class TColumnX;
class TColumnsXList;
class TDBGridColumnsX;
class TDBGridXStyle;
class TGridDataLinkX;
class THeadTreeNode;

// Area kinds handed to FixedCellHighlight: the indicator column or a data
// column; sub-kinds: title, filter, data row, footer.
enum TFixedArea { faIndicator, faDataColumn };
enum TFixedAreaRow { farTitle, farFilter, farData, farFooter };

class TDBGridPainterHost {
public:
    virtual TCustomGridX& BaseGrid() = 0;
    virtual const TCustomGridX& BaseGrid() const = 0;

    // Columns, data and looks.
    virtual TDBGridColumnsX* Columns() const = 0;
    virtual TGridDataLinkX* DataLink() const = 0;
    virtual TDBGridXStyle* Style() const = 0;
    virtual const TFieldsDataArray& FieldsData() const = 0;
    virtual TDBGridOptions Options() const = 0;
    virtual TDBGridOptionsX OptionsX() const = 0;
    virtual bool Loading() const = 0;
    virtual bool Flat() const = 0;
    virtual bool DefaultDrawing() const = 0;
    virtual bool GridOrEditorFocused() const = 0;
    virtual bool LayoutUpdateHeld() const = 0;
    // The sum list numbers the records, so rows alternate their colours.
    virtual bool SumListNumbersRecords() const = 0;
    // The base grid's raised edge around a cell.
    virtual void DrawRaisedEdge(ui::TCanvas& canvas, const ui::TRect& rect) const = 0;

    // Layout.
    virtual TCellAreaKind GetCellType(int col, int row, int& dataCol, int& dataRow) const = 0;
    virtual int IndicatorOffset() const = 0;
    virtual int TitleOffset() const = 0;
    virtual int FooterRowCount() const = 0;
    virtual int TextPadding() const = 0;
    virtual bool WrapAllowed() const = 0;
    virtual int EditButtonWidth() const = 0;
    virtual int EditButtonHeight() const = 0;

    // Titles: the leaf of a column's multi-level title (null without one),
    // the data column whose title button is held down (-1 none).
    virtual THeadTreeNode* TitleLeaf(const TColumnX* column) const = 0;
    virtual bool UseMultiTitle() const = 0;
    virtual int TitleHeight() const = 0;
    virtual int TitleLines() const = 0;
    virtual const QFont& TitleFont() const = 0;
    virtual TColumnsXList* SortMarkedColumns() const = 0;
    virtual int PressedTitleColumn() const = 0;

    // Rows: reading a row's record (BeginReadRow answers what EndReadRow
    // takes back) and a data set's own record cursor (null without one).
    virtual int ReadableRowCount() const = 0;
    virtual int CurrentRecordRow() const = 0;
    virtual int BeginReadRow(int dataRow) const = 0;
    virtual void EndReadRow(int saved) const = 0;
    virtual bool HasDatasetCursor() const = 0;
    virtual bool TreeViewShown() const = 0;
    virtual bool IsFirstVisibleColumn(const TColumnX* column) const = 0;
    virtual int TreeIndent() const = 0;
    virtual IMemTableX* MemTable() const = 0;

    // Input that shows in the cells.
    virtual bool MouseTracking() const = 0;
    virtual bool IncSearchActive() const = 0;
    virtual const QString& IncSearchText() const = 0;

    // Hooks and events.
    virtual bool Cell3D(int col, int row, TCellAreaKind kind) const = 0;
    virtual bool IsCellSelected(int col, int row, int dataCol, int dataRow) const = 0;
    virtual bool DataCellHighlight(TColumnX* column, QFont& font, ui::TColor& fontColor,
                                   ui::TColor& background, TGridDrawState& state, int dataCol,
                                   int dataRow) = 0;
    virtual bool FixedCellHighlight(QFont& font, ui::TColor& fontColor, ui::TColor& background,
                                    bool selected, int areaKind, int areaSubKind) = 0;
    virtual void DrawDataCell(const ui::TRect& rect, db::TField* field, TGridDrawState state) = 0;
    virtual void DrawFilterCell(const ui::TRect& rect, TColumnX* column) = 0;
    virtual QString GetFooterText(int footerRow, TColumnX* column) const = 0;
    virtual void FireGetCellParams(TColumnX* column, QFont& font, ui::TColor& background,
                                   TGridDrawState state) = 0;
    virtual void FireDrawColumnCell(const ui::TRect& rect, int dataCol, TColumnX* column,
                                    TGridDrawState state) = 0;
    virtual void FireGetFooterParams(int dataCol, int row, TColumnX* column, QFont& font,
                                     ui::TColor& background, int& alignment, TGridDrawState state,
                                     QString& text) = 0;
    virtual void FireDrawFooterCell(int dataCol, int row, TColumnX* column, const ui::TRect& rect,
                                    TGridDrawState state) = 0;
    // sortMarker holds a TSortMarkerX.
    virtual void FireGetBtnParams(TColumnX* column, QFont& font, ui::TColor& background,
                                  int& sortMarker, bool isDown) = 0;

protected:
    ~TDBGridPainterHost() = default;
};

// Reads one data row's record through the fields while it lives.
class THostRowScope {
public:
    THostRowScope(const TDBGridPainterHost& host, int dataRow)
        : host_(host), saved_(host.BeginReadRow(dataRow)) {}
    ~THostRowScope() { host_.EndReadRow(saved_); }
    THostRowScope(const THostRowScope&) = delete;
    THostRowScope& operator=(const THostRowScope&) = delete;

private:
    const TDBGridPainterHost& host_;
    int saved_;
};

} // namespace kx
