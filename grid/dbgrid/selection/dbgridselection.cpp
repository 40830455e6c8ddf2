// The grid's selection: records, a rectangle of cells, columns, or all, and
// the repaint of what changed.

#include "grid/dbgrid/selection/dbgridselection.h"

#include "grid/base/drawingshims.h"
#include "grid/base/invalidgridoperationx.h"
#include "grid/dbgrid/base/griddatalinkx.h"
#include "platform/db/datasets/datasource.h"

#include <QScopeGuard>

#include <algorithm>

namespace kx {

namespace {

// Makes each buffer row of the link active in turn, the active row restored
// afterwards also when a step fails; visit returns false to stop.
template <typename Visit> void WalkBuffer(TGridDataLinkX& link, Visit visit) {
    const int saved = link.ActiveRecord();
    const auto restore = qScopeGuard([&link, saved] { link.SetActiveRecord(saved); });
    for (int row = 0; row < link.RecordCount(); ++row) {
        // Visiting moves the data link's active record, so even const callers change link state
        // while walking; the bookmark is read after the move.
        link.SetActiveRecord(row);
        if (!visit(row, link.DataSet()->ActiveBookmark()))
            return;
    }
}

// All -1 stands for no rectangle; it is returned when nothing is selected or nothing lies in the
// buffer.
TGridRect NoGridRect() {
    return {-1, -1, -1, -1};
}

} // namespace

// ---- Records -----------------------------------------------------------

db::TDataSet* TBookmarkListX::LinkedDataSet() const {
    return state_.DataLink()->DataSet();
}

void TBookmarkListX::RefreshOwner() {
    cells_.InvalidateGrid();
}

void TBookmarkListX::SelectionChanged() {
    owner_.UpdateState();
}

// Clear runs while the old kind is still set, so it empties that kind and not the bookmark just
// marked; UpdateState then drops to gstNon if the list became empty.
void TBookmarkListX::MarkCurrentRow(bool value) {
    TBMListX::MarkCurrentRow(value);
    cells_.InvalidateRect({0, state_.Row(), state_.ColCount() - 1, state_.Row()});
    if (owner_.SelectionType() != gstRecordBookmarks && BookmarkCount() > 0) {
        owner_.Clear();
        owner_.SetSelectionTypeDirectly(gstRecordBookmarks);
    }
    owner_.UpdateState();
    owner_.SelectionChanged();
}

void TBookmarkListX::ClearAll() {
    TBMListX::ClearAll();
    owner_.SelectionChanged();
}

// Returns the full-width span from the first to the last marked buffer row, with unmarked rows in
// between included. Example: marked buffer rows 2 and 5 with TitleOffset 1 give {0, 3, ColCount-1,
// 6}.
TGridRect TBookmarkListX::SelectedRowsRect() const {
    TGridDataLinkX& link = *state_.DataLink();
    if (!link.Active())
        return NoGridRect();
    auto* self = const_cast<TBookmarkListX*>(this);
    int first = -1;
    int last = -1;
    WalkBuffer(link, [&](int row, const db::TBookmark& bookmark) {
        if (self->IndexOfBookmark(bookmark) >= 0) {
            if (first < 0)
                first = row;
            last = row;
        }
        return true;
    });
    if (first < 0)
        return NoGridRect();
    const int offset = state_.TitleOffset();
    return {0, offset + first, state_.ColCount() - 1, offset + last};
}

// ---- Columns -----------------------------------------------------------

void TDBGridXSelectionCols::AddSorted(TColumnX* column) {
    // Keeps the list ordered by column index: for indexes 1, 4, 7, adding 5 inserts it at position
    // 2; a column whose index matches one already listed goes after it.
    const int index = column->Index();
    for (int i = 0; i < Count(); ++i) {
        if (GetColumn(i)->Index() > index) {
            Insert(i, column);
            return;
        }
    }
    Add(column);
}

void TDBGridXSelectionCols::Clear() {
    // Each selected column is repainted before the list is emptied, since afterwards it is no
    // longer known which columns to redraw.
    for (const TColumnX* column : *this)
        cells_.InvalidateCol(state_.DataToRawColumn(column->Index()));
    TColumnsXList::Clear();
    Anchor = nullptr;
    owner_.SelectionChanged();
}

void TDBGridXSelectionCols::SetKindFromList() {
    owner_.SetSelectionType(Count() > 0 ? gstColumns : gstNon);
}

void TDBGridXSelectionCols::Select(TColumnX* column, bool addToSelection) {
    // Another kind is cleared first; without addToSelection the list restarts. Anchor and ShiftCol
    // both become the column, and the Shift history resets.
    if (owner_.SelectionType() != gstColumns)
        owner_.Clear();
    if (!addToSelection)
        Clear();
    if (!Contains(column))
        AddSorted(column);
    Anchor = ShiftCol = column;
    owner_.SetSelectionType(gstColumns);
    ShiftSelectedCols.Clear();
}

void TDBGridXSelectionCols::InvertSelect(TColumnX* column) {
    if (owner_.SelectionType() != gstColumns)
        owner_.Clear();
    if (Contains(column))
        Remove(column);
    else
        AddSorted(column);
    Anchor = ShiftCol = column;
    // The kind follows the list, so removing the last column falls back to gstNon.
    SetKindFromList();
    ShiftSelectedCols.Clear();
}

// One index of a Shift walk: select mode spreads the anchor's state over the
// column, restore mode takes back what this Shift range changed before.
void TDBGridXSelectionCols::WalkStep(int index, int anchorIndex, bool selectMode,
                                     bool anchorSelected) {
    TColumnX* column = state_.Columns()->GetColumn(index);
    const bool selected = Contains(column);
    const bool repaint = [&] {
        if (selectMode && anchorSelected) {
            if (selected || !column->Visible())
                return false;
            AddSorted(column);
            ShiftSelectedCols.Add(column);
            return true;
        }
        if (selectMode) {
            if (!selected || index == anchorIndex)
                return false;
            Remove(column);
            ShiftSelectedCols.Add(column);
            return true;
        }
        if (anchorSelected) {
            if (!selected || index == anchorIndex)
                return false;
            if (ShiftSelectedCols.IndexOf(column) >= 0) {
                Remove(column);
                ShiftSelectedCols.Remove(column);
            }
            return true;
        }
        if (selected || !column->Visible())
            return false;
        if (ShiftSelectedCols.IndexOf(column) >= 0) {
            AddSorted(column);
            ShiftSelectedCols.Remove(column);
        }
        return true;
    }();
    // A column outside ShiftSelectedCols in restore mode is still repainted but keeps its state.
    if (repaint) {
        cells_.InvalidateCol(state_.DataToRawColumn(index));
        owner_.SelectionChanged();
    }
}

void TDBGridXSelectionCols::ExtendTo(TColumnX* column) {
    if (owner_.SelectionType() != gstColumns)
        owner_.Clear();
    if (!Anchor) {
        Select(column, true);
        return;
    }
    // Walks from the previous Shift end s toward n. Example: a=3, s=6, n=4: restore mode undoes 6
    // and 5. With n=1 instead, 6, 5 and 4 are restored, then select mode starts at the anchor and
    // covers 3, 2 and 1. Moving further away, as to n=8, selects 6 through 8. On the first
    // extension, where s equals a, the walk starts at the anchor.
    const int a = Anchor->Index();
    const int s = ShiftCol ? ShiftCol->Index() : a;
    const int n = column->Index();
    int start = s;
    int end = n;
    int step = n < s ? -1 : 1;
    bool selectMode = true;
    int switchAt = -1;
    if (n == s) {
        start = end = n;
    } else if (a < s && n < s) {
        selectMode = false;
        if (n < a)
            switchAt = a;
        else
            end = n + 1;
    } else if (s < a && n > s) {
        selectMode = false;
        if (n > a)
            switchAt = a;
        else
            end = n - 1;
    } else if (s == a) {
        start = a;
    }
    const bool anchorSelected = Contains(Anchor);
    for (int i = start;; i += step) {
        if (i == switchAt)
            selectMode = !selectMode;
        WalkStep(i, a, selectMode, anchorSelected);
        if (i == end)
            break;
    }
    ShiftCol = column;
    SetKindFromList();
}

void TDBGridXSelectionCols::Refresh() {
    const TDBGridColumnsX& columns = *state_.Columns();
    // Walks backward so that Delete does not shift entries not yet checked; columns no longer in
    // the grid are dropped.
    for (int i = Count() - 1; i >= 0; --i) {
        bool present = false;
        for (int c = 0; c < columns.Count() && !present; ++c)
            present = columns.GetColumn(c) == GetColumn(i);
        if (!present)
            Delete(i);
    }
    std::vector<TColumnX*> sorted(begin(), end());
    // Restores index order after columns move; stable_sort keeps the order of equal indexes.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const TColumnX* a, const TColumnX* b) { return a->Index() < b->Index(); });
    for (int i = 0; i < Count(); ++i)
        SetColumn(i, sorted[static_cast<std::size_t>(i)]);
}

TGridRect TDBGridXSelectionCols::CoveredGridRect() const {
    if (Count() == 0)
        return NoGridRect();
    int smallest = GetColumn(0)->Index();
    int largest = smallest;
    for (const TColumnX* column : *this) {
        smallest = std::min(smallest, column->Index());
        largest = std::max(largest, column->Index());
    }
    // The rectangle runs from the lowest to the highest selected index, with unselected columns
    // between included, over rows 0 to RowCount.
    return {state_.DataToRawColumn(smallest), 0, state_.DataToRawColumn(largest),
            state_.RowCount()};
}

// ---- Rectangle ---------------------------------------------------------

bool TDBGridXSelectionRect::DataReady() const {
    const TGridDataLinkX& link = *state_.DataLink();
    return link.DataSet() && link.Active();
}

void TDBGridXSelectionRect::CheckDataReady(const char* message) const {
    if (!DataReady())
        InvalidGridOperation(message);
}

int TDBGridXSelectionRect::Compare(const db::TBookmark& a, const db::TBookmark& b) const {
    return CompareDataSetBookmarks(*state_.DataLink()->DataSet(), a, b);
}

db::TBookmark TDBGridXSelectionRect::GetTopRow() const {
    CheckDataReady("Error in TDBGridXSelectionRect.GetBottomRow");
    // Top is the earlier of the two corners in the dataset's bookmark order; on a tie the anchor
    // is returned.
    return Compare(Anchor.Row, ShiftCell.Row) <= 0 ? Anchor.Row : ShiftCell.Row;
}

db::TBookmark TDBGridXSelectionRect::GetBottomRow() const {
    CheckDataReady("Error in TDBGridXSelectionRect.GetBottomRow");
    return Compare(Anchor.Row, ShiftCell.Row) < 0 ? ShiftCell.Row : Anchor.Row;
}

int TDBGridXSelectionRect::GetLeftCol() const {
    CheckDataReady("Error in TDBGridXSelectionRect.GetBottomRow");
    return std::min(Anchor.Col, ShiftCell.Col);
}

int TDBGridXSelectionRect::GetRightCol() const {
    CheckDataReady("Error in TDBGridXSelectionRect.GetBottomRow");
    return std::max(Anchor.Col, ShiftCell.Col);
}

bool TDBGridXSelectionRect::CellSelected(int dataCol, const db::TBookmark& bookmark) const {
    CheckDataReady("Error in function TDBGridXSelectionRect.CellSelected");
    // A cell is selected when its bookmark lies between top and bottom inclusive and its column
    // lies between left and right.
    return Compare(GetTopRow(), bookmark) <= 0 && Compare(GetBottomRow(), bookmark) >= 0 &&
           GetLeftCol() <= dataCol && dataCol <= GetRightCol();
}

void TDBGridXSelectionRect::Select(int dataCol, const db::TBookmark& bookmark, bool extend) {
    if (owner_.SelectionType() != gstRectangle)
        owner_.Clear();
    const TDBCell oldAnchor = Anchor;
    const TDBCell oldShift = ShiftCell;
    // Extending keeps an existing anchor; otherwise both corners move to the cell.
    if (!Anchor.IsSet() || !extend)
        Anchor = {dataCol, bookmark};
    ShiftCell = {dataCol, bookmark};
    // A one-cell rectangle is not a selection: the kind drops to gstNon, but Anchor stays set, so
    // a later extend still starts from it.
    if (Anchor.Col == ShiftCell.Col && Compare(Anchor.Row, ShiftCell.Row) == 0) {
        if (owner_.SelectionType() == gstRectangle)
            owner_.SetSelectionType(gstNon);
    } else {
        owner_.SetSelectionType(gstRectangle);
    }
    // Repainting needs a window; without a previous anchor only the new area is redrawn.
    if (state_.HandleAllocated()) {
        const ui::TRect after =
            CornersScreenRect(Anchor.Col, Anchor.Row, ShiftCell.Col, ShiftCell.Row);
        if (oldAnchor.IsSet()) {
            const ui::TRect before =
                CornersScreenRect(oldAnchor.Col, oldAnchor.Row, oldShift.Col, oldShift.Row);
            RepaintChange(before, after);
        } else {
            cells_.InvalidateWindowRect(after);
        }
    }
    owner_.SelectionChanged();
}

// Both rectangles, which covers every cell whose state changed; drawing the
// common part again costs less than working out the strips around it.
void TDBGridXSelectionRect::RepaintChange(const ui::TRect& before, const ui::TRect& after) {
    cells_.InvalidateWindowRect(before);
    cells_.InvalidateWindowRect(after);
}

void TDBGridXSelectionRect::Clear() {
    Anchor = {};
    ShiftCell = {};
    cells_.InvalidateGrid();
    owner_.SelectionChanged();
}

ui::TRect TDBGridXSelectionRect::CornersScreenRect(int col1, const db::TBookmark& bookmark1,
                                                   int col2, const db::TBookmark& bookmark2) const {
    const int left = std::min(col1, col2);
    const int right = std::max(col1, col2);
    const bool inOrder = Compare(bookmark1, bookmark2) <= 0;
    const db::TBookmark& upper = inOrder ? bookmark1 : bookmark2;
    const db::TBookmark& lower = inOrder ? bookmark2 : bookmark1;
    TGridDataLinkX& link = *state_.DataLink();
    int topRow = -1;
    int bottomRow = -1;
    db::TBookmark firstBuffered;
    db::TBookmark lastBuffered;
    WalkBuffer(link, [&](int row, const db::TBookmark& bookmark) {
        if (row == 0)
            firstBuffered = bookmark;
        lastBuffered = bookmark;
        if (Compare(bookmark, upper) == 0)
            topRow = row;
        if (Compare(bookmark, lower) == 0)
            bottomRow = row;
        return true;
    });
    // Corners outside the buffer are clipped: an upper corner above the first buffered record
    // becomes row 0, one found nowhere becomes RecordCount, and a lower corner past the last or
    // not found becomes the visible data row count. An empty buffer gives the whole visible data
    // area.
    if (firstBuffered.isEmpty() || Compare(upper, firstBuffered) < 0)
        topRow = 0;
    else if (topRow < 0)
        topRow = link.RecordCount();
    if (lastBuffered.isEmpty() || Compare(lower, lastBuffered) > 0 || bottomRow < 0)
        bottomRow = state_.VisibleDataRowCount();
    const int offset = state_.TitleOffset();
    return state_.BoxRect(state_.DataToRawColumn(left), topRow + offset,
                          state_.DataToRawColumn(right), bottomRow + offset);
}

TGridRect TDBGridXSelectionRect::CoveredGridRect() const {
    TGridDataLinkX& link = *state_.DataLink();
    if (!link.Active() || !Anchor.IsSet())
        return NoGridRect();
    const int left = state_.DataToRawColumn(GetLeftCol());
    const int right = state_.DataToRawColumn(GetRightCol());
    const db::TBookmark top = GetTopRow();
    const db::TBookmark bottom = GetBottomRow();
    int topRow = -1;
    int bottomRow = -1;
    // Takes the first buffered row at or after top and the last at or before bottom; a rectangle
    // wholly above or below the buffer leaves one of them at -1 and yields no rectangle.
    WalkBuffer(link, [&](int row, const db::TBookmark& bookmark) {
        if (topRow < 0 && Compare(bookmark, top) >= 0)
            topRow = row;
        if (Compare(bookmark, bottom) <= 0)
            bottomRow = row;
        return true;
    });
    if (topRow < 0 || bottomRow < 0)
        return NoGridRect();
    const int offset = state_.TitleOffset();
    return {left, topRow + offset, right, bottomRow + offset};
}

// ---- The selection -----------------------------------------------------

TDBGridXSelection::TDBGridXSelection(const TDBGridState& state, TDBGridCells& cells)
    : state_(state), cells_(cells), rows_(*this, state, cells), columns_(*this, state, cells),
      rect_(*this, state, cells) {}

void TDBGridXSelection::Clear() {
    // The kind resets to gstNon even when clearing throws, and the exception is passed on; Cleared
    // is emitted only on success.
    try {
        ClearKind();
    } catch (...) {
        selectionType_ = gstNon;
        throw;
    }
    selectionType_ = gstNon;
    emit Cleared();
}

void TDBGridXSelection::Drop() {
    const TDBGridOptions options = state_.Options();
    if (!(options & dgMultiSelect))
        return;
    const bool clearing = state_.OptionsX() & dghClearSelection;
    // Computed before rows_.Clear empties the bookmarks, so it still sees them.
    const bool hadSelection = selectionType_ != gstNon || rows_.BookmarkCount() > 0;
    if (clearing)
        rows_.Clear();
    StopExtending();
    // Without dghClearSelection, only the extension stops and the selection stays.
    if (clearing && hadSelection) {
        Clear();
        cells_.InvalidateGrid();
        emit KindChanged();
    }
}

void TDBGridXSelection::SetAllowedKinds(TDBGridSelectionTypes kinds) {
    if (kinds == allowedKinds_)
        return;
    allowedKinds_ = kinds;
    // A current kind that is no longer allowed is cleared.
    if (selectionType_ != gstNon && !(kinds & SelectionTypeBit(selectionType_)))
        Clear();
}

bool TDBGridXSelection::KindAllowed(TDBGridSelectionType kind) const {
    if (kind == gstNon)
        return true;
    const TDBGridOptions options = state_.Options();
    if (!(options & dgMultiSelect) || !(allowedKinds_ & SelectionTypeBit(kind)))
        return false;
    // With dgRowSelect, only record bookmarks and select-all are allowed.
    return kind == gstRecordBookmarks || kind == gstAll || !(options & dgRowSelect);
}

void TDBGridXSelection::ClearKind() {
    switch (selectionType_) {
    case gstRecordBookmarks:
        GetRows().Clear();
        break;
    case gstRectangle:
        rect_.Clear();
        break;
    case gstColumns:
        columns_.Clear();
        break;
    case gstAll:
        // Select-all has no stored state, so clearing it only repaints.
        cells_.InvalidateGrid();
        break;
    case gstNon:
        break;
    }
}

void TDBGridXSelection::SelectAll() {
    if (selectionType_ == gstAll)
        return;
    if (selectionType_ != gstNon)
        Clear();
    // The type is assigned directly, so no KindChanged is emitted here.
    selectionType_ = gstAll;
    cells_.InvalidateGrid();
}

void TDBGridXSelection::SetSelectionType(TDBGridSelectionType kind) {
    if (kind == selectionType_)
        return;
    selectionType_ = kind;
    emit KindChanged();
}

void TDBGridXSelection::UpdateState() {
    // A bookmark or column selection that became empty falls back to gstNon with a repaint but
    // emits no signal.
    if ((selectionType_ == gstRecordBookmarks && GetRows().BookmarkCount() == 0) ||
        (selectionType_ == gstColumns && columns_.Count() == 0)) {
        selectionType_ = gstNon;
        cells_.InvalidateGrid();
    }
}

void TDBGridXSelection::SetLinkActive(bool active) {
    GetRows().SetLinkActive(active);
    // Any change in link activity empties the whole selection.
    Clear();
}

bool TDBGridXSelection::CellSelected(int dataCol, const db::TBookmark& bookmark) const {
    switch (selectionType_) {
    case gstRecordBookmarks:
        // Bookmark selection ignores the column; the rectangle and column kinds reject negative
        // data columns.
        return GetRows().IndexOfBookmark(bookmark) >= 0;
    case gstRectangle:
        return dataCol >= 0 && rect_.CellSelected(dataCol, bookmark);
    case gstColumns:
        return dataCol >= 0 && dataCol < state_.Columns()->Count() &&
               columns_.Contains(state_.Columns()->GetColumn(dataCol));
    case gstAll:
        return true;
    case gstNon:
        break;
    }
    return false;
}

TGridRect TDBGridXSelection::CoveredGridRect() const {
    switch (selectionType_) {
    case gstRecordBookmarks:
        return GetRows().SelectedRowsRect();
    case gstRectangle:
        return rect_.CoveredGridRect();
    case gstColumns:
        return columns_.CoveredGridRect();
    default:
        return NoGridRect();
    }
}

void TDBGridXSelection::SelectionChanged() {
    emit Changed();
}

// ---- Extending the records by moving ------------------------------------

void TDBGridXSelection::AnchorExtension() {
    anchor_ = state_.DataLink()->DataSet()->Bookmark();
    extending_ = true;
}

void TDBGridXSelection::MarkStep(bool awayFromAnchor) {
    // Toggling flips the current record's mark; otherwise the mark is set to awayFromAnchor.
    if (toggling_)
        rows_.MarkCurrentRow(!rows_.IsCurrentRowMarked());
    else
        rows_.MarkCurrentRow(awayFromAnchor);
}

int TDBGridXSelection::SideOfAnchor() const {
    const db::TDataSet& dataSet = *state_.DataLink()->DataSet();
    const int order = dataSet.CompareBookmarks(dataSet.Bookmark(), anchor_);
    // The result is -1 before the anchor, 0 on it, and 1 after it.
    return (order > 0) - (order < 0);
}

// The first step marks the record it leaves, which becomes the anchor; a
// step back towards the anchor unmarks the record it leaves.
void TDBGridXSelection::BeforeExtensionStep(int direction) {
    // Example: anchor on record 5, moving down to 6 (direction 1): this first step anchors and
    // marks 5, and AfterExtensionStep marks 6. Moving back up (direction -1) from 6: 6 is on side
    // 1, which equals -direction, so 6 is unmarked; at 5 the side is 0 and nothing more is marked.
    if (!extending_) {
        anchor_ = state_.DataLink()->DataSet()->Bookmark();
        MarkStep(true);
        extending_ = true;
    } else if (SideOfAnchor() == -direction) {
        MarkStep(false);
    }
}

void TDBGridXSelection::AfterExtensionStep(int direction) {
    // Marks the record just reached when it lies on the side the move went toward.
    if (SideOfAnchor() == direction)
        MarkStep(true);
}

} // namespace kx
