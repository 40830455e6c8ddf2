#pragma once
// What the data-aware grid's collaborators read of their grid: the current
// cell and the cells around it, the columns and the data link, the grid's
// options and switches, the title and indicator offsets, and reading one
// data row's record. The grid owns the state and writes it; a collaborator
// holds it as const and reads it, so that it needs no host function for any
// of this. The layouter alone writes besides the grid, and only what it
// works out (TDBGridLayoutValues), which the grid hands it by name.
//
// The base grid's reads are named one by one: a collaborator sees the cells,
// not the base grid's other members.

#include "core/fieldsdata.h"
#include "grid/base/customgridx.h"
#include "grid/dbgrid/base/dbgridoptions.h"
#include "grid/dbgrid/columns/dbgridcolumnshost.h"
#include "grid/dbgrid/state/layoutlock.h"

#include <QFont>
#include <QPalette>
#include <QScrollBar>

namespace kx {

namespace db {
class TField;
} // namespace db

class IMemTableX;
class TColumnX;
class TColumnsXList;
class TDBGridColumnsX;
class TDBGridXStyle;
class TDBGridXSumList;
class TGridDataLinkX;

// What the layouter works out as it lays the grid out, and the fonts it
// scales with the grid: the layouter's writing side of the state, which
// everyone else reads through the state.
struct TDBGridLayoutValues {
    // The grid columns before the data columns (the indicator) and the grid
    // rows before the data rows (the title and the filter row).
    int IndicatorOffset = 1;
    int TitleOffset = 1;
    bool AutoFitColWidths = false;
    // The running layout came from the data link's report of a change.
    bool LayoutFromLink = false;
    QFont TitleFont;
    QFont FooterFont;
};

class TDBGridState {
public:
    explicit TDBGridState(const TCustomGridX& cells) : cells_(cells) {
        layout_.TitleFont = cells.font();
        layout_.FooterFont = cells.font();
    }
    TDBGridState(const TDBGridState&) = delete;
    TDBGridState& operator=(const TDBGridState&) = delete;

    // The cells as the base grid lays them out.
    int Col() const { return cells_.Col(); }
    int Row() const { return cells_.Row(); }
    int LeftCol() const { return cells_.LeftCol(); }
    int TopRow() const { return cells_.TopRow(); }
    int ColCount() const { return cells_.ColCount(); }
    int RowCount() const { return cells_.RowCount(); }
    int FullRowCount() const { return cells_.FullRowCount(); }
    int FullColCount() const { return cells_.FullColCount(); }
    int ContraColCount() const { return cells_.ContraColCount(); }
    int FixedCols() const { return cells_.FixedCols(); }
    int FixedRows() const { return cells_.FixedRows(); }
    int VisibleColCount() const { return cells_.VisibleColCount(); }
    int VisibleRowCount() const { return cells_.VisibleRowCount(); }
    int ColWidth(int col) const { return cells_.GetColWidths(col); }
    int RowHeight(int row) const { return cells_.GetRowHeights(row); }
    int DefaultRowHeight() const { return cells_.DefaultRowHeight(); }
    int GridLineWidth() const { return cells_.GridLineWidth(); }
    ui::TRect CellRect(int col, int row) const { return cells_.CellRect(col, row); }
    ui::TRect BoxRect(int left, int top, int right, int bottom) const {
        return cells_.BoxRect(left, top, right, bottom);
    }
    TGridCoord MouseCoord(int x, int y) const { return cells_.MouseCoord(x, y); }
    void CalcDrawInfo(TGridLayoutX& layout) const { cells_.CalcDrawInfo(layout); }
    TGridCoord CalcCoordFromPoint(int x, int y, const TGridLayoutX& layout) const {
        return cells_.CalcCoordFromPoint(x, y, layout);
    }
    TGridCoord CalcMaxTopLeft(const TGridCoord& coord, const TGridLayoutX& layout) const {
        return cells_.CalcMaxTopLeft(coord, layout);
    }
    int GridWidth() const { return cells_.GetGridWidth(); }
    bool TabStop(int col) const { return cells_.GetTabStops(col); }
    // The base grid's own options (sizing, moving, lines).
    TGridOptionsX BaseOptions() const { return cells_.Options(); }
    int ClientWidth() const { return cells_.ClientWidth(); }
    int ClientHeight() const { return cells_.ClientHeight(); }
    ui::TColor Color() const { return cells_.Color(); }
    ui::TColor FixedColor() const { return cells_.FixedColor(); }
    bool EditorMode() const { return cells_.EditorMode(); }
    TGridStateX GridState() const { return cells_.GridState(); }
    bool RightToLeft() const { return cells_.isRightToLeft(); }
    Qt::LayoutDirection LayoutDirection() const { return cells_.layoutDirection(); }
    bool HandleAllocated() const { return cells_.HandleAllocated(); }
    bool DefaultDrawing() const { return cells_.DefaultDrawing(); }
    ui::TBorderStyle BorderStyle() const { return cells_.BorderStyle(); }
    const TInplaceEdit* InplaceEditor() const { return cells_.InplaceEditor(); }
    // The in-place editor is up over the current cell, and its text then.
    bool EditorShown() const { return EditorMode() && InplaceEditor(); }
    QString EditorText() const;
    // The widget the cells lie in, where editors of the grid's parts go.
    QWidget* Viewport() const { return cells_.viewport(); }
    // The grid's own scroll bars, which parts set through the cells.
    const QScrollBar* VertScrollBar() const { return cells_.verticalScrollBar(); }
    const QScrollBar* HorzScrollBar() const { return cells_.horizontalScrollBar(); }
    QFont Font() const { return cells_.font(); }
    QPalette Palette() const { return cells_.palette(); }
    qint64 MessageTime() const { return cells_.MessageTime(); }

    // The data and the columns.
    TGridDataLinkX* DataLink() const { return dataLink_; }
    TDBGridColumnsX* Columns() const { return columns_; }
    TColumnsXList* VisibleColumns() const { return visibleColumns_; }
    TDBGridXStyle* Style() const { return style_; }
    // The footer's totals, which the columns' footers fill.
    TDBGridXSumList* SumList() const { return sumList_; }
    // The window's field rules, which money cells and footers read.
    const TFieldsDataArray& FieldsData() const { return fieldsData_; }

    // The grid's options and switches.
    TDBGridOptions Options() const { return options_; }
    TDBGridOptionsX OptionsX() const { return optionsX_; }
    TDBGridAllowedOperations AllowedOperations() const { return allowedOperations_; }
    // The open data set's current record may be changed as the allowed
    // operations say: updated, or inserted while an insert runs or into an
    // empty set.
    bool CanModifyRecord() const;
    bool ReadOnly() const { return readOnly_; }
    bool Flat() const { return flat_; }
    // The pixels a text keeps above and below it in a cell.
    int TextPadding() const { return flat_ ? 2 : 4; }
    // A layout is under way (the editor waits for its end), or an update of
    // it is held.
    bool LayoutLocked() const { return layoutLock_->LayoutLockCount() > 0; }
    bool LayoutUpdateHeld() const { return layoutLock_->UpdateHeld(); }

    // The look the columns follow where they set none of their own, kept
    // here once so that the columns, the bands and the editor read the same
    // values: the title's and footer's fonts, the footer's colour, titles
    // split over several rows, memo text in cells, and widths fitted to the
    // grid.
    const QFont& TitleFont() const { return layout_.TitleFont; }
    const QFont& FooterFont() const { return layout_.FooterFont; }
    ui::TColor FooterColor() const { return footerColor_; }
    bool MultiTitle() const { return multiTitle_; }
    bool DrawMemoText() const { return drawMemoText_; }
    bool AutoFitColWidths() const { return layout_.AutoFitColWidths; }
    // The running layout came from the data link's report of a change.
    bool LayoutFromLink() const { return layout_.LayoutFromLink; }
    // All of the above with the grid's own look, as the columns take it.
    TColumnGridDefaults ColumnDefaults() const;

    // Grid columns and rows against data columns and rows: the indicator
    // column and the title rows (title, filter row) come first.
    int IndicatorOffset() const { return layout_.IndicatorOffset; }
    int TitleOffset() const { return layout_.TitleOffset; }
    int RawToDataColumn(int col) const { return col - layout_.IndicatorOffset; }
    int DataToRawColumn(int dataCol) const { return dataCol + layout_.IndicatorOffset; }
    int CurrentDataColumn() const { return RawToDataColumn(Col()); }
    // The column a grid column shows, null for the indicator and beyond.
    TColumnX* ColumnAtGridCol(int col) const;
    // The column of the current cell, null where it shows none.
    TColumnX* CurrentColumn() const { return ColumnAtGridCol(Col()); }
    // The field of the current column, null where it shows none.
    db::TField* CurrentField() const;
    // The data rows wholly in view from the top row.
    int VisibleDataRowCount() const;

    // Rows: the data set's own record cursor (null without one), the data
    // rows that show a record; a row's record is read through the fields
    // while a TRowReadScope lives.
    IMemTableX* MemTable() const { return memTable_; }
    bool HasDatasetCursor() const { return memTable_ != nullptr; }
    bool TreeViewShown() const;
    // The indentation of the read record's tree level (0 outside a tree
    // view), which only the first shown column's cells take.
    int TreeIndent() const;
    bool IsFirstVisibleColumn(const TColumnX* column) const;
    int ReadableRowCount() const;
    // The data row of the current record.
    int CurrentRecordRow() const;
    // The record number a buffer row shows, 0 with the link closed.
    int BufferRowRecNo(int bufferRow) const;

    // The grid's writing side.
    void SetData(TGridDataLinkX* dataLink, TDBGridColumnsX* columns,
                 TColumnsXList* visibleColumns) {
        dataLink_ = dataLink;
        columns_ = columns;
        visibleColumns_ = visibleColumns;
    }
    void SetColumns(TDBGridColumnsX* columns) { columns_ = columns; }
    void SetSumList(TDBGridXSumList* sumList) { sumList_ = sumList; }
    void SetLayoutLock(const TDBGridLayoutLock* lock) { layoutLock_ = lock; }
    void SetStyle(TDBGridXStyle* style) { style_ = style; }
    void SetFieldsData(const TFieldsDataArray& fieldsData) { fieldsData_ = fieldsData; }
    void SetOptions(TDBGridOptions options) { options_ = options; }
    void SetOptionsX(TDBGridOptionsX options) { optionsX_ = options; }
    void SetAllowedOperations(TDBGridAllowedOperations operations) {
        allowedOperations_ = operations;
    }
    void SetReadOnly(bool value) { readOnly_ = value; }
    void SetFlat(bool value) { flat_ = value; }
    void SetTitleFont(const QFont& font) { layout_.TitleFont = font; }
    void SetFooterFont(const QFont& font) { layout_.FooterFont = font; }
    void SetFooterColor(ui::TColor color) { footerColor_ = color; }
    void SetMultiTitle(bool value) { multiTitle_ = value; }
    void SetDrawMemoText(bool value) { drawMemoText_ = value; }
    // The layouter's writing side, which the grid hands it.
    TDBGridLayoutValues& LayoutValues() { return layout_; }
    // Asks the data set again whether it keeps a record cursor of its own.
    // A data set that is not open, or a grid that is going, offers nothing:
    // the reference never outlives the data set.
    void CheckDataSet(bool gridGoing);

private:
    friend class TRowReadScope;
    // BeginReadRow answers what EndReadRow takes back.
    int BeginReadRow(int dataRow) const;
    void EndReadRow(int saved) const;

    const TCustomGridX& cells_;
    TGridDataLinkX* dataLink_ = nullptr;
    TDBGridColumnsX* columns_ = nullptr;
    TColumnsXList* visibleColumns_ = nullptr;
    TDBGridXStyle* style_ = nullptr;
    TDBGridXSumList* sumList_ = nullptr;
    const TDBGridLayoutLock* layoutLock_ = nullptr;
    IMemTableX* memTable_ = nullptr;
    TFieldsDataArray fieldsData_;

    TDBGridOptions options_ = dgEditing | dgTitles | dgIndicator | dgColumnResize | dgColLines |
                              dgRowLines | dgTabs | dgConfirmDelete | dgCancelOnExit;
    TDBGridOptionsX optionsX_ = dghFixed3D | dghHighlightFocus | dghClearSelection | dghDialogFind;
    TDBGridAllowedOperations allowedOperations_ =
        alopInsertX | alopUpdateX | alopDeleteX | alopAppendX;
    bool readOnly_ = false;
    bool flat_ = false;
    ui::TColor footerColor_ = ui::clWindow;
    bool multiTitle_ = false;
    bool drawMemoText_ = false;
    TDBGridLayoutValues layout_;
};

// Reads one data row's record through the fields while it lives.
class TRowReadScope {
public:
    TRowReadScope(const TDBGridState& state, int dataRow)
        : state_(state), saved_(state.BeginReadRow(dataRow)) {}
    ~TRowReadScope() { state_.EndReadRow(saved_); }
    TRowReadScope(const TRowReadScope&) = delete;
    TRowReadScope& operator=(const TRowReadScope&) = delete;

private:
    const TDBGridState& state_;
    int saved_;
};

} // namespace kx
