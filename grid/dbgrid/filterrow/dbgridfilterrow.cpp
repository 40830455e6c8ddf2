// The filter row's editing: one drop-down edit box over one filter cell at a
// time, moved between the cells by keys, filled with the column's values and
// the special entries, and the filter applied through the grid.

#include "grid/dbgrid/filterrow/dbgridfilterrow.h"

#include "grid/base/customgridx.h"
#include "grid/data/memtablex.h"
#include "grid/dbgrid/bands/dbgridfooter.h"
#include "grid/dbgrid/bands/dbgridtitle.h"
#include "grid/dbgrid/base/dbgridxstyle.h"
#include "grid/dbgrid/base/griddatalinkx.h"
#include "grid/dbgrid/columns/columnfilterx.h"
#include "grid/dbgrid/columns/columnfooterx.h"
#include "grid/dbgrid/columns/columntitlex.h"
#include "grid/dbgrid/columns/columnx.h"
#include "grid/dbgrid/filterrow/filterrowlist.h"
#include "grid/dbgrid/filterrow/inplacefilteredit.h"
#include "grid/dbgrid/layout/dbgridlayouter.h"
#include "grid/dbgrid/selection/dbgridselection.h"
#include "platform/db/datasets/dataset.h"
#include "platform/db/datasets/variants.h"
#include "platform/sys/finally.h"

#include <QApplication>
#include <QMouseEvent>

#include <algorithm>

namespace kx {

namespace {

// A left click at a screen point on the widget's child there (a button),
// else on the widget itself.
void ClickAt(QWidget& widget, QPoint screen) {
    // childAt takes widget-local coordinates, so the screen point is mapped in first; with no
    // child there, the events go to the edit itself.
    QWidget* target = widget.childAt(widget.mapFromGlobal(screen));
    if (!target)
        target = &widget;
    // The local position is taken relative to whichever widget receives the events, which may be
    // the button child rather than the edit.
    const QPointF local = target->mapFromGlobal(QPointF(screen));
    // Press then release, so the target sees a whole click. During the press the left button is
    // held; in the release no button is held, since Qt's buttons() leaves out the button being
    // released.
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        const Qt::MouseButtons held =
            type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
        QMouseEvent event(type, local, QPointF(screen), Qt::LeftButton, held,
                          QApplication::keyboardModifiers());
        // sendEvent delivers at once, so the click has acted before MouseDown records the press
        // point and time.
        QCoreApplication::sendEvent(target, &event);
    }
}

// Width used when the column filter stores no positive width of its own; see ColumnFilterToEditor.
constexpr int DefaultDropDownWidth = 100;
// Row count for the drop-down when the filter's own count is zero or less.
constexpr int DefaultDropDownRows = 17;

} // namespace

// Each colour component grown by its own eighth, at most 255.
ui::TColor FilterCellColor(ui::TColor fixedColor, const QPalette& palette) {
    // Converted to plain RGB first so that system colours resolve through the palette; red is the
    // lowest byte, green the next, blue bits 16 to 23.
    const ui::TColor rgb = ui::ColorToRGB(fixedColor, palette);
    // An integer eighth: 200 becomes 200+25=225, 240 would be 270 and is held at 255, and a
    // component of 7 or less stays unchanged.
    const auto pale = [](int component) { return std::min(255, component + component / 8); };
    return ui::RGBColor(pale(rgb & 0xFF), pale((rgb >> 8) & 0xFF), pale((rgb >> 16) & 0xFF));
}

// Every collaborator is held by reference; only stFilter_, built over the cells and the layouter,
// is owned here.
TDBGridFilterRow::TDBGridFilterRow(const TDBGridState& state, TDBGridCells& cells,
                                   TDBGridFilterRowHost& host, TDBGridXSelection& selection,
                                   TDBGridLayouter& layouter, TDBGridTitle& title,
                                   TDBGridFooter& footer)
    : state_(state), cells_(cells), host_(host), selection_(selection), layouter_(layouter),
      title_(title), footer_(footer),
      stFilter_(std::make_unique<TSTDBGridXFilter>(cells, layouter)) {}

TDBGridFilterRow::~TDBGridFilterRow() = default;

// ---- State ---------------------------------------------------------------

bool TDBGridFilterRow::Editing() const {
    // Filter editing counts only while no grid selection is in progress; a selection pauses
    // editing without clearing editMode_.
    return editMode_ && selection_.SelectionType() == gstNon;
}

// With the always-show-editor option the grid's own editor comes back, unless filter editing has
// resumed.
void TDBGridFilterRow::SelectionCleared() {
    if ((state_.Options() & dgAlwaysShowEditor) && !Editing())
        cells_.ShowEditor();
}

// dataCol counts data columns, without the indicator; false when the filter row is hidden, the
// index is out of range, or the column or its filter is hidden.
bool TDBGridFilterRow::HasFilterCell(int dataCol) const {
    const TDBGridColumnsX& columns = *state_.Columns();
    if (!stFilter_->Visible() || dataCol < 0 || dataCol >= columns.Count())
        return false;
    const TColumnX* column = columns.GetColumn(dataCol);
    return column->Visible() && column->STFilter()->Visible();
}

bool TDBGridFilterRow::HasDropDown(const TColumnX* column) const {
    return column->STFilter()->HasValueList();
}

// editor_ is made lazily in SetUpEditor, so a null editor means the filter row has not been edited
// yet.
bool TDBGridFilterRow::EditorActive() const {
    return editor_ && editor_->isVisible();
}

// Repaints first, then re-places the editor without reloading, so the text being typed stays.
void TDBGridFilterRow::ColumnFilterChanged() {
    cells_.InvalidateGrid();
    if (EditorActive())
        PlaceEditor(false);
}

// The editor in the grid's looks: no border, the grid's font in blue on the
// filter cells' pale colour; Enter applies the filter.
void TDBGridFilterRow::SetUpEditor() {
    // Parented to the viewport, so Qt deletes it with the viewport; it stays hidden until
    // PlaceEditor shows it over a cell.
    editor_ = new TInplaceFilterEditX(state_.Viewport());
    editor_->hide();
    editor_->SetInplaceEditHolder(host_.EditorHolder());
    editor_->SetBorderStyle(ui::TBorderStyle::bsNone);
    editor_->SetFont(state_.Font());
    editor_->SetColor(FilterCellColor(state_.FixedColor(), state_.Palette()));
    QPalette colors = editor_->palette();
    colors.setColor(QPalette::Text, Qt::blue);
    editor_->setPalette(colors);
    // Character 13 is Enter; clearing the key keeps the edit from handling it further before the
    // filter is applied.
    editor_->SetOnKeyPress([this](QObject*, QChar& key) {
        if (key != QChar(13))
            return;
        key = QChar();
        Apply();
    });
    // An empty handler: leaving the editor neither applies nor stores its text here.
    editor_->SetOnExit([](QObject*) {});
    editor_->SetFlat(state_.Flat());
}

// Removes the handlers that capture this, so the editor no longer calls back into the filter row,
// then hides it.
void TDBGridFilterRow::DetachEditor() {
    if (!editor_)
        return;
    editor_->SetInplaceEditHolder(nullptr);
    editor_->OnCloseUpQuery = nullptr;
    editor_->OnCloseUp = nullptr;
    editor_->OnDropDown = nullptr;
    editor_->SetOnKeyPress(nullptr);
    editor_->hide();
}

// ---- Showing, placing and hiding ---------------------------------------------

void TDBGridFilterRow::ShowEditor(int dataCol) {
    if (!HasFilterCell(dataCol))
        return;
    TGridDataLinkX& link = *state_.DataLink();
    db::TDataSet* dataSet = link.DataSet();
    // Pending changes of the data set are settled before the filter editor takes over.
    if (link.Active() && dataSet)
        dataSet->CheckBrowseMode();
    if (!editor_)
        SetUpEditor();
    // The filter row sits one row above TitleOffset, directly over the first data row.
    const int filterRow = state_.TitleOffset() - 1;
    // On a switch of column, HideEditorBox stores the old cell's text into its filter while
    // column_ still names it, then the old cell is repainted.
    if (editor_->isVisible() && column_ >= 0 && column_ != dataCol) {
        const int old = column_;
        HideEditorBox();
        cells_.InvalidateCell(state_.DataToRawColumn(old), filterRow);
    }
    column_ = dataCol;
    editMode_ = true;
    // The grid's own cell editor is hidden, so only one editor shows.
    cells_.HideEditor();
    BringIntoView(dataCol);
    PlaceEditor(true);
}

// With row select the grid scrolls until the column shows; else the column
// becomes current.
void TDBGridFilterRow::BringIntoView(int dataCol) {
    // Layout and grid painting are held so the scrolling steps below lead to one relayout.
    layouter_.BeginLayout();
    cells_.LockGrid();
    const int col = state_.DataToRawColumn(dataCol);
    // The layout's end lays out the footers, whose totals can be refused:
    // it runs in the open, not in a guard's destructor.
    sys::RunThenFinish(
        [&] {
            if (state_.Options() & dgRowSelect) {
                if (col < state_.LeftCol())
                    cells_.SetLeftCol(col);
                // Steps one column at a time because how many columns fit depends on their widths.
                // E.g. LeftCol 2, 4 visible, col 7: LeftCol goes to 3, then 4, where 7 < 8 stops
                // it; the second test stops at the last column.
                while (col >= state_.LeftCol() + state_.VisibleColCount() &&
                       state_.LeftCol() < state_.ColCount() - 1)
                    cells_.SetLeftCol(state_.LeftCol() + 1);
            } else {
                cells_.MoveToColumn(dataCol);
            }
        },
        [this] {
            cells_.UnlockGrid();
            layouter_.EndLayout();
        });
    cells_.InvalidateCell(col, state_.TitleOffset() - 1);
}

void TDBGridFilterRow::PlaceEditor(bool reload) {
    // While the filter is in an update nothing is placed; HideEditor keeps the same guard.
    if (stFilter_->UpdateCount() > 0)
        return;
    if (!editor_ || !editMode_)
        return;
    if (!stFilter_->Visible() || !HasFilterCell(column_)) {
        HideEditor();
        return;
    }
    const ui::TRect cell =
        state_.CellRect(state_.DataToRawColumn(column_), state_.TitleOffset() - 1);
    // When the cell is out of view or a selection pauses editing, only the box is hidden;
    // editMode_ stays, so a later PlaceEditor can show it again.
    if (!Editing() || cell.IsEmpty()) {
        HideEditorBox();
        return;
    }
    // An empty geometry before showing keeps the editor off its old place while the text loads.
    if (reload)
        editor_->setGeometry(QRect());
    editor_->show();
    editor_->setFocus();
    if (reload) {
        ColumnFilterToEditor(column_);
        editor_->selectAll();
    }
    // The box starts one pixel right of the cell's left edge and covers the rest of the cell.
    editor_->setGeometry(ui::TRect{cell.Left + 1, cell.Top, cell.Right, cell.Bottom}.ToQRect());
}

void TDBGridFilterRow::HideEditorBox() {
    if (!editor_ || !editor_->isVisible())
        return;
    // Focus is handed to the grid before the focused editor is hidden.
    if (editor_->hasFocus())
        cells_.TakeFocus();
    editor_->hide();
    // Every hide stores the typed text into the column's filter, so moving between cells keeps
    // each cell's text without applying it.
    EditorToColumnFilter(column_);
    cells_.InvalidateCell(state_.DataToRawColumn(column_), state_.TitleOffset() - 1);
}

void TDBGridFilterRow::HideEditor() {
    // The same update guard as in PlaceEditor; editMode_ stays unchanged while it holds.
    if (stFilter_->UpdateCount() > 0)
        return;
    HideEditorBox();
    editMode_ = false;
    if (state_.Options() & dgAlwaysShowEditor)
        cells_.ShowEditor();
    else
        cells_.HideEditor();
}

void TDBGridFilterRow::Enter() {
    // Without row select the current data column gets the editor; ShowEditor ignores it if that
    // column has no filter cell.
    if (!(state_.Options() & dgRowSelect)) {
        ShowEditor(state_.CurrentDataColumn());
        return;
    }
    const int lastCol = state_.DataToRawColumn(column_);
    // A column scrolled out of view does not get the editor.
    if (HasFilterCell(column_) && lastCol >= state_.LeftCol() &&
        lastCol < state_.LeftCol() + state_.VisibleColCount()) {
        ShowEditor(column_);
        return;
    }
    // Otherwise the first filter cell from the leftmost visible column rightwards; with none, no
    // editor opens.
    for (int dataCol = state_.RawToDataColumn(state_.LeftCol());
         dataCol < state_.Columns()->Count(); ++dataCol) {
        if (HasFilterCell(dataCol)) {
            ShowEditor(dataCol);
            return;
        }
    }
}

// ---- Between the editor and the column filter ---------------------------------

void TDBGridFilterRow::ColumnFilterToEditor(int dataCol) {
    // Out-of-range indices are ignored, so the editor is left as it was.
    if (dataCol < 0 || dataCol >= state_.Columns()->Count())
        return;
    const TColumnX* column = state_.Columns()->GetColumn(dataCol);
    const TSTColumnFilterX* filter = column->STFilter();
    TInplaceFilterEditX& editor = *editor_;
    // The previous column's entries and value are cleared first, so nothing carries over to this
    // column.
    editor.SetEntries({});
    editor.ApplyValue(db::NullVariant());
    // Without a value list the editor is a plain text box: no button and no drop-down handler.
    if (!HasDropDown(column)) {
        editor.OnDropDown = nullptr;
        editor.EditButton().SetVisible(false);
        editor.SetText(filter->ExpressionText());
        return;
    }
    // These handlers capture this; DetachEditor removes them again.
    editor.OnCloseUpQuery = [this](QObject*, bool& accept) {
        ClosingUp(editor_->PopupList()->currentRow(), accept);
    };
    editor.OnCloseUp = [this](QObject*, bool accept) { ClosedUp(accept); };
    editor.OnDropDown = [this](QObject*) { DropDown(); };
    editor.OnButtonClick = nullptr;
    editor.EditButton().SetVisible(true);
    editor.DropDownBox().Sizable = true;
    // A stored key is set together with its text; with a null or empty key only the expression
    // text is set.
    if (db::VarIsNullOrEmpty(filter->KeyValues()))
        editor.SetText(filter->ExpressionText());
    else
        editor.SetKeyAndText(filter->KeyValues(), filter->ExpressionText());
    editor.DropDownBox().Width =
        filter->DropDownWidth > 0 ? filter->DropDownWidth : DefaultDropDownWidth;
    editor.DropDownBox().Rows =
        filter->DropDownRows > 0 ? filter->DropDownRows : DefaultDropDownRows;
}

void TDBGridFilterRow::EditorToColumnFilter(int dataCol) {
    if (!editor_ || dataCol < 0 || dataCol >= state_.Columns()->Count())
        return;
    TColumnX* column = state_.Columns()->GetColumn(dataCol);
    // A column with no field name keeps its filter unchanged.
    if (!column->FieldName().isEmpty())
        column->STFilter()->ChangeExpressionText(editor_->Text());
}

// ---- Applying and clearing ---------------------------------------------------

void TDBGridFilterRow::Apply() {
    // The text in the open editor is stored first, so the applied filter includes it.
    if (EditorActive())
        EditorToColumnFilter(column_);
    // The leftmost column is kept because applying can move the view; it is restored only if it is
    // still a scrollable column index.
    const int left = state_.LeftCol();
    const auto restore = [this, left] {
        if (left >= state_.FixedCols() && left < state_.ColCount())
            cells_.SetLeftCol(left);
        // Reloads the editor from the column's filter, so it shows the expression as the filter
        // holds it after applying.
        PlaceEditor(true);
        if (footer_.SumList()->Active())
            footer_.SumList()->RecalculateSums();
        cells_.InvalidateGrid();
    };
    // restore runs whether or not the host's apply throws; on failure the exception is thrown on
    // after the grid is put back in order.
    try {
        host_.FireApplyFilter();
    } catch (...) {
        restore();
        throw;
    }
    restore();
}

void TDBGridFilterRow::Clear() {
    // The editor is hidden first, which stores its text; the loop below then clears that as well.
    HideEditor();
    const TDBGridColumnsX& columns = *state_.Columns();
    for (int i = 0; i < columns.Count(); ++i)
        columns.GetColumn(i)->STFilter()->Clear();
    cells_.InvalidateGrid();
}

// ---- Keys and clicks -----------------------------------------------------------

void TDBGridFilterRow::EditorKeyDown(int& key, ui::TShiftState shift) {
    // Zeroing the key keeps the editor from handling a key the filter row has taken.
    if (KeyDown(key, shift))
        key = 0;
}

// Tab moves between the filter cells by its key-down alone.
void TDBGridFilterRow::EditorKeyPress(QChar& key) {
    if (key == QChar(9))
        key = QChar();
}

// True when the key was taken.
bool TDBGridFilterRow::KeyDown(int key, ui::TShiftState shift) {
    // While the list is open, keys belong to the list.
    if (!editor_ || editor_->ListVisible())
        return false;
    if (host_.LeaveFilterByCtrlTab(key, shift))
        return true;
    // Under right-to-left, Left and Right are swapped, so the key actions follow the mirrored
    // layout.
    if (state_.RightToLeft() && (key == Qt::Key_Left || key == Qt::Key_Right))
        key = key == Qt::Key_Left ? Qt::Key_Right : Qt::Key_Left;
    // Caret, selection and text length let FilterEditorKeyAction choose between moving inside the
    // text and leaving the cell.
    const TFilterCaret caret{editor_->CaretPosition(), editor_->SelStart(), editor_->SelLength(),
                             static_cast<int>(editor_->Text().size())};
    const int count = state_.Columns()->Count();
    switch (FilterEditorKeyAction(key, shift, caret, state_.Options() & dgTabs,
                                  state_.DataLink()->Active())) {
    case fkaPass:
        return false;
    case fkaSwallow:
        return true;
    case fkaNext:
        Move(column_, 1, false);
        return true;
    case fkaPrior:
        Move(column_, -1, false);
        return true;
    case fkaFirst:
        // Starting at -1 with step 1 and no wrap finds the leftmost filter cell; starting at count
        // with step -1 finds the rightmost.
        Move(-1, 1, true);
        return true;
    case fkaLast:
        Move(count, -1, true);
        return true;
    case fkaLeave:
        LeaveToData(shift);
        return true;
    case fkaCaretToEnd:
        editor_->SetCaretToEnd();
        return true;
    }
    return false;
}

// Down into the data: the column becomes current, and without Ctrl the first
// record in view.
void TDBGridFilterRow::LeaveToData(ui::TShiftState shift) {
    // column_ counts data columns, as MoveToColumn takes in BringIntoView.
    cells_.MoveToColumn(column_);
    if (!(shift & ui::ssCtrl)) {
        TGridDataLinkX& link = *state_.DataLink();
        // Moving by minus the active record's index: with active record 3 the data set moves by
        // -3.
        link.DataSet()->MoveBy(-link.ActiveRecord());
    }
    HideEditor();
}

// From start the columns are walked by step (wrapping round, unless the walk
// runs to an edge) to the next one with a filter cell.
void TDBGridFilterRow::Move(int start, int step, bool toEdge) {
    const int count = state_.Columns()->Count();
    int dataCol = start;
    // At most count+1 steps. Trace with count 5, start 3, step 1 and no filter cells: 4, 0, 1, 2,
    // then 3 equals start and the walk stops.
    for (int walked = 0; walked <= count; ++walked) {
        dataCol += step;
        if (!toEdge && dataCol >= count)
            dataCol = 0;
        else if (!toEdge && dataCol < 0)
            dataCol = count - 1;
        // Coming back to start means no other filter cell; in edge mode, running off either end
        // ends the walk.
        if (dataCol < 0 || dataCol >= count || dataCol == start)
            return;
        if (HasFilterCell(dataCol)) {
            ShowEditor(dataCol);
            return;
        }
    }
}

// The press that opened the editor acts on it as a click at the same place:
// on its button the list drops down, in its text the caret goes there.
bool TDBGridFilterRow::MouseDown(ui::TMouseButton button, int x, int y) {
    if (!stFilter_->Visible())
        return false;
    const TGridCoord cell = state_.MouseCoord(x, y);
    // Filter cells start after the indicator columns, so the raw column minus the offset is the
    // data column.
    const int dataCol = cell.X - state_.IndicatorOffset();
    if (cell.Y != state_.TitleOffset() - 1 || cell.X < state_.IndicatorOffset() ||
        !HasFilterCell(dataCol))
        return false;
    // A press in the filter row drops any grid selection, which would otherwise pause Editing.
    selection_.Drop();
    ShowEditor(dataCol);
    const QPoint screen = state_.Viewport()->mapToGlobal(QPoint(x, y));
    // Zero while the click is sent, so GetMouseDownInfo read during it gives a zero time; the real
    // press is recorded only afterwards.
    pressTime_ = 0;
    if (button == ui::TMouseButton::mbLeft && EditorActive())
        ClickAt(*editor_, screen);
    pressPoint_ = screen;
    pressTime_ = state_.MessageTime();
    return true;
}

void TDBGridFilterRow::GetMouseDownInfo(QPoint& screenPoint, qint64& time) {
    screenPoint = pressPoint_;
    time = pressTime_;
    // The time is handed out once: it is reset to zero after reading.
    pressTime_ = 0;
}

// ---- The list ------------------------------------------------------------------

void TDBGridFilterRow::DropDown() {
    if (column_ < 0 || column_ >= state_.Columns()->Count())
        return;
    TColumnX* column = state_.Columns()->GetColumn(column_);
    // The value list is fetched once and kept on the column: the filter's own list first, else the
    // mem table's list for the field.
    if (!column->FieldValueList()) {
        std::shared_ptr<IMemTableDataFieldValueListX> list = column->STFilter()->GetValueList();
        if (!list && state_.MemTable())
            list = state_.MemTable()->GetFieldValueList(column->FieldName());
        column->SetFieldValueList(std::move(list));
    }
    const std::shared_ptr<IMemTableDataFieldValueListX>& list = column->FieldValueList();
    // Without a list, the entries come only from the key list and pick list.
    const QStringList values = list ? list->DistinctValues() : QStringList();
    // Entries are sorted only with the auto-sort-marking option on and the column's title acting
    // as a button.
    const bool sortEntries =
        (state_.OptionsX() & dghAutoSortMarking) && column->Title()->TitleButton();
    editor_->SetEntries(
        BuildFilterList(values, column->KeyList(), column->PickList(), sortEntries));
}

bool TDBGridFilterRow::ApplyOnCloseUp() const {
    const TDBGridXStyle* style = state_.Style();
    return style && style->FilterEditCloseUpApplyFilter;
}

void TDBGridFilterRow::ClosingUp(int chosenIndex, bool& accept) {
    const TDBGridColumnsX& columns = *state_.Columns();
    if (!accept || column_ < 0 || column_ >= columns.Count())
        return;
    TColumnX* column = columns.GetColumn(column_);
    // The list's size, which the user may change since the box is sizable, is stored on the filter
    // for the next drop-down.
    column->STFilter()->DropDownWidth = editor_->DropDownWidth();
    column->STFilter()->DropDownRows = editor_->DropDownRows();
    const int code = editor_->EntryCode(chosenIndex);
    // Codes below fseEmpty return with accept unchanged, so the chosen value is taken as usual.
    if (code < fseEmpty)
        return;
    // The entry's action stands in for the chosen text.
    accept = false;
    QString text = editor_->Text();
    switch (code) {
    case fseEmpty:
    case fseNotEmpty:
    case fseAll:
        // FilterEntryText gives the edit text that stands for the special entry.
        FilterEntryText(code, text);
        editor_->SetText(text);
        if (ApplyOnCloseUp())
            Apply();
        return;
    case fseClearFilter:
        // This entry clears the filter of every column, not just this one, and always applies.
        for (int i = 0; i < columns.Count(); ++i)
            columns.GetColumn(i)->STFilter()->Clear();
        editor_->SetText(QString());
        Apply();
        return;
    case fseOrderAscending:
    case fseOrderDescending:
        // Sort entries change only the sort markers; the text and the filter stay.
        SortByEntry(column, code == fseOrderAscending);
        return;
    default:
        return;
    }
}

// The column alone carries a sort marker.
void TDBGridFilterRow::SortByEntry(TColumnX* column, bool ascending) {
    const TDBGridColumnsX& columns = *state_.Columns();
    for (int i = 0; i < columns.Count(); ++i)
        columns.GetColumn(i)->Title()->SetSortMarker(smNoneX);
    title_.SortMarkedColumns()->Clear();
    // Ascending sets smDownX, descending smUpX.
    column->Title()->SetSortMarker(ascending ? smDownX : smUpX);
    // The title is told after all markers are set, once for the whole change.
    title_.SortMarkingChanged();
}

void TDBGridFilterRow::ClosedUp(bool accept) {
    // A value taken from the list applies the filter only when the style asks for it.
    if (accept && ApplyOnCloseUp())
        Apply();
}

} // namespace kx
