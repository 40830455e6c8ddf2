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
// record moving, auto-scroll, the record cursor, the vertical bar over the
// data set, the keyboard, the mouse and the edit actions (input/). Each host interface is
// answered by a link, a nested class of the grid defined in its own file (titlelink.h,
// footerlink.h, selectionlink.h, filterrowlink.h, celleditinglink.h, painterlink.h, inputlink.h,
// editactionslink.h), so this header names none of them. The grid keeps the data link, the
// columns and the layout, and forwards its public surface to the collaborators.

#include "core/fieldsdata.h"
#include "grid/base/customgridx.h"
#include "grid/controls/inplaceeditholderx.h"
#include "grid/dbgrid/base/dbgridoptions.h"
#include "grid/dbgrid/base/dbgridproperties.h"
#include "grid/dbgrid/base/dbgridxstyle.h"
#include "grid/dbgrid/base/griddatalinkx.h"
#include "grid/dbgrid/columns/columnx.h"
#include "grid/dbgrid/columns/headtreenode.h"
#include "grid/dbgrid/dbgriddataservice.h"
#include "grid/dbgrid/dbgridxscrollbar.h"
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

class TDBSumListProducer;
class TDBGridXSelection;
class TDBGridEditActions;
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
class TDBGridRecordCursor;
class TDBGridDataScroll;
class TDBGridKeyboard;
class TDBGridMouse;
class TColumnFitting;
class TDBGridPainter;
struct TCellHintInfo;

class TCustomDBGridX : public TCustomGridX, public TDBGridXStyleUser, public IInplaceEditHolderX {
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
    TGridDataLinkX* DataLink() const { return dataLink_.get(); }
    TDBGridColumnsX* Columns() const { return columns_.get(); }
    TColumnsXList* VisibleColumns() const { return visibleColumns_.get(); }
    TColumnsXList* SortMarkedColumns() const;
    TDBGridXColumnDefValuesX* ColumnDefValues() const { return columnDefValues_.get(); }
    TDBGridXSumList* SumList() const;
    TDBGridXStyle* Style() const { return style_; }
    void SetStyle(TDBGridXStyle* style);
    void DropStyle() override;
    // The window's field rules, which money cells and footers read.
    const TFieldsDataArray& FieldsData() const { return fieldsData_; }
    void SetFieldsData(const TFieldsDataArray& fieldsData) { fieldsData_ = fieldsData; }

    void BeginLayout();
    void EndLayout();
    void BeginLayoutUpdate();
    bool AcquireLayoutLock();
    void EndLayoutUpdate();
    void DropLayoutUpdate();
    void PostDeferredLayout();
    bool LayoutUpdateHeld() const { return layoutLock_.UpdateHeld(); }

    int RawToDataColumn(int col) const { return col - indicatorOffset_; }
    int DataToRawColumn(int dataCol) const { return dataCol + indicatorOffset_; }
    int CurrentDataColumn() const;
    db::TField* CurrentField() const;
    virtual bool AcquireFocus();
    bool Loading() const { return loading_; }
    // The layout is running because the data link reported a change.
    bool LayoutFromLink() const { return layoutFromLink_; }
    // The cell editing (its own object; the grid's side in celleditinglink.cpp).
    TDBGridCellEditing& CellEditing() const { return *cellEditing_; }
    // The edit text of the in-place editor as the grid last received it.
    const QString& EditText() const;
    // The current cell moves to the column showing field.
    void SelectColumnOfField(const db::TField* field);
    // An external scroll bar was scrolled.
    void ExternalScroll(bool vertical, int code, int pos);
    ui::TRect CellRect(int col, int row) const { return TCustomGridX::CellRect(col, row); }

    // Properties.
    TDBGridOptions Options() const { return options_; }
    void SetOptions(TDBGridOptions options);
    TDBGridOptionsX OptionsX() const { return optionsX_; }
    void SetOptionsX(TDBGridOptionsX options);
    TDBGridAllowedOperations AllowedOperations() const { return allowedOperations_; }
    void SetAllowedOperations(TDBGridAllowedOperations operations);
    const QFont& TitleFont() const;
    void SetTitleFont(const QFont& font);
    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool value);
    bool Flat() const { return flat_; }
    void SetFlat(bool value);
    ui::TColor EvenRowColor() const;
    void SetEvenRowColor(ui::TColor color);

    // Layout (dbgridlayout.cpp).
    int FooterRowCount() const;
    void SetFooterRowCount(int count);
    int TitleHeight() const;
    void SetTitleHeight(int height);
    int TitleLines() const;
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
    bool UseMultiTitle() const;
    void SetUseMultiTitle(bool value);
    bool RowSizingAllowed() const { return rowSizingAllowed_; }
    void SetRowSizingAllowed(bool value);
    int IndicatorOffset() const { return indicatorOffset_; }
    int TitleOffset() const { return titleOffset_; }
    int TextPadding() const { return textPadding_; }
    bool WrapAllowed() const { return wrapAllowed_; }
    int EditButtonHeight() const { return editButtonHeight_; }
    // Pixels of one character of a field's display width in a column of
    // that font: the font's digit unless a grid knows better.
    virtual double CharacterWidth(const QFont& font) const;
    virtual void UpdateCurrentRow();
    void ChangeScale(int multiplier, int divider);
    const std::vector<TLeafCol>& LeafCols() const;
    void LayoutChanged();
    void InternalLayout();
    virtual void UpdateColumnTabStops();
    virtual void UpdateRowCount();
    virtual void UpdateScrollBar();
    virtual void UpdateHorzExtScrollBar();
    // The kind of a grid cell, and its data column and data row (-1 outside).
    TCellAreaKind GetCellType(int col, int row, int& dataCol, int& dataRow) const;
    TDBGridXScrollBar* HorzScrollBar() const { return horzScrollBar_.get(); }
    TVertDBGridXScrollBar* VertScrollBar() const { return vertScrollBar_.get(); }
    // Rows below the last record show as empty ruled lines.
    bool ShowEmptyRows = false;

    // Columns, titles and footers (dbgridcolumns.cpp; the title row and the
    // footer are collaborators of their own, columns/dbgridtitle.h and
    // columns/dbgridfooter.h).
    void RebuildSortMarkedColumns();
    QString GetFooterText(int footerRow, TColumnX* column) const;
    // Widens columns so that every total shows whole; whenever the totals
    // change, and after the columns were laid out.
    void FitColumnsToFooters();
    bool FittingFooters() const;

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
    bool GridOrEditorFocused() const;
    TDrawDataCellEvent OnDrawDataCell;
    TDrawFooterCellEvent OnDrawFooterCell;
    TGetBtnParamsEvent OnGetBtnParams;

    // Keys, mouse and record moving (dbgridkeys.cpp, dbgridmouse.cpp; the
    // record moves and edits by key are input/dbgridkeyboard.h's, the mouse
    // is input/dbgridmouse.h).
    void MoveToColumn(int dataCol);
    void OpenFindDialog();
    void OptimizeColWidth(TColumnX* column);
    // Makes grid column col current, skipping hidden columns by step;
    // extendRect carries a rectangle selection along.
    void MoveToColumn(int col, int step, bool extendRect);
    int TrackingMode() const;
    void KeyDown(int& key, ui::TShiftState shift) override;
    void KeyPress(QChar& key) override;
    // Ctrl+Delete deletes records on its own only where this is set; a grid
    // whose window has delete rules of its own leaves it off.
    bool KeyDeletesRecords = false;

    // The selection, the standard edit actions, the painter and the footer,
    // each its own object (the grid's side in its link file).
    TDBGridXSelection& Selection() const;
    TDBGridEditActions& EditActions() const { return *editActions_; }
    TDBGridPainter& Painter() const { return *painter_; }
    TDBGridFooter& Footer() const { return *footer_; }

protected:
    void MouseDown(ui::TMouseButton button, ui::TShiftState shift, int x, int y) override;
    void MouseMove(ui::TShiftState shift, int x, int y) override;
    void CharTyped(QChar ch) override;
    bool WantSpecialKey(int key) override;

private:
    TColumnX* ColumnAtGridCol(int col) const;

public:
    // Filter row (its own object; the grid's side in filterrowlink.cpp).
    TDBGridFilterRow& FilterRow() const { return *filterRow_; }
    TSTDBGridXFilter* STFilter() const;
    void ApplyFilter();
    // The filter through the grid's data service, unless OnApplyFilter is set.
    virtual void DefaultApplyFilter();
    void ClearFilter();
    bool FilterEditMode() const;
    void ShowFilterEditor(int dataCol);
    TInplaceFilterEditX* FilterEditor() const;
    int FilterColumn() const;
    // Closes filter editing first.
    void ShowEditor();

    // IInplaceEditHolderX: the filter editor's holder is the grid.
    bool CanModify(QWidget*) override { return true; }
    void GetMouseDownInfo(QPoint& screenPoint, qint64& time) override;
    bool EditorWndProc(QWidget*, QEvent*) override { return false; }
    void EditorKeyDown(QWidget* editor, int& key, ui::TShiftState shift) override;
    void EditorKeyPress(QWidget* editor, QChar& key) override;
    void EditorKeyUp(QWidget*, int&, ui::TShiftState) override {}

    // Selection, sorting and data service (dbgridselection.cpp, dbgridsorting.cpp).
    int VisibleDataRowCount() const;
    virtual bool LocateText(const QString& fieldName, const QString& text, int options,
                            TLocateTextDirection direction, TLocateTextMatching matching,
                            int range);
    bool MultiSortPending() const;
    // A title click with Ctrl changed the markers: sorting waits for Ctrl's release.
    void SetMultiSortPending(bool value);
    void SortMarkingChanged();
    virtual void DefaultApplySorting();
    void KeyUp(int& key, ui::TShiftState shift) override;

    // Messages, scrolling and incremental search (dbgridmessages.cpp,
    // customdbgridxinput.cpp).
    int DataRowCount() const;
    int BufferRowRecNo(int bufferRow) const;
    ui::TRect DataCellsBoxRect() const;
    void SaveRowPosition();
    void RestoreRowPosition();
    void SetCurrentGridCol(int col);
    bool IncSearchActive() const;
    const QString& IncSearchText() const;
    // A negative time-out lets the search run until it is ended.
    void IncSearchAddText(const QString& text, int timeOut, TLocateTextDirection direction);
    void StopIncSearch();
    bool HasDatasetCursor() const;
    bool DoMouseWheelDown(ui::TShiftState shift, QPoint pos) override;
    bool DoMouseWheelUp(ui::TShiftState shift, QPoint pos) override;

    // Scroll bars and frozen-column sizing (dbgridproperties.cpp).
    void SetHorzScrollBar(const TDBGridXScrollBar& scrollBar);
    void SetVertScrollBar(const TDBGridXScrollBar& scrollBar);
    bool IsFrozenSizingPoint(int x, int y) const;

    // Tool tips (customdbgridxpaint.cpp, through the hints).
    // The pause before a hint over point shows, in milliseconds.
    int HintShowPause(QPoint point) const;
    // What shows over point; false when nothing does.
    bool CellHintInfo(QPoint point, TCellHintInfo& info);
    bool ToolTipShown() const;

    // Record moving by drag (customdbgridxinput.cpp). Levels are -1 outside
    // tree views.
    virtual bool StartRecordMoving(int x, int y, ui::TShiftState shift, bool checkOnly);
    bool MoveRecords(const QList<db::TBookmark>& bookmarks, int toDataRow, bool checkOnly,
                     int treeLevel);
    virtual bool DefaultMoveRecords(const QList<db::TBookmark>& bookmarks, int toRecNo,
                                    bool checkOnly, int treeLevel);
    int MoveTargetRow() const;
    bool MoveMarkerShown() const;

    // Record-cursor data sets and tree rows (dbgridcursor.cpp; the record
    // cursor is a collaborator of its own, input/dbgridrecordcursor.h).
    static constexpr int TreeLevelWidth = TreeLevelStep;
    // Asks the data set again whether it keeps a record cursor of its own.
    void CheckDatasetCursor();
    bool TreeViewShown() const;
    // Row access in both modes: the data rows that show a record, and
    // reading a row's record through the fields (BeginReadRow answers what
    // EndReadRow takes back).
    int ReadableRowCount() const;
    int BeginReadRow(int dataRow) const;
    void EndReadRow(int saved) const;
    // The tree indentation of the read record; 0 outside a tree view.
    int TreeIndent() const;
    // The first visible data row changes; the current record stays.
    void ScrollDataRowsTo(int topRow);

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
    virtual void FireDrawColumnCell(const ui::TRect& rect, int dataCol, TColumnX* column,
                                    TGridDrawState state);
    virtual void FireGetCellParams(TColumnX* column, QFont& font, ui::TColor& background,
                                   TGridDrawState state);

    // Painting (customdbgridxpaint.cpp; the cells through the painter).
    void DrawCell(int col, int row, const ui::TRect& rect, TGridDrawState state) override;
    virtual void DrawDataCell(const ui::TRect& rect, db::TField* field, TGridDrawState state);
    virtual bool DataCellHighlight(TColumnX* column, QFont& font, ui::TColor& fontColor,
                                   ui::TColor& background, TGridDrawState& state, int dataCol,
                                   int dataRow);
    virtual bool FixedCellHighlight(QFont& font, ui::TColor& fontColor, ui::TColor& background,
                                    bool selected, int areaKind, int areaSubKind);
    virtual bool IsCellSelected(int col, int row, int dataCol, int dataRow) const;
    virtual bool Cell3D(int col, int row, TCellAreaKind kind) const;

    // Record-cursor mode.
    void keyPressEvent(QKeyEvent* event) override;

    // Filter row.
    virtual void DrawFilterCell(const ui::TRect& rect, TColumnX* column);

    // Tool tips.
    bool viewportEvent(QEvent* event) override;

    // Timers and incremental search.
    void StartTimer(int interval);
    void StopTimer();
    bool TimerRunning() const;
    int TimerInterval() const;
    void AutoScrollStep();
    // A drag that must end ends its tracking and its timer.
    void WMCancelMode() override;
    void CMCancelMode(QWidget* sender) override;
    bool IncSearchTimerRunning() const;
    void WMDeferredLayout();
    void TimerFired(int id) override;
    // The vertical bar moves the data set, not the rows.
    void ScrollAction(int bar, int code, int pos) override;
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

    // Column and row sizing.
    void CalcSizingState(int x, int y, const TGridLayoutX& layout, TGridStateX& state, int& index,
                         int& sizingPos, int& sizingOfs) const override;
    // Sets the vertical bar; an empty range hides it unless it always shows.
    void ApplyVertScrollBarValues(int min, int max, int page, int pos);

private:
    // The grid itself, its viewport or its in-place editor.
    bool IsGridOrEditor(const QWidget* widget) const;
    void ColumnChanged(TColumnX* column);
    void InvalidateRow(int row);
    void ApplyOptionsToBase();
    void DropBuiltColumnsBeforeCustomized();
    void BuildColumnsFromFields();
    void UpdateVisibleColumnsAndCounts();
    void LayoutRowHeights();
    void AutoFitWidths();
    void ApplyHorzScrollBarWish();
    void SpreadWidthChange(TColumnX* column, int oldWidth, int newWidth);

    // The collaborators' narrow views of the grid, made before them.
    class TSelectionLink;
    class TFilterRowLink;
    class TCellEditingLink;
    class TPainterLink;
    class TInputLink;
    std::unique_ptr<TSelectionLink> selectionLink_;
    std::unique_ptr<TFilterRowLink> filterRowLink_;
    std::unique_ptr<TCellEditingLink> cellEditingLink_;
    std::unique_ptr<TPainterLink> painterLink_;
    std::unique_ptr<TInputLink> inputLink_;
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
    bool readOnly_ = false;
    bool flat_ = false;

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

    bool findDialogModal_ = false;
    QByteArray savedRowBookmark_;
    int savedRowOffset_ = 0;
    bool sizeChangedWhileLocked_ = false;
    bool leftEdgeShown_ = true;
    class TEditActionsLink;
    std::unique_ptr<TEditActionsLink> editActionsLink_;
    std::unique_ptr<TDBGridEditActions> editActions_;
    std::unique_ptr<TDBGridPainter> painter_;
    std::unique_ptr<TDBGridHints> hints_;
    std::unique_ptr<TDBGridIncSearch> incSearch_;
    std::unique_ptr<TDBGridRecordMover> recordMover_;
    std::unique_ptr<TDBGridAutoScroll> autoScroll_;
    std::unique_ptr<TDBGridRecordCursor> recordCursor_;
    std::unique_ptr<TDBGridDataScroll> dataScroll_;
    std::unique_ptr<TDBGridKeyboard> keyboard_;
    std::unique_ptr<TDBGridMouse> mouse_;

    // How the grid answers its data link and its columns
    // (datalinkreactions.h, columnslink.h).
    class TDataLinkReactions;
    std::unique_ptr<TDataLinkReactions> dataLinkReactions_;
    class TColumnsLink;
    std::unique_ptr<TColumnsLink> columnsLink_;
    std::unique_ptr<TColumnFitting> fitting_;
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
