#pragma once
// The data-aware grid: a TCustomGridX bound through its data link to a data
// source, with a collection of columns, a title tree, footers over a sum
// list, selections, a filter row and the base grid's in-place editor.
//
// Each concern with state of its own is a collaborator the grid owns, with
// a narrow view of the grid through its own host interface: the title row
// and the footer (columns/dbgridtitle.h, columns/dbgridfooter.h), the filter
// row (filterrow/dbgridfilterrow.h), the selection (input/dbgridselection.h),
// cell editing (celledit/dbgridcellediting.h), the painter and tool tips
// (drawing/dbgridpainter.h, drawing/dbgridhints.h), incremental search,
// record moving and auto-scroll (input/). The grid keeps the data link, the
// columns, the layout, keys and mouse, and forwards its public surface to
// the collaborators.

#include "core/fieldsdata.h"
#include "grid/base/customgridx.h"
#include "grid/controls/inplaceeditholderx.h"
#include "grid/dbgrid/base/dbgridoptions.h"
#include "grid/dbgrid/base/dbgridxstyle.h"
#include "grid/dbgrid/base/griddatalinkx.h"
#include "grid/dbgrid/celledit/dbgridcelleditinghost.h"
#include "grid/dbgrid/columns/columnx.h"
#include "grid/dbgrid/columns/headtreenode.h"
#include "grid/dbgrid/dbgriddataservice.h"
#include "grid/dbgrid/dbgridproperties.h"
#include "grid/dbgrid/dbgridxscrollbar.h"
#include "grid/dbgrid/drawing/dbgridpainterhost.h"
#include "grid/dbgrid/filterrow/dbgridfilterrowhost.h"
#include "grid/dbgrid/input/dbgridinputhost.h"
#include "grid/dbgrid/input/dbgridselectionhost.h"
#include "grid/dbgrid/layout/layoutlock.h"
#include "grid/paint/treesigns.h"

#include <QByteArray>
#include <QFont>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

class QTimer;

namespace kx {

namespace db {
class TDataSet;
class TDataSource;
class TField;
} // namespace db

class TBookmarkListX;
class TDBSumListProducer;
class TDBGridXSelection;
class TDBGridCellEditing;
class TDBGridFilterRow;
class TSTDBGridXFilter;
class TDBGridXColumnDefValuesX;
class TDBGridXSumList;
class TDBGridFooter;
class TDBGridTitle;
class TDBGridXScrollBar;
class TVertDBGridXScrollBar;
class IMemTableX;
class TInplaceFilterEditX;
class TDBGridAutoScroll;
class TDBGridHints;
class TDBGridIncSearch;
class TDBGridRecordMover;
class TDBGridPainter;
struct TCellHintInfo;

class TCustomDBGridX : public TCustomGridX,
                       public TDBGridXStyleUser,
                       public IInplaceEditHolderX,
                       private TDBGridSelectionHost,
                       private TDBGridFilterRowHost,
                       private TDBGridCellEditingHost,
                       private TDBGridPainterHost,
                       private TDBGridInputHost {
public:
    using TNotifyEvent = std::function<void(TCustomDBGridX* sender)>;
    using TColumnEvent = std::function<void(TColumnX* column)>;
    using TMovedEvent = std::function<void(TCustomDBGridX* sender, int fromIndex, int toIndex)>;
    using TDrawColumnCellEvent =
        std::function<void(TCustomDBGridX* sender, const ui::TRect& rect, int dataCol,
                           TColumnX* column, TGridDrawState state)>;
    using TGetCellParamsEvent =
        std::function<void(TCustomDBGridX* sender, TColumnX* column, QFont& font,
                           ui::TColor& background, TGridDrawState state)>;
    using TGetFooterParamsEvent = std::function<void(
        TCustomDBGridX* sender, int dataCol, int row, TColumnX* column, QFont& font,
        ui::TColor& background, int& alignment, TGridDrawState state, QString& text)>;
    using TTitleClickEvent = std::function<void(TColumnX* column)>;
    // Answers whether the records can be (checkOnly) or were moved.
    using TMoveRecordsEvent =
        std::function<bool(TCustomDBGridX* sender, const QList<db::TBookmark>& bookmarks,
                           int toRecNo, int treeLevel, bool checkOnly)>;

    explicit TCustomDBGridX(QWidget* owner = nullptr);
    ~TCustomDBGridX() override;

    // Object, data link and layout counters (customdbgridx.cpp).
    db::TDataSource* GetDataSource() const;
    void SetDataSource(db::TDataSource* source);
    TGridDataLinkX* DataLink() const override { return dataLink_.get(); }
    TDBGridColumnsX* Columns() const override { return columns_.get(); }
    TColumnsXList* VisibleColumns() const override { return visibleColumns_.get(); }
    TColumnsXList* SortMarkedColumns() const override;
    TDBGridXColumnDefValuesX* ColumnDefValues() const { return columnDefValues_.get(); }
    TDBGridXSumList* SumList() const;
    void SetSumList(TDBGridXSumList* sumList);
    TDBGridXStyle* Style() const override { return style_; }
    void SetStyle(TDBGridXStyle* style);
    void DropStyle() override;
    // The window's field rules, which money cells and footers read.
    const TFieldsDataArray& FieldsData() const override { return fieldsData_; }
    void SetFieldsData(const TFieldsDataArray& fieldsData) { fieldsData_ = fieldsData; }

    void BeginLayout() override;
    void EndLayout() override;
    void BeginLayoutUpdate();
    bool AcquireLayoutLock();
    void EndLayoutUpdate();
    void DropLayoutUpdate();
    void PostDeferredLayout();
    bool LayoutUpdateHeld() const override { return layoutLock_.UpdateHeld(); }

    int RawToDataColumn(int col) const override { return col - indicatorOffset_; }
    int DataToRawColumn(int dataCol) const override { return dataCol + indicatorOffset_; }
    int CurrentDataColumn() const override;
    db::TField* CurrentField() const override;
    virtual bool AcquireFocus();
    void InvalidateIndicator();
    bool Loading() const override { return loading_; }
    // The layout is running because the data link reported a change.
    bool LayoutFromLink() const { return layoutFromLink_; }
    // The cell editing (its own object; the grid's side in dbgridcelleditside.cpp).
    TDBGridCellEditing& CellEditing() const { return *cellEditing_; }
    // The edit text of the in-place editor as the grid last received it.
    const QString& EditText() const;
    bool EditorShown() const override;
    // The current cell moves to the column showing field.
    void SelectColumnOfField(const db::TField* field);
    // An external scroll bar was scrolled.
    void ExternalScroll(bool vertical, int code, int pos);
    ui::TRect CellRect(int col, int row) const { return TCustomGridX::CellRect(col, row); }

    // Properties.
    TDBGridOptions Options() const override { return options_; }
    void SetOptions(TDBGridOptions options);
    TDBGridOptionsX OptionsX() const override { return optionsX_; }
    void SetOptionsX(TDBGridOptionsX options);
    TDBGridAllowedOperations AllowedOperations() const { return allowedOperations_; }
    void SetAllowedOperations(TDBGridAllowedOperations operations);
    TDBGridSelectionTypes AllowedSelections() const { return allowedSelections_; }
    void SetAllowedSelections(TDBGridSelectionTypes selections);
    bool SelectionKindAllowed(TDBGridSelectionType kind) const override;
    ui::TColor FooterColor() const;
    void SetFooterColor(ui::TColor color);
    const QFont& TitleFont() const override;
    void SetTitleFont(const QFont& font);
    const QFont& FooterFont() const;
    void SetFooterFont(const QFont& font);
    bool DefaultDrawing() const override { return defaultDrawing_; }
    void SetDefaultDrawing(bool value) { defaultDrawing_ = value; }
    bool ReadOnly() const override { return readOnly_; }
    void SetReadOnly(bool value);
    bool Flat() const override { return flat_; }
    void SetFlat(bool value);
    ui::TColor OddRowColor() const override { return oddRowColorSet_ ? oddRowColor_ : Color(); }
    void SetOddRowColor(ui::TColor color);
    bool OddRowColorSet() const { return oddRowColorSet_; }
    ui::TColor EvenRowColor() const override { return evenRowColorSet_ ? evenRowColor_ : Color(); }
    void SetEvenRowColor(ui::TColor color);
    bool EvenRowColorSet() const { return evenRowColorSet_; }
    bool DrawMemoText() const override { return drawMemoText_; }
    void SetDrawMemoText(bool value);
    bool SumListActive() const;

    // Layout (dbgridlayout.cpp).
    int FooterRowCount() const override;
    void SetFooterRowCount(int count);
    int TitleHeight() const override;
    void SetTitleHeight(int height);
    int TitleLines() const override;
    void SetTitleLines(int lines);
    int VTitleMargin() const;
    void SetVTitleMargin(int margin);
    int RowHeight() const { return rowHeight_; }
    void SetRowHeight(int height);
    int RowLines() const { return rowLines_; }
    void SetRowLines(int lines);
    int FrozenCols() const { return frozenCols_; }
    void SetFrozenCols(int count);
    bool AutoFitColWidths() const { return autoFitColWidths_; }
    void SetAutoFitColWidths(bool value);
    int MinAutoFitWidth() const { return minAutoFitWidth_; }
    void SetMinAutoFitWidth(int width);
    bool UseMultiTitle() const override;
    void SetUseMultiTitle(bool value);
    bool RowSizingAllowed() const { return rowSizingAllowed_; }
    void SetRowSizingAllowed(bool value);
    int IndicatorOffset() const override { return indicatorOffset_; }
    int TitleOffset() const override { return titleOffset_; }
    int TextPadding() const override { return textPadding_; }
    bool WrapAllowed() const override { return wrapAllowed_; }
    int EditButtonHeight() const override { return editButtonHeight_; }
    // Pixels of one character of a field's display width in a column of
    // that font: the font's digit unless a grid knows better.
    virtual double CharacterWidth(const QFont& font) const;
    virtual void UpdateCurrentRow();
    void ChangeScale(int multiplier, int divider);
    const std::vector<TLeafCol>& LeafCols() const;
    void LayoutChanged() override;
    void InternalLayout();
    virtual void UpdateColumnTabStops();
    virtual void UpdateRowCount();
    virtual void UpdateScrollBar();
    virtual void UpdateHorzExtScrollBar();
    // The kind of a grid cell, and its data column and data row (-1 outside).
    TCellAreaKind GetCellType(int col, int row, int& dataCol, int& dataRow) const override;
    TDBGridXScrollBar* HorzScrollBar() const { return horzScrollBar_.get(); }
    TVertDBGridXScrollBar* VertScrollBar() const { return vertScrollBar_.get(); }
    // Rows below the last record show as empty ruled lines.
    bool ShowEmptyRows = false;

    // Columns, titles and footers (dbgridcolumns.cpp; the title row and the
    // footer are collaborators of their own, columns/dbgridtitle.h and
    // columns/dbgridfooter.h).
    void RebuildSortMarkedColumns();
    void InvalidateFooter();
    QString GetFooterText(int footerRow, TColumnX* column) const override;
    // Widens columns so that every total shows whole; whenever the totals
    // change, and after the columns were laid out.
    void FitColumnsToFooters();
    bool FittingFooters() const;
    bool CanModifyRecord() const;
    // The editor reloads its text from the cell.
    void RefreshEditor() override;

    // Painting (customdbgridxpaint.cpp, by the painter; text and pictures
    // through celltextoutput, amounts through moneycells).
    using TDrawDataCellEvent = std::function<void(TCustomDBGridX* sender, const ui::TRect& rect,
                                                  db::TField* field, TGridDrawState state)>;
    using TDrawFooterCellEvent =
        std::function<void(TCustomDBGridX* sender, int dataCol, int row, TColumnX* column,
                           const ui::TRect& rect, TGridDrawState state)>;
    // sortMarker holds a TSortMarkerX.
    using TGetBtnParamsEvent =
        std::function<void(TCustomDBGridX* sender, TColumnX* column, QFont& font,
                           ui::TColor& background, int& sortMarker, bool isDown)>;
    bool GridOrEditorFocused() const override;
    // The text writer of the cells; a right-to-left column is written
    // mirrored, its alignment and margins swapped.
    void WriteCellText(TColumnX* column, ui::TCanvas& canvas, const ui::TRect& rect, bool fill,
                       int dx, int dy, const QString& text, int alignment, TTextLayout layout,
                       bool wordWrap, bool endEllipsis, int leftMargin, int rightMargin);
    TDrawDataCellEvent OnDrawDataCell;
    TDrawFooterCellEvent OnDrawFooterCell;
    TGetBtnParamsEvent OnGetBtnParams;

    // Keys, mouse and record moving (dbgridkeys.cpp, dbgridmouse.cpp).
    void ClearSelection() override;
    // A record move that extends the selection; toEdge runs to the first or
    // last record.
    void MoveBySelecting(bool select, int distance, bool rowWise, bool toEdge) override;
    void CopyFromPreviousRecord();
    void MoveToColumn(int dataCol) override;
    void OpenFindDialog();
    bool FindDialogModal() const { return findDialogModal_; }
    void OptimizeColWidth(TColumnX* column);
    void OptimizeColsWidth(const std::vector<TColumnX*>& columns);
    void StopTracking();
    // Makes grid column col current, skipping hidden columns by step;
    // extendRect carries a rectangle selection along.
    void MoveToColumn(int col, int step, bool extendRect) override;
    int TrackingMode() const override;
    void KeyDown(int& key, ui::TShiftState shift) override;
    void KeyPress(QChar& key) override;
    // Ctrl+Delete deletes records on its own only where this is set; a grid
    // whose window has delete rules of its own leaves it off.
    bool KeyDeletesRecords = false;

    // Selection (its own object; the grid's side in dbgridselectionside.cpp).
    TBookmarkListX& SelectedRows() const override;
    TDBGridXSelection& Selection() const override;

protected:
    void MouseDown(ui::TMouseButton button, ui::TShiftState shift, int x, int y) override;
    void MouseMove(ui::TShiftState shift, int x, int y) override;
    void CharTyped(QChar ch) override;
    bool WantSpecialKey(int key) override;
    // The release once the column menu has had its say.
    void InputMouseUp(ui::TMouseButton button, ui::TShiftState shift, int x, int y);

private:
    void CtrlKeyDown(int key, ui::TShiftState shift);
    void PlainKeyDown(int key, ui::TShiftState shift);
    void RunEditActionKey(TGridEditActionsX kind);
    void PasteKey();
    bool InsertingUntouched() const;
    void DownMove(ui::TShiftState shift);
    void UpMove(ui::TShiftState shift);
    void TabMove(bool forward);
    void MoveRowWise(bool select, int distance, bool toEdge);
    void DeleteRecordsByKey();
    void ClearCheckCell();
    TColumnX* ColumnAtGridCol(int col) const;
    void DoubleClickDown(ui::TShiftState shift, int x, int y);
    void TitleMouseDown(ui::TMouseButton button, ui::TShiftState shift, int x, int y,
                        TGridCoord cell);
    void DataRowMouseDown(ui::TMouseButton button, ui::TShiftState shift, TGridCoord cell);
    void SelectionDrag(int x, int y);
    bool IsColumnSelectPoint(int x, int y) const;
    bool IsRecordSelectPoint(int x, int y) const;
    void ShowSelectionCursor(int x, int y);
    void ColumnSelectMouseDown(ui::TShiftState shift, TGridCoord cell);
    void ColumnSelectDrag(int x);
    int CellNeed(TColumnX* column);
    static std::shared_ptr<struct TDBGridXInput> MakeInput(TCustomDBGridX* grid);
    std::shared_ptr<TDBGridXInput> input_ = MakeInput(this);

public:
    // Filter row (its own object; the grid's side in dbgridfilterside.cpp).
    TDBGridFilterRow& FilterRow() const { return *filterRow_; }
    TSTDBGridXFilter* STFilter() const;
    void ApplyFilter();
    // The filter through the grid's data service, unless OnApplyFilter is set.
    virtual void DefaultApplyFilter();
    void ClearFilter();
    bool FilterEditMode() const override;
    void ShowFilterEditor(int dataCol);
    void HideFilterEditor();
    void PlaceFilterEditor(bool reload);
    TInplaceFilterEditX* FilterEditor() const;
    int FilterColumn() const;
    // Closes filter editing first.
    void ShowEditor() override;

    // IInplaceEditHolderX: the filter editor's holder is the grid.
    bool CanModify(QWidget*) override { return true; }
    void GetMouseDownInfo(QPoint& screenPoint, qint64& time) override;
    bool EditorWndProc(QWidget*, QEvent*) override { return false; }
    void EditorKeyDown(QWidget* editor, int& key, ui::TShiftState shift) override;
    void EditorKeyPress(QWidget* editor, QChar& key) override;
    void EditorKeyUp(QWidget*, int&, ui::TShiftState) override {}

    // Selection, sorting and data service (dbgridselection.cpp, dbgridsorting.cpp).
    int VisibleDataRowCount() const override;
    bool LocateText(const QString& fieldName, const QString& text, int options,
                    TLocateTextDirection direction, TLocateTextMatching matching,
                    int range) override;
    bool MultiSortPending() const;
    // A title click with Ctrl changed the markers: sorting waits for Ctrl's release.
    void SetMultiSortPending(bool value);
    void SortMarkingChanged() override;
    virtual void DefaultApplySorting();
    void KeyUp(int& key, ui::TShiftState shift) override;

    // Messages, scrolling and incremental search (dbgridmessages.cpp,
    // customdbgridxinput.cpp).
    int DataRowCount() const;
    int BufferRowRecNo(int bufferRow) const;
    ui::TRect DataCellsBoxRect() const override;
    TGridRect GetDataCellsRect() const;
    void SaveRowPosition();
    void RestoreRowPosition();
    const db::TBookmark& SavedRowBookmark() const { return savedRowBookmark_; }
    int SavedRowOffset() const { return savedRowOffset_; }
    int GetCol() const { return Col(); }
    void SetCurrentGridCol(int col);
    bool IncSearchActive() const override;
    const QString& IncSearchText() const override;
    int IncSearchInterval() const;
    // A negative time-out lets the search run until it is ended.
    void IncSearchAddText(const QString& text, int timeOut, TLocateTextDirection direction);
    void StopIncSearch();
    bool HasDatasetCursor() const override;
    bool DoMouseWheelDown(ui::TShiftState shift, QPoint pos) override;
    bool DoMouseWheelUp(ui::TShiftState shift, QPoint pos) override;

    // Properties, edit actions and frame (dbgridproperties.cpp).
    bool CanCopySelection() const;
    bool CanCutSelection() const;
    bool CanDeleteSelection() const;
    bool CanPasteSelection() const;
    bool CanSelectAll() const;
    TGridEditActionsX EditActions() const { return editActions_; }
    void SetEditActions(TGridEditActionsX actions) { editActions_ = actions; }
    // The grid's answers to the standard edit actions; true when the action
    // was the grid's.
    bool ExecuteAction(QAction* action);
    bool UpdateAction(QAction* action);
    void SetColumnDefValues(const TDBGridXColumnDefValuesX& values);
    void SetHorzScrollBar(const TDBGridXScrollBar& scrollBar);
    void SetVertScrollBar(const TDBGridXScrollBar& scrollBar);
    int FlatBorderWidth() const;
    bool IsFrozenSizingPoint(int x, int y) const;
    TFrozenSizingHit FrozenSizingAt(int x, int y) const;

    // Tool tips (customdbgridxpaint.cpp, through the hints).
    // The pause before a hint over point shows, in milliseconds.
    int HintShowPause(QPoint point) const;
    // What shows over point; false when nothing does.
    bool CellHintInfo(QPoint point, TCellHintInfo& info);
    bool ToolTipShown() const;

    // Record moving by drag (customdbgridxinput.cpp). Levels are -1 outside
    // tree views.
    virtual bool StartRecordMoving(int x, int y, ui::TShiftState shift, bool checkOnly);
    void TrackRecordMoving(QPoint pointer) override;
    // Accepted (the button released) the records move; else nothing moves.
    virtual void StopRecordMoving(bool accept);
    bool MoveSelectedRecordsTo(int toDataRow, int treeLevel, bool checkOnly) override;
    bool MoveRecords(const QList<db::TBookmark>& bookmarks, int toDataRow, bool checkOnly,
                     int treeLevel) override;
    virtual bool DefaultMoveRecords(const QList<db::TBookmark>& bookmarks, int toRecNo,
                                    bool checkOnly, int treeLevel);
    // The x where the drop marker starts over grid row row.
    int DropPosition(int row, QPoint pointer, int& treeLevel) const override;
    int MoveTargetRow() const;
    bool MoveMarkerShown() const;

    // Record-cursor data sets and tree rows (dbgridcursor.cpp).
    static constexpr int TreeLevelWidth = TreeLevelStep;
    enum TNodeChange { ncCollapse, ncExpand, ncToggle };
    // Asks the data set again whether it keeps a record cursor of its own.
    void CheckDatasetCursor();
    bool TreeViewShown() const override;
    // Row access in both modes: the data rows that show a record, the row
    // of the current record, and reading a row's record through the fields
    // (BeginReadRow answers what EndReadRow takes back).
    int ReadableRowCount() const override;
    int CurrentRecordRow() const override;
    bool IsCurrentRecordRow(int dataRow) const { return dataRow == CurrentRecordRow(); }
    int BeginReadRow(int dataRow) const override;
    void EndReadRow(int saved) const override;
    // The tree indentation of the read record; 0 outside a tree view.
    int TreeIndent() const override;
    bool IsFirstVisibleColumn(const TColumnX* column) const override;
    // A press in a row's indentation: true when the point lies in it; a
    // press on the node's own slot expands or collapses the node.
    virtual bool TreeNodeClick(int x, int y, bool checkOnly);
    void ExpandCurrentNode(TNodeChange change);
    // The first visible data row changes; the current record stays.
    void ScrollDataRowsTo(int topRow) override;
    void FetchRecords();

    // Events.
    std::function<void(TColumnX* column)> OnCellClick;
    TNotifyEvent OnColEnter;
    TNotifyEvent OnColExit;
    TNotifyEvent OnEditButtonClick;
    TMovedEvent OnColumnMoved;
    TNotifyEvent OnColWidthsChanged;
    TDrawColumnCellEvent OnDrawColumnCell;
    TGetCellParamsEvent OnGetCellParams;
    TGetFooterParamsEvent OnGetFooterParams;
    TTitleClickEvent OnTitleBtnClick;
    TTitleClickEvent OnTitleClick;
    TNotifyEvent OnSortMarkingChanged;
    TNotifyEvent OnSelectionChanged;
    std::function<void(TDBSumListProducer* sender)> OnSumListRecalcAll;
    std::function<void(TDBSumListProducer* sender)> OnSumListAfterRecalcAll;
    TNotifyEvent OnApplyFilter;
    TMoveRecordsEvent OnMoveRecords;

protected:
    // Factories.
    virtual std::unique_ptr<TDBGridColumnsX> MakeColumnCollection();
    virtual std::unique_ptr<TDBGridXColumnDefValuesX> MakeColumnDefValues();
    virtual std::unique_ptr<TDBGridXScrollBar> MakeHorzScrollBar();
    virtual std::unique_ptr<TVertDBGridXScrollBar> MakeVertScrollBar();

    // Data link reactions (dbgriddata.cpp).
    virtual void LinkActive(bool active);
    virtual void LinkDataSetChanged();
    virtual void DataChanged(int distance);
    virtual void RecordChanged(db::TField* field);
    virtual void UpdateData();
    virtual void BuildFieldMap();
    bool event(QEvent* event) override;

    // Base grid reactions.
    void CreateWnd();
    void ColumnMoved(int fromIndex, int toIndex) override;
    // A column of the collection is about to move from one index to another.
    virtual void ColumnIndexChanging(int fromIndex, int toIndex);
    void ColWidthsChanged() override;
    void RowHeightsChanged() override;
    void FlatChanged() override;
    void Resized() override;
    void FontChanged() override;
    // A right-button release over a data cell opens its column's menu.
    void MouseUp(ui::TMouseButton button, ui::TShiftState shift, int x, int y) override;

    // Editor hooks; the cell editing answers them.
    TInplaceEdit* CreateEditor() override;
    bool EditorAlwaysShown() const override;
    bool ColumnEditable(int dataCol) const override;
    bool CanEditAcceptKey(QChar key) override;
    bool CanEditShow() const override;
    bool CanEditModify() override;
    int GetEditLimit() override;
    QString GetEditMask(int col, int row) override;
    QString GetEditText(int col, int row) override;
    void SetEditText(int col, int row, const QString& value) override;
    TEditStyle GetEditStyle(int col, int row) override;

    // Event dispatchers.
    virtual void FireCellClick(TColumnX* column);
    virtual void FireColEnter();
    virtual void FireColExit();
    void FireEditButtonClick() override;
    void FireDrawColumnCell(const ui::TRect& rect, int dataCol, TColumnX* column,
                            TGridDrawState state) override;
    void FireGetCellParams(TColumnX* column, QFont& font, ui::TColor& background,
                           TGridDrawState state) override;
    void FireGetFooterParams(int dataCol, int row, TColumnX* column, QFont& font,
                             ui::TColor& background, int& alignment, TGridDrawState state,
                             QString& text) override;
    void FireDrawFooterCell(int dataCol, int row, TColumnX* column, const ui::TRect& rect,
                            TGridDrawState state) override;
    void FireGetBtnParams(TColumnX* column, QFont& font, ui::TColor& background, int& sortMarker,
                          bool isDown) override;

    // Painting (customdbgridxpaint.cpp; the cells through the painter).
    void DrawCell(int col, int row, const ui::TRect& rect, TGridDrawState state) override;
    void DrawDataCell(const ui::TRect& rect, db::TField* field, TGridDrawState state) override;
    void DefaultDrawDataCell(const ui::TRect& rect, db::TField* field, TGridDrawState state);
    bool DataCellHighlight(TColumnX* column, QFont& font, ui::TColor& fontColor,
                           ui::TColor& background, TGridDrawState& state, int dataCol,
                           int dataRow) override;
    bool FixedCellHighlight(QFont& font, ui::TColor& fontColor, ui::TColor& background,
                            bool selected, int areaKind, int areaSubKind) override;
    bool IsCellSelected(int col, int row, int dataCol, int dataRow) const override;
    bool Cell3D(int col, int row, TCellAreaKind kind) const override;
    // What the painter reads besides the grid's properties.
    TCustomGridX& BaseGrid() override { return *this; }
    const TCustomGridX& BaseGrid() const override { return *this; }
    int EditButtonWidth() const override { return editButtonWidth_; }
    THeadTreeNode* TitleLeaf(const TColumnX* column) const override;
    int PressedTitleColumn() const override;
    bool MouseTracking() const override;
    bool SumListNumbersRecords() const override;
    void DrawRaisedEdge(ui::TCanvas& canvas, const ui::TRect& rect) const override {
        DrawEdgeX(canvas, rect, true, true, false);
    }

    // Keys and mouse.
    void DrawSizingLine();
    bool StartFrozenSizing(int x, int y);
    void FrozenSizingDrag(int x);
    void EndFrozenSizing();
    // The pixels of the grid columns before col, each with its line.
    int ColumnsWidthBefore(int col) const;

    // A veto before a record move starts.
    bool CanStartRecordMoving(int, int, QPoint) override { return true; }
    bool EndRowDrag(int& origin, int& destination, QPoint mousePt) override {
        return TCustomGridX::EndRowDrag(origin, destination, mousePt);
    }
    void SetTrackingMode(int mode) override;
    const TDBGridXInput& InputState() const override { return *input_; }

    // Record-cursor mode.
    void UpdateCursorRowCount();
    void CursorDataChanged();
    void UpdateCursorScrollBar();
    void CursorScroll(int code, int pos);
    // direction 1 down, -1 up.
    void CursorWheel(ui::TShiftState shift, int direction);
    void LimitTopRow();
    void FollowCurrentRecord(bool byMouse);
    void keyPressEvent(QKeyEvent* event) override;

    // Filter row.
    void DrawFilterCell(const ui::TRect& rect, TColumnX* column) override;

    // Tool tips.
    bool viewportEvent(QEvent* event) override;

    // Timers and incremental search.
    void StartTimer(int interval) override;
    void StopTimer() override;
    bool TimerRunning() const;
    int TimerInterval() const;
    void AutoScrollStep();
    // A drag that must end ends its tracking and its timer.
    void WMCancelMode() override;
    void CMCancelMode(QWidget* sender) override;
    void EndTrackingOnCancel();
    bool IncSearchTimerRunning() const;
    void WMDeferredLayout();
    void TimerFired(int id) override;
    // The vertical bar moves the data set, not the rows.
    void ScrollAction(int bar, int code, int pos) override;
    void ThumbToRecordNumber(int pos);
    void ThumbToUnsequencedPlace(int pos);
    void FocusIn(QWidget* from) override;
    void FocusOut(QWidget* to) override;
    void wheelEvent(QWheelEvent* event) override;
    using TCustomGridX::SizeChanged;
    // The client size changed: rows and scroll bar follow, or the whole
    // layout when widths fit the client.
    virtual void SizeChanged();
    // A resize that came while the layout was held runs once it is let go.
    void RunPendingSizeChange();
    Qt::CursorShape CursorAt(int x, int y) override;
    unsigned DialogCode() override;
    void TopLeftChanged() override;

    // Properties, edit actions and frame.
    void CalcSizingState(int x, int y, const TGridLayoutX& layout, TGridStateX& state, int& index,
                         int& sizingPos, int& sizingOfs) const override;
    void ApplyFlatBorder();
    bool EditActionPossible(TGridEditActionsX kind) const;
    // Sets the vertical bar; an empty range hides it unless it always shows.
    void ApplyVertScrollBarValues(int min, int max, int page, int pos);

private:
    // The collaborators' hosts.
    TCustomGridX& GridCells() override { return *this; }
    IMemTableX* MemTable() const override { return memTable_; }
    bool LeaveFilterByCtrlTab(int key, ui::TShiftState shift) override;
    void FireApplyFilter() override;
    void RecountFilteredSums() override;
    bool LayoutLocked() const override;
    bool GridCanEditShow() const override;
    void SelectionKindChanged() override;
    void SelectionCleared() override;
    void SelectionChanged() override;

    // The grid itself, its viewport or its in-place editor.
    bool IsGridOrEditor(const QWidget* widget) const;
    void ColumnChanged(TColumnX* column);
    void InvalidateRow(int row) override;
    void ApplyOptionsToBase();
    void DropBuiltColumnsBeforeCustomized();
    void BuildColumnsFromFields();
    void UpdateVisibleColumnsAndCounts();
    void LayoutRowHeights();
    void AutoFitWidths();
    void ApplyHorzScrollBarWish();
    void SpreadWidthChange(TColumnX* column, int oldWidth, int newWidth);

    std::unique_ptr<TDBGridXSelection> selection_;
    std::unique_ptr<TDBGridFilterRow> filterRow_;
    std::unique_ptr<TDBGridCellEditing> cellEditing_;
    std::unique_ptr<TGridDataLinkX> dataLink_;
    std::unique_ptr<TDBGridXColumnDefValuesX> columnDefValues_;
    std::unique_ptr<TDBGridColumnsX> columns_;
    std::unique_ptr<TColumnsXList> visibleColumns_;
    class TTitleLink;
    std::unique_ptr<TTitleLink> titleLink_;
    std::unique_ptr<TDBGridTitle> title_;
    class TFooterLink;
    std::unique_ptr<TFooterLink> footerLink_;
    std::unique_ptr<TDBGridFooter> footer_;
    std::unique_ptr<TDBGridXScrollBar> horzScrollBar_;
    std::unique_ptr<TVertDBGridXScrollBar> vertScrollBar_;
    TFieldsDataArray fieldsData_;
    TDBGridXStyle* style_ = nullptr;

    TDBGridOptions options_ = dgEditing | dgTitles | dgIndicator | dgColumnResize | dgColLines |
                              dgRowLines | dgTabs | dgConfirmDelete | dgCancelOnExit;
    TDBGridOptionsX optionsX_ = dghFixed3D | dghHighlightFocus | dghClearSelection | dghDialogFind;
    TDBGridAllowedOperations allowedOperations_ =
        alopInsertX | alopUpdateX | alopDeleteX | alopAppendX;
    TDBGridSelectionTypes allowedSelections_ =
        SelectionTypeBit(gstRecordBookmarks) | SelectionTypeBit(gstRectangle) |
        SelectionTypeBit(gstColumns) | SelectionTypeBit(gstAll);
    ui::TColor oddRowColor_ = ui::clWindow;
    ui::TColor evenRowColor_ = ui::clWindow;
    bool oddRowColorSet_ = false;
    bool evenRowColorSet_ = false;
    bool defaultDrawing_ = true;
    bool readOnly_ = false;
    bool flat_ = false;
    bool drawMemoText_ = false;

    int rowHeight_ = 0;
    int rowLines_ = 0;
    int frozenCols_ = 0;
    bool autoFitColWidths_ = false;
    int minAutoFitWidth_ = 0;
    bool rowSizingAllowed_ = false;

    TDBGridLayoutLock layoutLock_;
    bool loading_ = false;
    bool destroying_ = false;
    bool layoutFromLink_ = false;
    int hiddenFrozenCount_ = 0;
    bool ownHorzScrollBar_ = true;
    ui::TScrollStyle scrollBarsApplied_ = ui::TScrollStyle::ssBoth;
    int vertScrollMin_ = 0;
    int vertScrollMax_ = 0;
    int vertScrollPage_ = 0;
    int vertScrollPos_ = 0;
    TScrollBarVisibleModeX vertVisibleModeSeen_ = sbAutoShowX;
    bool vertScrollSeen_ = false;
    int indicatorOffset_ = 1;
    int titleOffset_ = 1;
    int textPadding_ = 4;
    bool wrapAllowed_ = false;
    int editButtonWidth_ = 0;
    int editButtonHeight_ = 0;
    int activeRecordSeen_ = -1;
    bool takeFocusAllowed_ = true;
    IMemTableX* memTable_ = nullptr;
    bool fetching_ = false;
    bool cursorMoveByMouse_ = false;

    bool findDialogModal_ = false;
    QByteArray savedRowBookmark_;
    int savedRowOffset_ = 0;
    bool thumbTracked_ = false;
    bool sizeChangedWhileLocked_ = false;
    bool leftEdgeShown_ = true;
    TGridEditActionsX editActions_ = 0;
    std::unique_ptr<TDBGridPainter> painter_;
    std::unique_ptr<TDBGridHints> hints_;
    std::unique_ptr<TDBGridIncSearch> incSearch_;
    std::unique_ptr<TDBGridRecordMover> recordMover_;
    std::unique_ptr<TDBGridAutoScroll> autoScroll_;

    // How the grid answers its data link and its columns
    // (datalinkreactions.h, columnslink.h).
    class TDataLinkReactions;
    std::unique_ptr<TDataLinkReactions> dataLinkReactions_;
    class TColumnsLink;
    std::unique_ptr<TColumnsLink> columnsLink_;
};

// Reads one data row's record through the fields while it lives.
class TReadRowScope {
public:
    TReadRowScope(const TCustomDBGridX& grid, int dataRow)
        : grid_(grid), saved_(grid.BeginReadRow(dataRow)) {}
    ~TReadRowScope() { grid_.EndReadRow(saved_); }
    TReadRowScope(const TReadRowScope&) = delete;
    TReadRowScope& operator=(const TReadRowScope&) = delete;

private:
    const TCustomDBGridX& grid_;
    int saved_;
};

} // namespace kx
