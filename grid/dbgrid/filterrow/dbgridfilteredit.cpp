// Editing the filter row: one drop-down edit box over one filter cell at a
// time, moved between the cells by keys, filled with the column's values
// and the special entries, and the filter applied to the data set through
// the grid's data service.

#include "grid/data/dbsumlist.h"
#include "grid/data/memtablex.h"
#include "grid/dbgrid/columns/columnfooterx.h"
#include "grid/dbgrid/columns/columntitlex.h"
#include "grid/dbgrid/customdbgridx.h"
#include "grid/dbgrid/drawing/dbgridpainter.h"
#include "grid/dbgrid/filterrow/filterrowlist.h"
#include "grid/dbgrid/filterrow/inplacefilteredit.h"
#include "grid/dbgrid/input/dbgridselection.h"
#include "grid/paint/cellbuttons.h"
#include "platform/db/datasets/dataset.h"
#include "platform/db/datasets/variants.h"
#include "platform/ui/colors.h"

#include <QApplication>
#include <QMouseEvent>
#include <QScopeGuard>
#include <QStyle>

#include <algorithm>

namespace kx {

namespace {

// A left click at a screen point on the widget's child there (a button),
// else on the widget itself.
void ClickAt(QWidget& widget, QPoint screen) {
    // The press goes to the child under the point when there is one (the edit button), so the
    // click lands on the part of the editor that was hit.
    QWidget* target = widget.childAt(widget.mapFromGlobal(screen));
    if (!target)
        target = &widget;
    const QPointF local = target->mapFromGlobal(QPointF(screen));
    // A press with the left button held, then a release with none, both with the modifiers held
    // right now.
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        const Qt::MouseButtons held =
            type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
        QMouseEvent event(type, local, QPointF(screen), Qt::LeftButton, held,
                          QApplication::keyboardModifiers());
        QCoreApplication::sendEvent(target, &event);
    }
}

// Used when a filter's saved drop-down size is 0 or less.
constexpr int DefaultDropDownWidth = 100;
constexpr int DefaultDropDownRows = 17;

// Each colour component grown by its own 1/part, at most 255.
ui::TColor PaleColor(ui::TColor color, int part, const QPalette& palette) {
    // Example with part 8: a component of 200 becomes 225, one of 240 would be 270 and is held at
    // 255.
    const ui::TColor rgb = ui::ColorToRGB(color, palette);
    const auto pale = [part](int component) { return std::min(255, component + component / part); };
    return ui::RGBColor(pale(rgb & 0xFF), pale((rgb >> 8) & 0xFF), pale((rgb >> 16) & 0xFF));
}

} // namespace

// ---- State ---------------------------------------------------------------

bool TCustomDBGridX::FilterEditMode() const {
    // The filter editor counts as in use only while its flag is set and the grid has no selection.
    return filterEditMode_ && Selection().SelectionType() == gstNon;
}

bool TCustomDBGridX::HasFilterCell(int dataCol) const {
    // A filter cell needs the filter row shown, an index in range, and both the column and its
    // filter visible.
    if (!stFilter_->Visible() || dataCol < 0 || dataCol >= columns_->Count())
        return false;
    const TColumnX* column = columns_->GetColumn(dataCol);
    return column->Visible() && column->STFilter()->Visible();
}

bool TCustomDBGridX::FilterHasDropDown(const TColumnX* column) const {
    return column->STFilter()->HasValueList();
}

bool TCustomDBGridX::FilterEditorActive() const {
    return filterEditor_ && filterEditor_->isVisible();
}

TInplaceFilterEditX* TCustomDBGridX::CreateFilterEditor() {
    // Parented to the viewport, so CellRect coordinates place it directly.
    return new TInplaceFilterEditX(viewport());
}

// The editor in the grid's looks: no border, the grid's font in blue on the
// filter cells' pale colour; Enter applies the filter.
void TCustomDBGridX::SetUpFilterEditor(TInplaceFilterEditX* editor) {
    // Hidden until PlaceFilterEditor shows it; the empty exit handler keeps leaving the editor
    // from doing anything.
    editor->hide();
    editor->SetInplaceEditHolder(this);
    editor->SetBorderStyle(ui::TBorderStyle::bsNone);
    editor->SetFont(font());
    editor->SetColor(PaleColor(FixedColor(), 8, palette()));
    QPalette colors = editor->palette();
    colors.setColor(QPalette::Text, Qt::blue);
    editor->setPalette(colors);
    editor->SetOnKeyPress([this](QObject*, QChar& key) { FilterEditorKeyPress(key); });
    editor->SetOnExit([](QObject*) {});
    editor->SetFlat(flat_);
}

void TCustomDBGridX::DetachFilterEditor() {
    if (!filterEditor_)
        return;
    // Every callback into the grid is cleared, so the editor calls nothing back after the grid
    // lets it go.
    filterEditor_->SetInplaceEditHolder(nullptr);
    filterEditor_->OnCloseUpQuery = nullptr;
    filterEditor_->OnCloseUp = nullptr;
    filterEditor_->OnDropDown = nullptr;
    filterEditor_->SetOnKeyPress(nullptr);
    filterEditor_->hide();
}

// ---- Showing, placing and hiding ---------------------------------------------

void TCustomDBGridX::ShowFilterEditor(int dataCol) {
    if (!HasFilterCell(dataCol))
        return;
    db::TDataSet* dataSet = dataLink_->DataSet();
    if (dataLink_->Active() && dataSet)
        dataSet->CheckBrowseMode();
    // The editor is made on first use and reused after.
    if (!filterEditor_) {
        filterEditor_ = CreateFilterEditor();
        SetUpFilterEditor(filterEditor_);
    }
    // The filter row is the last title row, just above the data rows.
    const int filterRow = titleOffset_ - 1;
    // Moving to another column first writes the old column's text back to its filter, through
    // HideFilterEditorBox, and repaints the old cell.
    if (filterEditor_->isVisible() && filterColumn_ >= 0 && filterColumn_ != dataCol) {
        const int old = filterColumn_;
        HideFilterEditorBox();
        InvalidateCell(DataToRawColumn(old), filterRow);
    }
    filterColumn_ = dataCol;
    filterEditMode_ = true;
    // The cell editor is closed, so the two editors are never open together.
    HideEditor();
    {
        // Scrolling happens under one layout and lock; the guard unlocks and ends the layout even
        // when a step throws.
        BeginLayout();
        LockGrid();
        const auto unlock = qScopeGuard([this] {
            UnlockGrid();
            EndLayout();
        });
        const int col = DataToRawColumn(dataCol);
        // With row selection there is no current column, so the grid scrolls until col is in view,
        // stopping at the last column.
        if (options_ & dgRowSelect) {
            if (col < LeftCol())
                SetLeftCol(col);
            while (col >= LeftCol() + VisibleColCount() && LeftCol() < ColCount() - 1)
                SetLeftCol(LeftCol() + 1);
        } else {
            MoveToColumn(dataCol);
        }
        InvalidateCell(col, filterRow);
    }
    // Placed only after the unlock, when the scrolled cell rectangle is final.
    PlaceFilterEditor(true);
}

void TCustomDBGridX::PlaceFilterEditor(bool reload) {
    // Nothing moves while the filter is being updated. A lost filter row or filter cell ends
    // editing; a cell scrolled out of view (empty rectangle) or a selection only hides the box and
    // keeps the mode.
    if (stFilter_->UpdateCount() > 0)
        return;
    if (!filterEditor_ || !filterEditMode_)
        return;
    if (!stFilter_->Visible() || !HasFilterCell(filterColumn_)) {
        HideFilterEditor();
        return;
    }
    const ui::TRect cell = CellRect(DataToRawColumn(filterColumn_), titleOffset_ - 1);
    if (!FilterEditMode() || cell.IsEmpty()) {
        HideFilterEditorBox();
        return;
    }
    // On reload the editor is shrunk to nothing, shown, focused, loaded with the column's filter
    // and fully selected, and only then laid over the cell.
    if (reload)
        filterEditor_->setGeometry(QRect());
    filterEditor_->show();
    filterEditor_->setFocus();
    if (reload) {
        ColumnFilterToEditor(filterColumn_);
        filterEditor_->selectAll();
    }
    // One pixel in from the cell's left edge, over the rest of the cell.
    filterEditor_->setGeometry(
        ui::TRect{cell.Left + 1, cell.Top, cell.Right, cell.Bottom}.ToQRect());
}

void TCustomDBGridX::HideFilterEditorBox() {
    // Hiding writes the text back to the column filter and repaints the cell but keeps the mode
    // on. Focus returns to the grid only if the editor had it and the grid can take it.
    if (!filterEditor_ || !filterEditor_->isVisible())
        return;
    if (filterEditor_->hasFocus() && isVisible() && focusPolicy() != Qt::NoFocus)
        setFocus();
    filterEditor_->hide();
    EditorToColumnFilter(filterColumn_);
    InvalidateCell(DataToRawColumn(filterColumn_), titleOffset_ - 1);
}

void TCustomDBGridX::HideFilterEditor() {
    // Ignored while the filter is being updated. Otherwise editing ends, and the cell editor comes
    // back when dgAlwaysShowEditor is set.
    if (stFilter_->UpdateCount() > 0)
        return;
    HideFilterEditorBox();
    filterEditMode_ = false;
    if (options_ & dgAlwaysShowEditor)
        ShowEditor();
    else
        HideEditor();
}

// ---- Between the editor and the column filter ---------------------------------

void TCustomDBGridX::ColumnFilterToEditor(int dataCol) {
    // The editor is reset first. A column without a value list gets a plain text box with no
    // button; one with a list gets the list callbacks, the button, and its key values when they
    // are set.
    if (dataCol < 0 || dataCol >= columns_->Count())
        return;
    const TColumnX* column = columns_->GetColumn(dataCol);
    const TSTColumnFilterX* filter = column->STFilter();
    TInplaceFilterEditX& editor = *filterEditor_;
    editor.SetEntries({});
    editor.ApplyValue(db::NullVariant());
    if (!FilterHasDropDown(column)) {
        editor.OnDropDown = nullptr;
        editor.EditButton().SetVisible(false);
        editor.SetText(filter->ExpressionText());
        return;
    }
    editor.OnCloseUpQuery = [this](QObject*, bool& accept) {
        FilterEditorClosingUp(filterEditor_->PopupList()->currentRow(), accept);
    };
    editor.OnCloseUp = [this](QObject*, bool accept) { FilterEditorClosedUp(accept); };
    editor.OnDropDown = [this](QObject*) { FilterEditorDropDown(); };
    editor.OnButtonClick = nullptr;
    editor.EditButton().SetVisible(true);
    editor.DropDownBox().Sizable = true;
    if (db::VarIsNullOrEmpty(filter->KeyValues()))
        editor.SetText(filter->ExpressionText());
    else
        editor.SetKeyAndText(filter->KeyValues(), filter->ExpressionText());
    // Example: a saved width of 0 gives a 100-pixel list, saved rows of 0 give 17 rows.
    editor.DropDownBox().Width =
        filter->DropDownWidth > 0 ? filter->DropDownWidth : DefaultDropDownWidth;
    editor.DropDownBox().Rows =
        filter->DropDownRows > 0 ? filter->DropDownRows : DefaultDropDownRows;
}

void TCustomDBGridX::EditorToColumnFilter(int dataCol) {
    // A column without a field name keeps its filter as it was.
    if (!filterEditor_ || dataCol < 0 || dataCol >= columns_->Count())
        return;
    TColumnX* column = columns_->GetColumn(dataCol);
    if (!column->FieldName().isEmpty())
        column->STFilter()->ChangeExpressionText(filterEditor_->Text());
}

// ---- Applying and clearing ---------------------------------------------------

void TCustomDBGridX::ApplyFilter() {
    // The editor's text reaches the filter before it is applied. restore runs after success and
    // also after an exception, before it is rethrown: the left column comes back if it is still
    // valid, the editor reloads, sums are recomputed and the grid repaints.
    if (filterEditor_ && filterEditor_->isVisible())
        EditorToColumnFilter(filterColumn_);
    const int left = LeftCol();
    const auto restore = [this, left] {
        if (left >= FixedCols() && left < ColCount())
            SetLeftCol(left);
        PlaceFilterEditor(true);
        if (SumListActive())
            sumList_->RecalculateSums();
        InvalidateGrid();
    };
    try {
        // An OnApplyFilter handler takes the place of the grid data service.
        if (OnApplyFilter)
            OnApplyFilter(this);
        else
            DefaultApplyFilter();
    } catch (...) {
        restore();
        throw;
    }
    restore();
}

void TCustomDBGridX::DefaultApplyFilter() {
    // The grid stays locked while the service filters; the guard unlocks even when it throws.
    LockGrid();
    const auto unlock = qScopeGuard([this] { UnlockGrid(); });
    GridDataService()->ApplyFilter(this);
}

void TCustomDBGridX::ClearFilter() {
    // The editor goes first, so its text is written to the filter before every filter is cleared
    // and cannot come back afterwards.
    HideFilterEditor();
    for (int i = 0; i < columns_->Count(); ++i)
        columns_->GetColumn(i)->STFilter()->Clear();
    InvalidateGrid();
}

// ---- Keys and clicks -----------------------------------------------------------

bool TCustomDBGridX::FilterEditorKeyDown(int key, ui::TShiftState shift) {
    // While the list is open, keys are left to the list.
    if (!filterEditor_ || filterEditor_->ListVisible())
        return false;
    if (LeaveByCtrlTab(key, shift))
        return true;
    // Right to left, Left and Right swap, so the keys move the way the cells are laid out.
    if (isRightToLeft() && (key == Qt::Key_Left || key == Qt::Key_Right))
        key = key == Qt::Key_Left ? Qt::Key_Right : Qt::Key_Left;
    // FilterEditorKeyAction decides from the key, caret, selection and text length whether the key
    // edits the text or moves between cells.
    const TFilterCaret caret{filterEditor_->CaretPosition(), filterEditor_->SelStart(),
                             filterEditor_->SelLength(),
                             static_cast<int>(filterEditor_->Text().size())};
    const int count = columns_->Count();
    switch (FilterEditorKeyAction(key, shift, caret, options_ & dgTabs, dataLink_->Active())) {
    case fkaPass:
        return false;
    case fkaSwallow:
        return true;
    case fkaNext:
        MoveFilterEditor(filterColumn_, 1, false);
        return true;
    case fkaPrior:
        MoveFilterEditor(filterColumn_, -1, false);
        return true;
    case fkaFirst:
        // Start -1 with step 1 reaches the first filter cell; start count with step -1 reaches the
        // last.
        MoveFilterEditor(-1, 1, true);
        return true;
    case fkaLast:
        MoveFilterEditor(count, -1, true);
        return true;
    // The cell editor goes to the filter's column. Without Ctrl, the data set moves back by the
    // link's active record number, e.g. from row 3 of the link's buffer to row 0.
    case fkaLeave: {
        const int dataCol = filterColumn_;
        MoveToColumn(dataCol);
        if (!(shift & ui::ssCtrl))
            dataLink_->DataSet()->MoveBy(-dataLink_->ActiveRecord());
        HideFilterEditor();
        return true;
    }
    case fkaCaretToEnd:
        filterEditor_->SetCaretToEnd();
        return true;
    }
    return false;
}

// From start the columns are walked by step (wrapping round, unless the walk
// runs to an edge) to the next one with a filter cell.
void TCustomDBGridX::MoveFilterEditor(int start, int step, bool toEdge) {
    // Example with 5 columns, start 3, step 1 and no edge: 4, 0, 1, 2 are tried, then 3 is start
    // and the walk stops. With toEdge from -1: 0 to 4, then 5 is out of range and the walk ends
    // without a cell.
    const int count = columns_->Count();
    int dataCol = start;
    for (int walked = 0; walked <= count; ++walked) {
        dataCol += step;
        if (!toEdge && dataCol >= count)
            dataCol = 0;
        else if (!toEdge && dataCol < 0)
            dataCol = count - 1;
        if (dataCol < 0 || dataCol >= count || dataCol == start)
            return;
        if (HasFilterCell(dataCol)) {
            ShowFilterEditor(dataCol);
            return;
        }
    }
}

void TCustomDBGridX::FilterEditorKeyPress(QChar& key) {
    // Enter is consumed and applies the filter; other characters reach the editor.
    if (key != QChar(13))
        return;
    key = QChar();
    ApplyFilter();
}

// The press that opened the editor acts on it as a click at the same place:
// on its button the list drops down, in its text the caret goes there.
bool TCustomDBGridX::FilterRowMouseDown(ui::TMouseButton button, int x, int y) {
    // Returns true only for a press on a filter cell. The press time is zero during the replayed
    // click and set after it, and GetMouseDownInfo hands the press over once, clearing the time.
    if (!stFilter_->Visible())
        return false;
    const TGridCoord cell = MouseCoord(x, y);
    const int dataCol = cell.X - indicatorOffset_;
    if (cell.Y != titleOffset_ - 1 || cell.X < indicatorOffset_ || !HasFilterCell(dataCol))
        return false;
    ClearSelection();
    ShowFilterEditor(dataCol);
    const QPoint screen = viewport()->mapToGlobal(QPoint(x, y));
    filterPressTime_ = 0;
    if (button == ui::TMouseButton::mbLeft && FilterEditorActive())
        ClickAt(*filterEditor_, screen);
    filterPressPoint_ = screen;
    filterPressTime_ = MessageTime();
    return true;
}

bool TCustomDBGridX::CanModify(QWidget*) {
    return true;
}

void TCustomDBGridX::GetMouseDownInfo(QPoint& screenPoint, qint64& time) {
    screenPoint = filterPressPoint_;
    time = filterPressTime_;
    filterPressTime_ = 0;
}

bool TCustomDBGridX::EditorWndProc(QWidget*, QEvent*) {
    return false;
}

void TCustomDBGridX::EditorKeyDown(QWidget*, int& key, ui::TShiftState shift) {
    // A handled key becomes 0, so the editor does not act on it again.
    if (FilterEditorKeyDown(key, shift))
        key = 0;
}

// Tab moves between the filter cells by its key-down alone.
void TCustomDBGridX::EditorKeyPress(QWidget*, QChar& key) {
    if (key == QChar(9))
        key = QChar();
}

void TCustomDBGridX::EditorKeyUp(QWidget*, int&, ui::TShiftState) {}

// A cell editor and the filter editor are never open together.
void TCustomDBGridX::ShowEditor() {
    if (filterEditMode_)
        HideFilterEditor();
    TCustomGridX::ShowEditor();
}

void EnterFilterRow(TCustomDBGridX& grid) {
    // Without row selection the current column's cell opens. With it, the last filter column opens
    // if it is still in view, else the first filter cell from the left visible column rightwards;
    // with none, nothing opens.
    if (!(grid.Options() & dgRowSelect)) {
        grid.ShowFilterEditor(grid.CurrentDataColumn());
        return;
    }
    const int last = grid.FilterColumn();
    const int lastCol = grid.DataToRawColumn(last);
    // A column scrolled out of view does not get the editor.
    if (grid.HasFilterCell(last) && lastCol >= grid.LeftCol() &&
        lastCol < grid.LeftCol() + grid.VisibleColCount()) {
        grid.ShowFilterEditor(last);
        return;
    }
    for (int dataCol = grid.RawToDataColumn(grid.LeftCol()); dataCol < grid.Columns()->Count();
         ++dataCol) {
        if (grid.HasFilterCell(dataCol)) {
            grid.ShowFilterEditor(dataCol);
            return;
        }
    }
}

// ---- The list ------------------------------------------------------------------

void TCustomDBGridX::FilterEditorDropDown() {
    // The column caches its value list on first drop-down: the filter's own list, else the memory
    // table's list for the field. Entries come from the distinct values, key list and pick list,
    // sorted when auto sort marking is on and the title is a button.
    if (filterColumn_ < 0 || filterColumn_ >= columns_->Count())
        return;
    TColumnX* column = columns_->GetColumn(filterColumn_);
    if (!column->FieldValueList()) {
        std::shared_ptr<IMemTableDataFieldValueListX> list = column->STFilter()->GetValueList();
        if (!list && memTable_)
            list = memTable_->GetFieldValueList(column->FieldName());
        column->SetFieldValueList(std::move(list));
    }
    const std::shared_ptr<IMemTableDataFieldValueListX>& list = column->FieldValueList();
    const QStringList values = list ? list->DistinctValues() : QStringList();
    const bool sortEntries = (optionsX_ & dghAutoSortMarking) && column->Title()->TitleButton();
    filterEditor_->SetEntries(
        BuildFilterList(values, column->KeyList(), column->PickList(), sortEntries));
}

void TCustomDBGridX::FilterEditorClosingUp(int chosenIndex, bool& accept) {
    // The list's size is saved back to the filter on every accepted close-up. Codes below fseEmpty
    // are ordinary values and stay as chosen.
    if (!accept || filterColumn_ < 0 || filterColumn_ >= columns_->Count())
        return;
    TColumnX* column = columns_->GetColumn(filterColumn_);
    column->STFilter()->DropDownWidth = filterEditor_->DropDownWidth();
    column->STFilter()->DropDownRows = filterEditor_->DropDownRows();
    const int code = filterEditor_->EntryCode(chosenIndex);
    if (code < fseEmpty)
        return;
    // The entry's action stands in for the chosen text.
    accept = false;
    // The style decides whether an empty, not-empty or all entry filters at once or waits for
    // Enter.
    const bool applyAtOnce = style_ && style_->FilterEditCloseUpApplyFilter;
    QString text = filterEditor_->Text();
    switch (code) {
    case fseEmpty:
    case fseNotEmpty:
    case fseAll:
        FilterEntryText(code, text);
        filterEditor_->SetText(text);
        if (applyAtOnce)
            ApplyFilter();
        return;
    // Clearing empties every column's filter and the editor and then always applies.
    case fseClearFilter:
        for (int i = 0; i < columns_->Count(); ++i)
            columns_->GetColumn(i)->STFilter()->Clear();
        filterEditor_->SetText(QString());
        ApplyFilter();
        return;
    // Every other sort marker and the marked list are cleared, so only this column stays
    // sort-marked, smDownX for ascending and smUpX for descending.
    case fseOrderAscending:
    case fseOrderDescending:
        for (int i = 0; i < columns_->Count(); ++i)
            columns_->GetColumn(i)->Title()->SetSortMarker(smNoneX);
        sortMarkedColumns_->Clear();
        column->Title()->SetSortMarker(code == fseOrderAscending ? smDownX : smUpX);
        SortMarkingChanged();
        return;
    default:
        return;
    }
}

void TCustomDBGridX::FilterEditorClosedUp(bool accept) {
    // An ordinary choice applies the filter at once only when the style asks for it.
    if (accept && style_ && style_->FilterEditCloseUpApplyFilter)
        ApplyFilter();
}

// ---- Painting ------------------------------------------------------------------

void TCustomDBGridX::DrawFilterCell(const ui::TRect& rect, TColumnX* column) {
    // The cell starts in blue on the pale fixed colour; FixedCellHighlight may change font and
    // colours for a selected cell.
    ui::TCanvas& canvas = Canvas();
    QFont font = this->font();
    ui::TColor fontColor = ui::clBlue;
    ui::TColor background = PaleColor(FixedColor(), 8, palette());
    const bool selected =
        IsCellSelected(painter_->Cell().Col, painter_->Cell().Row, column->Index(), -1);
    FixedCellHighlight(font, fontColor, background, selected, faDataColumn, farFilter);
    const bool dropDown = FilterHasDropDown(column);
    const int buttonWidth =
        flat_ ? FlatButtonWidth() : style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    ui::TRect textRect = rect;
    // The text stops before the button: a 120-pixel flat cell with a 16-pixel button keeps 103
    // pixels of text, its separator at x 103 and the button from 103 to 119.
    if (dropDown)
        textRect.Right = std::max(rect.Left, rect.Right - buttonWidth - (flat_ ? 1 : 0));
    canvas.SetBrushColor(background);
    canvas.SetFont(font);
    canvas.SetFontColor(fontColor);
    const QString text =
        column->FieldName().isEmpty() ? QString() : column->STFilter()->ExpressionText();
    WriteCellText(column, canvas, textRect, true, 2, 2, text, db::taLeftJustify, tlCenter, false,
                  false, 0, 0);
    if (!dropDown)
        return;
    canvas.FillRect({textRect.Right, rect.Top, rect.Right, rect.Bottom});
    if (flat_) {
        canvas.SetPenColor(ui::clBtnShadow);
        canvas.MoveTo(textRect.Right, rect.Top);
        canvas.LineTo(textRect.Right, rect.Bottom);
    }
    const int right = rect.Right - (flat_ ? 1 : 0);
    // The button takes EditButtonHeight when that is above 0, never more than the cell's height.
    const int height =
        std::min(rect.Height(), EditButtonHeight() > 0 ? EditButtonHeight() : rect.Height());
    PaintCellButton(canvas, {right - buttonWidth, rect.Top, right, rect.Top + height}, background,
                    cpsDropDownX, 0, flat_, false, true, cbUnchecked);
}

} // namespace kx
