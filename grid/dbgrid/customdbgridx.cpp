// The data-aware grid object: what it owns and wires, its defaults, the data
// source, the layout counters, the current cell and the focus, its
// published properties, the column reactions, the event dispatchers a grid
// of its own kind may override, and its parts as its callers reach them.

#include "grid/dbgrid/dbgridparts.h"

#include "grid/base/inplaceedit.h"
#include "grid/dbgrid/base/dbgridhelpers.h"
#include "grid/dbgrid/base/griddatalinkx.h"
#include "grid/dbgrid/celledit/dbgridcellediting.h"
#include "grid/dbgrid/columns/columndefvaluesx.h"
#include "grid/dbgrid/columns/columnfooterx.h"
#include "grid/dbgrid/columns/columntitlex.h"
#include "grid/dbgrid/columns/headtreenode.h"
#include "grid/dbgrid/drawing/dbgriddrawingparts.h"
#include "grid/dbgrid/drawing/dbgridhints.h"
#include "grid/dbgrid/drawing/dbgridpainter.h"
#include "grid/dbgrid/filterrow/dbgridfilterrow.h"
#include "grid/dbgrid/filterrow/inplacefilteredit.h"
#include "grid/dbgrid/gridlinks.h"
#include "grid/dbgrid/input/dbgridautoscroll.h"
#include "grid/dbgrid/input/dbgridcursormover.h"
#include "grid/dbgrid/input/dbgriddatascroll.h"
#include "grid/dbgrid/input/dbgrideditactions.h"
#include "grid/dbgrid/input/dbgridfrozensizing.h"
#include "grid/dbgrid/input/dbgridincsearch.h"
#include "grid/dbgrid/input/dbgridkeyboard.h"
#include "grid/dbgrid/input/dbgridmouse.h"
#include "grid/dbgrid/input/dbgridmouseselection.h"
#include "grid/dbgrid/input/dbgridrecordcursor.h"
#include "grid/dbgrid/input/dbgridrecordmover.h"
#include "grid/dbgrid/input/dbgridtracking.h"
#include "grid/dbgrid/layout/columnfitting.h"
#include "grid/dbgrid/layout/dbgridlayouter.h"
#include "grid/dbgrid/layout/dbgridlayoutmath.h"
#include "grid/dbgrid/selection/dbgridselection.h"
#include "grid/dbgrid/state/dbgridcells.h"
#include "grid/dbgrid/state/dbgridstate.h"
#include "platform/db/datasets/datasource.h"
#include "platform/sys/finally.h"
#include "platform/ui/application.h"

#include <QApplication>
#include <QEvent>

#include <algorithm>

namespace kx {

// C++ initializes members in declaration order, not in the order of this list. Every part here is
// handed references to parts built before it, such as state_, cells_ and links_. The member
// declarations in TParts must therefore keep this same sequence, or a part would receive a
// reference through a still-empty unique_ptr.
TCustomDBGridX::TParts::TParts(TCustomDBGridX& grid)
    : state_(std::make_unique<TDBGridState>(grid)),
      cells_(std::make_unique<TDBGridCells>(grid, *state_)), links_(std::make_unique<TLinks>(grid)),
      visibleColumns_(std::make_unique<TColumnsXList>()),
      title_(std::make_unique<TDBGridTitle>(*state_, *cells_, links_->Title)),
      footer_(std::make_unique<TDBGridFooter>(*state_, *cells_, links_->Footer)),
      layouter_(std::make_unique<TDBGridLayouter>(*state_, state_->LayoutValues(), *cells_, grid,
                                                  links_->Layout, *title_, *footer_)),
      selection_(std::make_unique<TDBGridXSelection>(*state_, *cells_)),
      cellEditing_(std::make_unique<TDBGridCellEditing>(*state_, links_->CellEditing)),
      filterRow_(std::make_unique<TDBGridFilterRow>(*state_, *cells_, links_->FilterRow,
                                                    *selection_, *layouter_, *title_, *footer_)),
      fitting_(std::make_unique<TColumnFitting>(*state_, links_->Columns, *layouter_, *title_,
                                                *footer_)),
      editActions_(std::make_unique<TDBGridEditActions>(*state_, links_->EditActions, *selection_)),
      tracking_(std::make_unique<TDBGridTracking>()),
      incSearch_(std::make_unique<TDBGridIncSearch>(*state_, *cells_, links_->Input, *cellEditing_,
                                                    *filterRow_)),
      recordCursor_(std::make_unique<TDBGridRecordCursor>(*state_, *cells_, *layouter_, *footer_,
                                                          *cellEditing_, *incSearch_)),
      dataScroll_(std::make_unique<TDBGridDataScroll>(*state_, *footer_, *layouter_)),
      cursorMover_(std::make_unique<TDBGridCursorMover>(
          *state_, *cells_, links_->Input, *selection_, *layouter_, *filterRow_, *incSearch_)),
      recordMover_(std::make_unique<TDBGridRecordMover>(*state_, *cells_, links_->Input, *tracking_,
                                                        *selection_, *recordCursor_)),
      autoScroll_(std::make_unique<TDBGridAutoScroll>(*state_, *cells_, *tracking_, *selection_,
                                                      *layouter_, *cursorMover_, *recordMover_)),
      frozenSizing_(
          std::make_unique<TDBGridFrozenSizing>(*state_, *cells_, links_->Input, *tracking_)),
      mouseSelection_(std::make_unique<TDBGridMouseSelection>(*state_, *cells_, links_->Input,
                                                              *tracking_, *selection_, *layouter_,
                                                              *cursorMover_, *autoScroll_)),
      mouse_(std::make_unique<TDBGridMouse>(*state_, *cells_, links_->Input, *tracking_, *title_,
                                            *selection_, *filterRow_, *frozenSizing_,
                                            *mouseSelection_, *recordMover_, *recordCursor_,
                                            *autoScroll_, *fitting_)),
      keyboard_(std::make_unique<TDBGridKeyboard>(*state_, *cells_, links_->Input, grid,
                                                  *cursorMover_, *selection_, *layouter_,
                                                  *cellEditing_, *incSearch_, *editActions_)),
      drawingParts_(std::make_unique<TDBGridDrawingParts>(TDBGridDrawingParts{
          state_.get(), cells_.get(), &grid, &links_->Painter, title_.get(), footer_.get(),
          layouter_.get(), filterRow_.get(), incSearch_.get(), tracking_.get()})),
      painter_(std::make_unique<TDBGridPainter>(*drawingParts_)),
      hints_(std::make_unique<TDBGridHints>(*drawingParts_)) {}

// Defined out of line, where every part's type is complete, as unique_ptr requires. Members are
// destroyed in reverse declaration order, so parts holding references to earlier parts go first.
TCustomDBGridX::TParts::~TParts() = default;

// parts_ is built in the initializer list, so every part exists before any signal is wired in the
// body below.
TCustomDBGridX::TCustomDBGridX(QWidget* owner)
    : TCustomGridX(owner), parts_(std::make_unique<TParts>(*this)) {
    // A running incremental search is mirrored into the cell editing part.
    connect(parts_->incSearch_.get(), &TDBGridIncSearch::RunningChanged, this,
            [this](bool running) { parts_->cellEditing_->SetSearchRunning(running); });
    // Mouse hover positions feed the tool-tip tracking of the hints part.
    connect(parts_->mouse_.get(), &TDBGridMouse::Hovered, this,
            [this](QPoint point) { parts_->hints_->TrackToolTip(point); });
    // The state shares the layouter's lock instead of keeping a count of its own.
    parts_->state_->SetLayoutLock(&parts_->layouter_->Lock());
    // The state reads the footer's sum list, so both see the same totals.
    parts_->state_->SetSumList(parts_->footer_->SumList());
    // Once the layouter rebuilds the columns, the selection's column list is refreshed to match.
    connect(parts_->layouter_.get(), &TDBGridLayouter::ColumnsBuilt, this,
            [this] { parts_->selection_->Columns().Refresh(); });
    // After each layout pass the filter editor is placed again, since cell rectangles may have
    // moved.
    connect(parts_->layouter_.get(), &TDBGridLayouter::LaidOut, this,
            [this] { parts_->filterRow_->PlaceEditor(false); });
    // A title change that needs a relayout goes straight to the layouter, with no lambda.
    connect(parts_->title_.get(), &TDBGridTitle::LayoutNeeded, parts_->layouter_.get(),
            &TDBGridLayouter::LayoutChanged);
    // A change of selection kind refreshes the in-place editor.
    connect(parts_->selection_.get(), &TDBGridXSelection::KindChanged, this,
            [this] { parts_->cells_->RefreshEditor(); });
    // Clearing the selection is passed on to the filter row.
    connect(parts_->selection_.get(), &TDBGridXSelection::Cleared, this,
            [this] { parts_->filterRow_->SelectionCleared(); });
    // Forwards selection changes to the user's handler; nothing happens when none is set.
    connect(parts_->selection_.get(), &TDBGridXSelection::Changed, this, [this] {
        if (OnSelectionChanged)
            OnSelectionChanged(this);
    });
    // The link needs its host, which the members hold after the link.
    parts_->dataLink_ = std::make_unique<TGridDataLinkX>(parts_->links_->DataLink);
    // Remade fields make the columns forget their old field pointers.
    connect(parts_->dataLink_.get(), &TGridDataLinkX::FieldsRemade, this,
            [this] { parts_->columns_->ForgetFields(); });
    // A layout change reported by the link goes to the layouter's link-specific entry.
    connect(parts_->dataLink_.get(), &TGridDataLinkX::LayoutReported, this,
            [this] { parts_->layouter_->LayoutChangedByLink(); });
    // Switching into or out of editing repaints the row indicator.
    connect(parts_->dataLink_.get(), &TGridDataLinkX::EditingSwitched, this,
            [this] { parts_->painter_->InvalidateIndicator(); });
    // Runs during construction, so virtual dispatch reaches this class's own MakeColumnCollection,
    // never a derived grid's override.
    parts_->columns_ = MakeColumnCollection();
    // The default column values wrap the collection and need it to exist first.
    parts_->columnDefValues_ = std::make_unique<TDBGridXColumnDefValuesX>(parts_->columns_.get());
    // Collection signals can be wired only now that columns_ exists.
    ConnectColumns();
    // The state needs the data link and both column lists, so this waits until all three are
    // built.
    parts_->state_->SetData(parts_->dataLink_.get(), parts_->columns_.get(),
                            parts_->visibleColumns_.get());
    // Passing null selects DefaultGridStyle() and registers the grid with it.
    SetStyle(nullptr);
    // Base-grid options: lines, column sizing, column moving, editing and tabbing.
    TCustomGridX::SetOptions(goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine |
                             goColSizing | goColMoving | goEditing | goTabs);
    SetColCount(2);
    SetRowCount(2);
    SetScrollBars(ui::TScrollStyle::ssHorizontal);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Measures the edit button and brings rows and scroll bar in line with the setup above.
    CreateWnd();
}

// Teardown order matters here: stop reporting, detach the data source, unregister from the style,
// notify the layouter, then detach the filter editor. destroying_ is raised before any of this so
// code reached during teardown can tell.
TCustomDBGridX::~TCustomDBGridX() {
    destroying_ = true;
    // The application hears nothing more from a grid that is going.
    parts_->footer_->StopReporting();
    // A null source detaches the link, so no further data events arrive during destruction.
    parts_->dataLink_->SetDataSource(nullptr);
    if (parts_->state_->Style())
        parts_->state_->Style()->UnregisterGrid(this);
    parts_->layouter_->GridDestroying();
    parts_->filterRow_->DetachEditor();
    // Columns go first: their footers leave the sum list.
    parts_->state_->SetColumns(nullptr);
    parts_->columns_.reset();
}

// Builds the collection with the columns link, this grid as owner, and a factory that makes each
// column a TDBGridColumnX. Derived grids may override it, but the constructor's own call still
// gets this version.
std::unique_ptr<TDBGridColumnsX> TCustomDBGridX::MakeColumnCollection() {
    return std::make_unique<TDBGridColumnsX>(
        &parts_->links_->Columns, this,
        [](TDBGridColumnsX* columns) { return std::make_unique<TDBGridColumnX>(columns); });
}

// Routes every collection signal to the grid or its parts. It is called once, after columns_
// exists.
void TCustomDBGridX::ConnectColumns() {
    TDBGridColumnsX* columns = parts_->columns_.get();
    // Update start and finish map onto layouter BeginLayoutUpdate and EndLayoutUpdate, so each
    // collection update brackets exactly one layouter update.
    connect(columns, &TDBGridColumnsX::UpdateStarted, this,
            [this] { parts_->layouter_->BeginLayoutUpdate(); });
    connect(columns, &TDBGridColumnsX::UpdateFinished, this,
            [this] { parts_->layouter_->EndLayoutUpdate(); });
    connect(columns, &TDBGridColumnsX::ColumnChanged, this,
            [this](TColumnX* column) { ColumnChanged(column); });
    connect(columns, &TDBGridColumnsX::ColumnMoving, this,
            [this](int fromIndex, int toIndex) { ColumnIndexChanging(fromIndex, toIndex); });
    connect(columns, &TDBGridColumnsX::LayoutNeeded, this, [this] { LayoutChanged(); });
    connect(columns, &TDBGridColumnsX::RepaintNeeded, this, [this] { InvalidateGrid(); });
    connect(columns, &TDBGridColumnsX::FootersChanged, this,
            [this] { parts_->footer_->Invalidate(); });
    connect(columns, &TDBGridColumnsX::FilterChanged, this,
            [this] { parts_->filterRow_->ColumnFilterChanged(); });
    // Fitting one column's width passes a one-element list to the fitting part.
    connect(columns, &TDBGridColumnsX::FitWidthRequested, this,
            [this](TColumnX* column) { parts_->fitting_->Fit({column}); });
}

// ---- Data source, sum list and style -----------------------------------

db::TDataSource* TCustomDBGridX::GetDataSource() const {
    return parts_->dataLink_->DataSource();
}

// Assigning the current source returns early, so LinkActive and the sum list are not reset for
// nothing.
void TCustomDBGridX::SetDataSource(db::TDataSource* source) {
    if (source == parts_->dataLink_->DataSource())
        return;
    parts_->dataLink_->SetDataSource(source);
    // LinkActive hears the link's state after the switch: false when source is null or inactive.
    LinkActive(parts_->dataLink_->Active());
    // The totals follow the new source's data set, or none at all when the source is null.
    SumList()->SetDataSet(source ? source->DataSet() : nullptr);
}

TDBGridXSumList* TCustomDBGridX::SumList() const {
    return parts_->footer_->SumList();
}

// Null means the default style. An equal style returns at once; otherwise the old style is
// unregistered before the switch. If the default itself is null, the state ends up with no style
// and only a relayout runs.
void TCustomDBGridX::SetStyle(TDBGridXStyle* style) {
    if (!style)
        style = DefaultGridStyle();
    if (style == parts_->state_->Style())
        return;
    if (parts_->state_->Style())
        parts_->state_->Style()->UnregisterGrid(this);
    parts_->state_->SetStyle(style);
    if (style)
        style->RegisterGrid(this);
    else
        LayoutChanged();
}

// Only forgets the style and repaints. Unlike SetStyle, it does not unregister the grid and does
// not relayout.
void TCustomDBGridX::DropStyle() {
    parts_->state_->SetStyle(nullptr);
    InvalidateGrid();
}

// ---- Layout counters and the deferred layout ----------------------------

void TCustomDBGridX::BeginLayout() {
    parts_->layouter_->BeginLayout();
}

void TCustomDBGridX::EndLayout() {
    parts_->layouter_->EndLayout();
}

// The deferred layout arrives as its own event type. Exceptions are caught and handed to the
// application handler so none escape Qt's event dispatch. The event counts as handled either way,
// and every other type goes to the base grid.
bool TCustomDBGridX::event(QEvent* event) {
    if (event->type() == TDBGridLayoutLock::DeferredLayoutEvent()) {
        try {
            parts_->layouter_->DeferredLayoutArrived();
        } catch (...) {
            ui::HandleCurrentException();
        }
        return true;
    }
    return TCustomGridX::event(event);
}

// ---- Columns, the current cell and the focus ---------------------------

int TCustomDBGridX::RawToDataColumn(int col) const {
    return parts_->state_->RawToDataColumn(col);
}

int TCustomDBGridX::DataToRawColumn(int dataCol) const {
    return parts_->state_->DataToRawColumn(dataCol);
}

int TCustomDBGridX::CurrentDataColumn() const {
    return parts_->state_->CurrentDataColumn();
}

db::TField* TCustomDBGridX::CurrentField() const {
    return parts_->state_->CurrentField();
}

// Looks for the first visible column whose field pointer equals field. Hidden columns never match,
// and a null field matches a visible column with no field. With no match the current cell stays
// where it is. The loop index is a data column, which is what MoveToColumn expects.
void TCustomDBGridX::SelectColumnOfField(const db::TField* field) {
    for (int i = 0; i < parts_->columns_->Count(); ++i) {
        TColumnX* column = parts_->columns_->GetColumn(i);
        if (column->Visible() && column->Field() == field) {
            MoveToColumn(i);
            return;
        }
    }
}

void TCustomDBGridX::MoveToColumn(int dataCol) {
    parts_->cells_->MoveToColumn(dataCol);
}

const QString& TCustomDBGridX::EditText() const {
    return parts_->cellEditing_->PendingText();
}

// A disabled or hidden grid answers true without taking focus, so callers are not blocked by it.
bool TCustomDBGridX::AcquireFocus() {
    if (!isEnabled() || !isVisible())
        return true;
    setFocus();
    // Asked of the grid's window, not of the application: a window that is
    // not active yet moves its focus only as it activates, and the click
    // that activates it must still land on its row. The grid hands the
    // focus on to its filter editor.
    const QWidget* focused = window()->focusWidget();
    // Succeeds when the window's focus rests on the grid, its viewport or in-place editor, or the
    // filter editor.
    return IsGridOrEditor(focused) ||
           (parts_->filterRow_->Editor() && focused == parts_->filterRow_->Editor());
}

bool TCustomDBGridX::GridOrEditorFocused() const {
    return IsGridOrEditor(QApplication::focusWidget());
}

// A null widget is never the grid.
bool TCustomDBGridX::IsGridOrEditor(const QWidget* widget) const {
    return widget && (widget == this || widget == viewport() ||
                      (InplaceEditor() && widget == InplaceEditor()));
}

// ---- Properties --------------------------------------------------------

TDBGridOptions TCustomDBGridX::Options() const {
    return parts_->state_->Options();
}

TDBGridOptionsX TCustomDBGridX::OptionsX() const {
    return parts_->state_->OptionsX();
}

TDBGridAllowedOperations TCustomDBGridX::AllowedOperations() const {
    return parts_->state_->AllowedOperations();
}

const QFont& TCustomDBGridX::TitleFont() const {
    return parts_->state_->TitleFont();
}

// The font is always stored, but a relayout happens only while titles are shown.
void TCustomDBGridX::SetTitleFont(const QFont& font) {
    parts_->state_->SetTitleFont(font);
    if (Options() & dgTitles)
        LayoutChanged();
}

ui::TColor TCustomDBGridX::FooterColor() const {
    return parts_->state_->FooterColor();
}

// Repaints only when footer rows exist; otherwise the color waits for them.
void TCustomDBGridX::SetFooterColor(ui::TColor color) {
    parts_->state_->SetFooterColor(color);
    if (FooterRowCount() > 0)
        InvalidateGrid();
}

const QFont& TCustomDBGridX::FooterFont() const {
    return parts_->state_->FooterFont();
}

// A footer font can change footer row heights, so it relayouts rather than just repaints.
void TCustomDBGridX::SetFooterFont(const QFont& font) {
    parts_->state_->SetFooterFont(font);
    if (FooterRowCount() > 0)
        LayoutChanged();
}

bool TCustomDBGridX::ReadOnly() const {
    return parts_->state_->ReadOnly();
}

bool TCustomDBGridX::Flat() const {
    return parts_->state_->Flat();
}

const TFieldsDataArray& TCustomDBGridX::FieldsData() const {
    return parts_->state_->FieldsData();
}

void TCustomDBGridX::SetFieldsData(const TFieldsDataArray& fieldsData) {
    parts_->state_->SetFieldsData(fieldsData);
}

TDBGridXStyle* TCustomDBGridX::Style() const {
    return parts_->state_->Style();
}

// Row selection excludes editing. For example, dgRowSelect | dgEditing is stored as dgRowSelect
// alone. The equality test runs after that stripping.
void TCustomDBGridX::SetOptions(TDBGridOptions options) {
    if (options & dgRowSelect)
        options &= ~(dgEditing | dgAlwaysShowEditor);
    if (options == parts_->state_->Options())
        return;
    constexpr TDBGridOptions layoutOptions = dgEditing | dgAlwaysShowEditor | dgTitles |
                                             dgIndicator | dgColLines | dgRowLines | dgRowSelect |
                                             dgAlwaysShowSelection;
    // XOR keeps only the flipped bits. Toggling dgConfirmDelete alone, for instance, updates the
    // base grid but skips the relayout.
    const bool relayout = ((options ^ parts_->state_->Options()) & layoutOptions) != 0;
    parts_->state_->SetOptions(options);
    parts_->layouter_->ApplyOptionsToBase();
    if (relayout)
        LayoutChanged();
    // An editor already shown is refreshed to the new options.
    if (EditorMode())
        parts_->cells_->RefreshEditor();
}

// Leaving multi-sort marking keeps only the first marker. This happens while the old options are
// still in the state. Any change relayouts.
void TCustomDBGridX::SetOptionsX(TDBGridOptionsX options) {
    if (options == parts_->state_->OptionsX())
        return;
    if ((parts_->state_->OptionsX() & dghMultiSortMarking) && !(options & dghMultiSortMarking))
        parts_->title_->KeepFirstSortMarker();
    parts_->state_->SetOptionsX(options);
    LayoutChanged();
}

// Only stored; nothing is repainted or laid out.
void TCustomDBGridX::SetAllowedOperations(TDBGridAllowedOperations operations) {
    parts_->state_->SetAllowedOperations(operations);
}

void TCustomDBGridX::SetFlat(bool value) {
    if (value == parts_->state_->Flat())
        return;
    parts_->state_->SetFlat(value);
    TCustomGridX::SetFlat(value);
}

// Read-only changes both the painting and which columns take tab stops.
void TCustomDBGridX::SetReadOnly(bool value) {
    if (value == parts_->state_->ReadOnly())
        return;
    parts_->state_->SetReadOnly(value);
    InvalidateGrid();
    UpdateColumnTabStops();
}

void TCustomDBGridX::SetEvenRowColor(ui::TColor color) {
    parts_->painter_->SetEvenRowColor(color);
}

ui::TColor TCustomDBGridX::EvenRowColor() const {
    return parts_->painter_->EvenRowColor();
}

bool TCustomDBGridX::DrawMemoText() const {
    return parts_->state_->DrawMemoText();
}

// Always repaints, even when the value did not change.
void TCustomDBGridX::SetDrawMemoText(bool value) {
    parts_->state_->SetDrawMemoText(value);
    InvalidateGrid();
}

// The painter's border is applied first, then CreateWnd measures and lays out again.
void TCustomDBGridX::FlatChanged() {
    parts_->painter_->ApplyFlatBorder();
    CreateWnd();
}

// The base grid takes the new font first, and then the layout is redone.
void TCustomDBGridX::FontChanged() {
    TCustomGridX::FontChanged();
    LayoutChanged();
}

// ---- Window creation ---------------------------------------------------

void TCustomDBGridX::CreateWnd() {
    parts_->layouter_->MeasureEditButton();
    if (parts_->state_->AutoFitColWidths()) {
        LayoutChanged();
    } else if (parts_->layouter_->LayoutLockCount() == 0) {
        UpdateRowCount();
        UpdateCurrentRow();
    }
    UpdateScrollBar();
}

void TCustomDBGridX::Resized() {
    TCustomGridX::Resized();
    parts_->layouter_->Resized();
    parts_->layouter_->UpdateHorzExtScrollBar();
}

// ---- Column reactions --------------------------------------------------

void TCustomDBGridX::ColumnMoved(int fromIndex, int toIndex) {
    const int fromData = RawToDataColumn(fromIndex);
    const int toData = RawToDataColumn(toIndex);
    parts_->columns_->GetColumn(fromData)->SetIndex(toData);
    if (OnColumnMoved)
        OnColumnMoved(this, fromData, toData);
}

// Empty hook for derived grids; the grid itself does nothing before a move.
void TCustomDBGridX::ColumnIndexChanging(int, int) {}

// Owns the layout only when the link is active or the collection reports a nonzero state, and the
// lock was acquired. Otherwise only the base grid reacts.
void TCustomDBGridX::ColWidthsChanged() {
    const bool ownLayout = (parts_->dataLink_->Active() || parts_->columns_->GetState()) &&
                           parts_->layouter_->AcquireLayoutLock();
    if (ownLayout) {
        // The layout's end shows the totals again, which can be refused: it
        // runs in the open, not in a guard's destructor.
        sys::RunThenFinish(
            [&] {
                TCustomGridX::ColWidthsChanged();
                // Stops at the first data column whose raw index reaches FullColCount, so grid
                // columns and collection stay in step.
                for (int i = 0;
                     i < parts_->columns_->Count() && DataToRawColumn(i) < FullColCount(); ++i) {
                    TColumnX* column = parts_->columns_->GetColumn(i);
                    const int col = DataToRawColumn(i);
                    const int gridWidth = GetColWidths(col);
                    // Hidden columns and non-positive widths are left alone.
                    if (!column->Visible() || gridWidth <= 0)
                        continue;
                    // A width outside the column's limits is clamped and written back to the grid.
                    const int clamped = column->ClampWidth(gridWidth);
                    if (clamped != gridWidth)
                        SetColWidths(col, clamped);
                    const int oldWidth = column->Width();
                    // Without auto-fit, the clamped grid width becomes the column's width.
                    if (!parts_->state_->AutoFitColWidths()) {
                        column->SetWidth(clamped);
                    } else if (clamped != oldWidth) {
                        if (parts_->state_->OptionsX() & dghResizeWholeRightPart)
                            parts_->layouter_->SpreadWidthChange(column, oldWidth, clamped);
                        else if (column->AutoFitColWidth()) {
                            // Auto-fit columns keep a base width. The base is rescaled by the
                            // width change, and the change goes to the next visible column's base,
                            // floored at zero. Example: base 100 rescaled to 120 takes 20 from a
                            // right neighbour at 50, leaving 30. A neighbour at 10 drops to 0.
                            const int oldBase = column->BaseWidth;
                            column->BaseWidth = RescaledBaseWidth(oldBase, clamped, oldWidth);
                            const int next = parts_->visibleColumns_->IndexOf(column) + 1;
                            // next is at least 1 only when the column was found in the visible
                            // list, and the last visible column has no right neighbour.
                            if (next > 0 && next < parts_->visibleColumns_->Count()) {
                                TColumnX* right = parts_->visibleColumns_->GetColumn(next);
                                right->BaseWidth =
                                    std::max(0, right->BaseWidth + oldBase - column->BaseWidth);
                            }
                        } else {
                            column->SetWidth(clamped);
                        }
                    }
                }
            },
            [this] { parts_->layouter_->EndLayoutUpdate(); });
    } else {
        TCustomGridX::ColWidthsChanged();
    }
    // Whichever path ran, the editor follows its cell's new rectangle, the handler hears of it,
    // and the horizontal extra bar is updated.
    parts_->cells_->RefreshEditor();
    if (OnColWidthsChanged)
        OnColWidthsChanged(this);
    parts_->layouter_->UpdateHorzExtScrollBar();
}

// Title rows are skipped. The first data row whose height differs from the default is reported to
// the layouter, and only that one.
void TCustomDBGridX::RowHeightsChanged() {
    const int firstDataRow = (parts_->state_->Options() & dgTitles) ? 1 : 0;
    for (int row = firstDataRow; row < RowCount(); ++row) {
        const int height = GetRowHeights(row);
        if (height != DefaultRowHeight()) {
            parts_->layouter_->RowSized(height);
            break;
        }
    }
    // The base grid reacts after the layouter has seen the new height.
    TCustomGridX::RowHeightsChanged();
}

// ---- Event dispatchers -------------------------------------------------

void TCustomDBGridX::FireCellClick(TColumnX* column) {
    if (OnCellClick)
        OnCellClick(column);
}

void TCustomDBGridX::FireDrawColumnCell(const ui::TRect& rect, int dataCol, TColumnX* column,
                                        TGridDrawState state) {
    if (OnDrawColumnCell)
        OnDrawColumnCell(this, rect, dataCol, column, state);
}

void TCustomDBGridX::FireGetCellParams(TColumnX* column, QFont& font, ui::TColor& background,
                                       TGridDrawState state) {
    if (OnGetCellParams)
        OnGetCellParams(this, column, font, background, state);
}

// ---- The grid's parts, as its callers reach them ----------------------------

TGridDataLinkX* TCustomDBGridX::DataLink() const {
    return parts_->dataLink_.get();
}

TDBGridColumnsX* TCustomDBGridX::Columns() const {
    return parts_->columns_.get();
}

TColumnsXList* TCustomDBGridX::VisibleColumns() const {
    return parts_->visibleColumns_.get();
}

TDBGridXColumnDefValuesX* TCustomDBGridX::ColumnDefValues() const {
    return parts_->columnDefValues_.get();
}

// Read-only view of the shared state; changes go through the grid's setters.
const TDBGridState& TCustomDBGridX::State() const {
    return *parts_->state_;
}

TDBGridXSelection& TCustomDBGridX::Selection() const {
    return *parts_->selection_;
}

TDBGridTitle& TCustomDBGridX::Title() const {
    return *parts_->title_;
}

TDBGridFooter& TCustomDBGridX::Footer() const {
    return *parts_->footer_;
}

TDBGridCellEditing& TCustomDBGridX::CellEditing() const {
    return *parts_->cellEditing_;
}

TDBGridEditActions& TCustomDBGridX::EditActions() const {
    return *parts_->editActions_;
}

TDBGridPainter& TCustomDBGridX::Painter() const {
    return *parts_->painter_;
}

TDBGridHints& TCustomDBGridX::Hints() const {
    return *parts_->hints_;
}

TDBGridFilterRow& TCustomDBGridX::FilterRow() const {
    return *parts_->filterRow_;
}

TDBGridMouse& TCustomDBGridX::Mouse() const {
    return *parts_->mouse_;
}

TDBGridIncSearch& TCustomDBGridX::IncSearch() const {
    return *parts_->incSearch_;
}

TDBGridAutoScroll& TCustomDBGridX::AutoScroll() const {
    return *parts_->autoScroll_;
}

TDBGridRecordMover& TCustomDBGridX::RecordMover() const {
    return *parts_->recordMover_;
}

TDBGridRecordCursor& TCustomDBGridX::RecordCursor() const {
    return *parts_->recordCursor_;
}

} // namespace kx
