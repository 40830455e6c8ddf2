#pragma once
// The data-aware grid: a TCustomGridX bound through its data link to a data
// source, with a collection of columns, a title tree, footers over a sum
// list, selections, a filter row and the base grid's in-place editor.
//
// Each concern with state of its own is a collaborator the grid owns (the
// title, footer, filter row, selection, cell editing, painter, hints, input
// parts, edit actions and layouter, in the sub-folders). The collaborators
// read the grid's state (state/dbgridstate.h), drive the parts beneath them
// directly, announce their changes as signals that the parts above them hear
// (wired once, where the grid is made), and ask the grid only what it alone
// answers through a host interface of their own, which a link, a nested
// class of the grid (gridlinks.h, gridlinks.cpp), answers.
//
// This header is the grid's face, what windows and grids of its kind see:
// it names none of the collaborators' classes beyond a forward declaration
// and points to the parts the grid owns (dbgridparts.h), so that a change
// among them rebuilds only the grid's own files.

#include "core/fieldsdata.h"
#include "grid/base/customgridx.h"
#include "grid/controls/inplaceeditholderx.h"
#include "grid/dbgrid/base/dbgridevents.h"
#include "grid/dbgrid/base/dbgridoptions.h"
#include "grid/dbgrid/base/dbgridxstyle.h"
#include "grid/dbgrid/base/griddatalinkx.h"
#include "grid/dbgrid/columns/columnx.h"
#include "grid/dbgrid/columns/headtreenode.h"
#include "grid/dbgrid/dbgriddataservice.h"
#include "grid/paint/treesigns.h"

#include <QByteArray>
#include <QFont>
#include <QPoint>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace kx {

namespace db {
class TDataSource;
class TField;
} // namespace db

class TDBGridXSelection;
class TDBGridEditActions;
class TDBGridCellEditing;
class TDBGridFilterRow;
class TSTDBGridXFilter;
class TDBGridXColumnDefValuesX;
class TDBGridXSumList;
class TDBGridFooter;
class TDBGridTitle;
class TDBGridLayouter;
class TDBGridAutoScroll;
class TDBGridHints;
class TDBGridIncSearch;
class TDBGridRecordMover;
class TDBGridRecordCursor;
class TDBGridDataScroll;
class TDBGridCursorMover;
class TDBGridFrozenSizing;
class TDBGridMouseSelection;
class TDBGridKeyboard;
class TDBGridMouse;
class TColumnFitting;
class TDBGridPainter;
class TDBGridState;
class TDBGridCells;
struct TDBGridTracking;
struct TDBGridDrawingParts;

class TCustomDBGridX : public TCustomGridX,
                       public TDBGridEvents,
                       public TDBGridXStyleUser,
                       public IInplaceEditHolderX {
public:
    explicit TCustomDBGridX(QWidget* owner = nullptr);
    ~TCustomDBGridX() override;

    // Object, data link, layout counters, the current cell and the focus
    // (customdbgridx.cpp).
    db::TDataSource* GetDataSource() const;
    void SetDataSource(db::TDataSource* source);
    TGridDataLinkX* DataLink() const;
    TDBGridColumnsX* Columns() const;
    TColumnsXList* VisibleColumns() const;
    TDBGridXColumnDefValuesX* ColumnDefValues() const;
    TDBGridXSumList* SumList() const;
    TDBGridXStyle* Style() const;
    void SetStyle(TDBGridXStyle* style);
    void DropStyle() override;
    // The window's field rules, which money cells and footers read.
    const TFieldsDataArray& FieldsData() const;
    void SetFieldsData(const TFieldsDataArray& fieldsData);

    void BeginLayout();
    void EndLayout();

    int RawToDataColumn(int col) const;
    int DataToRawColumn(int dataCol) const;
    int CurrentDataColumn() const;
    db::TField* CurrentField() const;
    virtual bool AcquireFocus();
    bool GridOrEditorFocused() const;
    // The edit text of the in-place editor as the grid last received it.
    const QString& EditText() const;
    // The current cell moves to the column showing field.
    void SelectColumnOfField(const db::TField* field);
    void MoveToColumn(int dataCol);
    ui::TRect CellRect(int col, int row) const { return TCustomGridX::CellRect(col, row); }

    // Published properties, each set once where it lives; kept even where no
    // window sets them (customdbgridx.cpp).
    TDBGridOptions Options() const;
    void SetOptions(TDBGridOptions options);
    TDBGridOptionsX OptionsX() const;
    void SetOptionsX(TDBGridOptionsX options);
    TDBGridAllowedOperations AllowedOperations() const;
    void SetAllowedOperations(TDBGridAllowedOperations operations);
    const QFont& TitleFont() const;
    void SetTitleFont(const QFont& font);
    bool ReadOnly() const;
    void SetReadOnly(bool value);
    bool Flat() const;
    void SetFlat(bool value);
    ui::TColor EvenRowColor() const;
    void SetEvenRowColor(ui::TColor color);
    ui::TColor FooterColor() const;
    void SetFooterColor(ui::TColor color);
    const QFont& FooterFont() const;
    void SetFooterFont(const QFont& font);
    // Memo fields show and edit their text in the cell instead of a marker.
    bool DrawMemoText() const;
    void SetDrawMemoText(bool value);

    // Layout (the layouter, layout/; the grid's side in dbgridlayout.cpp).
    TDBGridLayouter& Layout() const;
    int FooterRowCount() const;
    void SetFooterRowCount(int count);
    void SetRowLines(int lines);
    int FrozenCols() const;
    void SetFrozenCols(int count);
    bool UseMultiTitle() const;
    void SetUseMultiTitle(bool value);
    // Pixels of one character of a field's display width in a column of
    // that font: the font's digit unless a grid knows better.
    virtual double CharacterWidth(const QFont& font) const;
    virtual void UpdateCurrentRow();
    void LayoutChanged();
    virtual void UpdateColumnTabStops();
    virtual void UpdateRowCount();
    virtual void UpdateScrollBar();
    int VisibleDataRowCount() const;
    // Rows below the last record show as empty ruled lines.
    bool ShowEmptyRows = false;

    // What the collaborators read of the grid (state/dbgridstate.h), and the
    // collaborators, each its own object in a sub-folder (customdbgridx.cpp).
    const TDBGridState& State() const;
    TDBGridTitle& Title() const;
    TDBGridFooter& Footer() const;
    TDBGridXSelection& Selection() const;
    TDBGridCellEditing& CellEditing() const;
    TDBGridEditActions& EditActions() const;
    TDBGridPainter& Painter() const;
    TDBGridHints& Hints() const;
    TDBGridFilterRow& FilterRow() const;
    TDBGridMouse& Mouse() const;
    TDBGridIncSearch& IncSearch() const;
    TDBGridAutoScroll& AutoScroll() const;
    TDBGridRecordMover& RecordMover() const;
    TDBGridRecordCursor& RecordCursor() const;

    // Footers and the filter row's filter (dbgridcolumns.cpp).
    QString GetFooterText(int footerRow, TColumnX* column) const;
    // Widens columns so that every total shows whole; whenever the totals
    // change, and after the columns were laid out.
    void FitColumnsToFooters();
    bool FittingFooters() const;
    TSTDBGridXFilter* STFilter() const;

    // Keys, the text search and the mouse (customdbgridxinput.cpp); the
    // keyboard, the mouse and record moving are input/'s.
    void KeyDown(int& key, ui::TShiftState shift) override;
    void KeyPress(QChar& key) override;
    void KeyUp(int& key, ui::TShiftState shift) override;
    // Ctrl+Delete deletes records on its own only where this is set; a grid
    // whose window has delete rules of its own leaves it off.
    bool KeyDeletesRecords = false;
    // Closes filter editing first.
    void ShowEditor();
    virtual bool LocateText(const QString& fieldName, const QString& text, int options,
                            TLocateTextDirection direction, TLocateTextMatching matching,
                            int range);
    bool IsFrozenSizingPoint(int x, int y) const;
    static constexpr int TreeLevelWidth = TreeLevelStep;

    // Rows, the remembered row position and the wheel (dbgridmessages.cpp).
    int DataRowCount() const;
    void SaveRowPosition();
    void RestoreRowPosition();
    void SetCurrentGridCol(int col);
    bool DoMouseWheelDown(ui::TShiftState shift, QPoint pos) override;
    bool DoMouseWheelUp(ui::TShiftState shift, QPoint pos) override;

    // IInplaceEditHolderX: the filter editor's holder is the grid
    // (customdbgridxinput.cpp).
    bool CanModify(QWidget*) override { return true; }
    void GetMouseDownInfo(QPoint& screenPoint, qint64& time) override;
    bool EditorWndProc(QWidget*, QEvent*) override { return false; }
    void EditorKeyDown(QWidget* editor, int& key, ui::TShiftState shift) override;
    void EditorKeyPress(QWidget* editor, QChar& key) override;
    void EditorKeyUp(QWidget*, int&, ui::TShiftState) override {}

protected:
    // Factories (customdbgridx.cpp).
    virtual std::unique_ptr<TDBGridColumnsX> MakeColumnCollection();

    // Data link reactions and the editor's hooks, which the cell editing
    // answers (dbgriddata.cpp).
    virtual void LinkActive(bool active);
    virtual void LinkDataSetChanged();
    virtual void DataChanged(int distance);
    virtual void RecordChanged(db::TField* field);
    virtual void UpdateData();
    TInplaceEdit* CreateEditor() override;
    bool CanEditAcceptKey(QChar key) override;
    bool CanEditShow() const override;
    bool CanEditModify() override;
    int GetEditLimit() override;
    QString GetEditMask(int col, int row) override;
    QString GetEditText(int col, int row) override;
    void SetEditText(int col, int row, const QString& value) override;
    TEditStyle GetEditStyle(int col, int row) override;

    // The data link's field map, a step of the layout (dbgridlayout.cpp).
    virtual void BuildFieldMap();

    // Base grid reactions (customdbgridx.cpp); the deferred layout arrives
    // as an event.
    bool event(QEvent* event) override;
    void CreateWnd();
    void ColumnMoved(int fromIndex, int toIndex) override;
    // A column of the collection is about to move from one index to another.
    virtual void ColumnIndexChanging(int fromIndex, int toIndex);
    void ColWidthsChanged() override;
    void RowHeightsChanged() override;
    void FlatChanged() override;
    void Resized() override;
    void FontChanged() override;

    // The mouse, typed keys, the record cursor's tree keys and column and
    // row sizing (customdbgridxinput.cpp).
    void MouseDown(ui::TMouseButton button, ui::TShiftState shift, int x, int y) override;
    void MouseMove(ui::TShiftState shift, int x, int y) override;
    // A right-button release over a data cell opens its column's menu.
    void MouseUp(ui::TMouseButton button, ui::TShiftState shift, int x, int y) override;
    void CharTyped(QChar ch) override;
    bool WantSpecialKey(int key) override;
    void keyPressEvent(QKeyEvent* event) override;
    void CalcSizingState(int x, int y, const TGridLayoutX& layout, TGridStateX& state, int& index,
                         int& sizingPos, int& sizingOfs) const override;

    // Event dispatchers (customdbgridx.cpp).
    virtual void FireCellClick(TColumnX* column);
    virtual void FireDrawColumnCell(const ui::TRect& rect, int dataCol, TColumnX* column,
                                    TGridDrawState state);
    virtual void FireGetCellParams(TColumnX* column, QFont& font, ui::TColor& background,
                                   TGridDrawState state);

    // Painting and tool tips (customdbgridxpaint.cpp; the cells through the
    // painter).
    void DrawCell(int col, int row, const ui::TRect& rect, TGridDrawState state) override;
    virtual void DrawDataCell(const ui::TRect& rect, db::TField* field, TGridDrawState state);
    // Whether DrawDataCell paints the field's whole cell, so that the
    // default drawing of its text is left out: here for amounts in digit
    // cells; a grid that writes cells itself says so for its fields.
    virtual bool DataCellDrawnOver(const db::TField* field) const;
    virtual bool DataCellHighlight(TColumnX* column, QFont& font, ui::TColor& fontColor,
                                   ui::TColor& background, TGridDrawState& state, int dataCol,
                                   int dataRow);
    virtual bool FixedCellHighlight(QFont& font, ui::TColor& fontColor, ui::TColor& background,
                                    bool selected, int areaKind, int areaSubKind);
    virtual bool IsCellSelected(int col, int row, int dataCol, int dataRow) const;
    virtual bool Cell3D(int col, int row, TCellAreaKind kind) const;
    bool viewportEvent(QEvent* event) override;

    // Scrolling, the wheel, the focus, the pointer's shape and timers
    // (dbgridmessages.cpp).
    // A drag that must end ends its tracking and its timer.
    void WMCancelMode() override;
    void CMCancelMode(QWidget* sender) override;
    void TimerFired(int id) override;
    // The vertical bar moves the data set, not the rows.
    void ScrollAction(int bar, int code, int pos) override;
    void ThumbToUnsequencedPlace(int pos);
    void FocusIn(QWidget* from) override;
    void FocusOut(QWidget* to) override;
    void wheelEvent(QWheelEvent* event) override;
    Qt::CursorShape CursorAt(int x, int y) override;
    unsigned DialogCode() override;
    void TopLeftChanged() override;

private:
    // The grid itself, its viewport or its in-place editor.
    bool IsGridOrEditor(const QWidget* widget) const;
    void ColumnChanged(TColumnX* column);
    // The parts that care hear what the columns announce.
    void ConnectColumns();

    // The links: the grid's answers to its collaborators' hosts, all made
    // before the collaborators (gridlinks.h).
    class TFilterRowLink;
    class TCellEditingLink;
    class TPainterLink;
    class TInputLink;
    class TTitleLink;
    class TFooterLink;
    class TLayoutLink;
    class TEditActionsLink;
    class TColumnsLink;
    class TDataLinkReactions;
    struct TLinks;
    // What the grid owns and wires: its state, its links and its
    // collaborators, each made after the parts it drives (dbgridparts.h).
    struct TParts;
    std::unique_ptr<TParts> parts_;

    bool destroying_ = false;

    QByteArray savedRowBookmark_;
    int savedRowOffset_ = 0;
    bool leftEdgeShown_ = true;
};

} // namespace kx
