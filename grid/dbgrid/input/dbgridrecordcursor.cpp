#include "grid/dbgrid/input/dbgridrecordcursor.h"

#include "grid/data/memtablex.h"
#include "grid/dbgrid/base/griddatalinkx.h"
#include "grid/dbgrid/columns/columnx.h"
#include "grid/dbgrid/input/dbgridinputhost.h"
#include "grid/paint/treesigns.h"
#include "platform/db/datasets/dataset.h"
#include "platform/ui/application.h"

#include <QKeyEvent>
#include <QScopeGuard>

#include <algorithm>

namespace kx {

// ---- The data set's cursor and row access -----------------------------------

void TDBGridRecordCursor::CheckDataSet(bool gridGoing) {
    TGridDataLinkX& link = *host_.DataLink();
    db::TDataSet* dataSet = link.DataSet();
    IMemTableX* found =
        !gridGoing && link.Active() && dataSet ? dynamic_cast<IMemTableX*>(dataSet) : nullptr;
    if (found == memTable_)
        return;
    memTable_ = found;
    if (memTable_)
        link.SetBufferCount(1);
}

bool TDBGridRecordCursor::TreeViewShown() const {
    return memTable_ && memTable_->TreeViewMode();
}

int TDBGridRecordCursor::ReadableRowCount() const {
    const TGridDataLinkX& link = *host_.DataLink();
    if (!link.Active())
        return 0;
    return memTable_ ? memTable_->ViewRecordCount() : link.RecordCount();
}

int TDBGridRecordCursor::BeginReadRow(int dataRow) const {
    if (memTable_) {
        memTable_->BeginReadRecord(dataRow);
        return 0;
    }
    TGridDataLinkX& link = *host_.DataLink();
    const int saved = link.ActiveRecord();
    link.SetActiveRecord(dataRow);
    return saved;
}

void TDBGridRecordCursor::EndReadRow(int saved) const {
    if (memTable_)
        memTable_->EndReadRecord();
    else
        host_.DataLink()->SetActiveRecord(saved);
}

// The buffer rows are consecutive records and the grid's current row shows
// the current record.
int TDBGridRecordCursor::BufferRowRecNo(int bufferRow) const {
    const TGridDataLinkX& link = *host_.DataLink();
    if (!link.Active())
        return 0;
    if (memTable_)
        return bufferRow + 1;
    return link.DataSet()->RecNo() - (host_.BaseGrid().Row() - host_.TitleOffset()) + bufferRow;
}

// ---- Rows, scroll bar and fetching -----------------------------------------

void TDBGridRecordCursor::UpdateRowCount() {
    TCustomGridX& grid = host_.BaseGrid();
    const int count = host_.DataLink()->Active() ? memTable_->ViewRecordCount() : 0;
    grid.SetContraRowCount(host_.FooterRowCount());
    const int rows = std::max(count, 1) + host_.TitleOffset();
    if (grid.Row() >= rows)
        grid.FocusCell(grid.Col(), rows - 1, false, false);
    grid.SetRowCount(rows);
    LimitTopRow();
    FollowCurrentRecord(false);
    FetchRecords();
    grid.InvalidateGrid();
}

int TDBGridRecordCursor::FarthestTopRow() const {
    const TCustomGridX& grid = host_.BaseGrid();
    TGridLayoutX layout;
    grid.CalcDrawInfo(layout);
    return std::max(grid.FixedRows(),
                    grid.CalcMaxTopLeft({grid.ColCount() - 1, grid.RowCount() - 1}, layout).Y);
}

void TDBGridRecordCursor::LimitTopRow() {
    const int farthest = FarthestTopRow();
    TCustomGridX& grid = host_.BaseGrid();
    if (grid.TopRow() > farthest)
        grid.SetTopRow(farthest);
}

// From a fixed column the current cell passes through the first scrollable
// one, so the view follows.
void TDBGridRecordCursor::FollowCurrentRecord(bool byMouse) {
    if (!host_.DataLink()->Active() || host_.Loading())
        return;
    TCustomGridX& grid = host_.BaseGrid();
    const int index = memTable_->CurrentRecordIndex();
    const int row = std::max(index, 0) + host_.TitleOffset();
    if (row == grid.Row() || row >= grid.RowCount())
        return;
    host_.InvalidateRow(grid.Row());
    const int col = grid.Col();
    if (col < grid.FixedCols() && grid.FixedCols() < grid.ColCount()) {
        grid.FocusCell(grid.FixedCols(), row, true, !byMouse);
        grid.FocusCell(col, row, false, !byMouse);
    } else {
        grid.FocusCell(col, row, true, !byMouse);
    }
    host_.InvalidateRow(row);
}

void TDBGridRecordCursor::DataChanged() {
    TCustomGridX& grid = host_.BaseGrid();
    host_.StopIncSearch();
    const int oldTop = grid.TopRow();
    const int rows = std::max(memTable_->ViewRecordCount(), 1) + host_.TitleOffset();
    if (grid.Row() >= rows)
        grid.FocusCell(grid.Col(), rows - 1, false, false);
    grid.SetRowCount(rows);
    LimitTopRow();
    host_.InvalidateRow(grid.Row());
    if (host_.DataLink()->Active() && !host_.Loading()) {
        const int index = memTable_->CurrentRecordIndex();
        if (std::max(index, 0) + host_.TitleOffset() != grid.Row()) {
            if (!(host_.Options() & dgAlwaysShowEditor))
                grid.HideEditor();
            FollowCurrentRecord(moveByMouse_);
            host_.RefreshEditor();
        }
    }
    const db::TField* selected = host_.CurrentField();
    if (host_.EditorShown() && selected && selected->EditText() != host_.EditText())
        host_.RefreshEditor();
    if (grid.TopRow() != oldTop)
        InvalidateAfterScroll(oldTop);
    host_.InvalidateFooter();
    UpdateScrollBar();
}

void TDBGridRecordCursor::InvalidateAfterScroll(int oldTop) {
    const TDBGridColumnsX* columns = host_.Columns();
    for (int i = 0; i < columns->Count(); ++i) {
        if (columns->GetColumn(i)->HideDuplicates()) {
            host_.InvalidateRow(oldTop);
            host_.InvalidateRow(host_.BaseGrid().TopRow());
            return;
        }
    }
}

void TDBGridRecordCursor::UpdateScrollBar() {
    const TCustomGridX& grid = host_.BaseGrid();
    TGridLayoutX layout;
    grid.CalcDrawInfo(layout);
    const int page = layout.Vert.LastFullVisibleCell - grid.TopRow() + 1;
    host_.ApplyVertScrollBarValues(1, grid.RowCount() - grid.FixedRows(), page,
                                   grid.TopRow() - grid.FixedRows() + 1);
}

void TDBGridRecordCursor::FetchRecords() {
    if (!memTable_ || fetching_ || !host_.DataLink()->Active())
        return;
    fetching_ = true;
    const auto done = qScopeGuard([this] { fetching_ = false; });
    const TCustomGridX& grid = host_.BaseGrid();
    TGridLayoutX layout;
    grid.CalcDrawInfo(layout);
    const int cellsBottom = layout.Vert.GridExtent;
    if (layout.Vert.GridBoundary < cellsBottom)
        memTable_->FetchMore((cellsBottom - layout.Vert.GridBoundary) / grid.DefaultRowHeight() +
                             1);
    else if (layout.Vert.LastFullVisibleCell >= grid.RowCount() - 1)
        memTable_->FetchMore(1);
}

void TDBGridRecordCursor::ScrollDataRowsTo(int topRow) {
    TCustomGridX& grid = host_.BaseGrid();
    topRow = std::clamp(topRow, grid.FixedRows(), FarthestTopRow());
    if (topRow == grid.TopRow())
        return;
    const int oldTop = grid.TopRow();
    grid.SetTopRow(topRow);
    UpdateScrollBar();
    InvalidateAfterScroll(oldTop);
}

void TDBGridRecordCursor::Scroll(int code, int pos) {
    if (!host_.DataLink()->Active())
        return;
    const TCustomGridX& grid = host_.BaseGrid();
    TGridLayoutX layout;
    grid.CalcDrawInfo(layout);
    const int fullRows = std::max(1, layout.Vert.LastFullVisibleCell - grid.TopRow() + 1);
    int target = grid.TopRow();
    switch (code) {
    case ui::SB_LINEUP:
        --target;
        break;
    case ui::SB_LINEDOWN:
        ++target;
        break;
    case ui::SB_PAGEUP: {
        // Up by the rows that still fit above the present first row.
        const int highest = grid.CalcMaxTopLeft({grid.Col(), grid.TopRow()}, layout).Y;
        target -= std::max(1, grid.TopRow() - std::max(highest, grid.FixedRows()));
        break;
    }
    case ui::SB_PAGEDOWN:
        target += fullRows;
        break;
    case ui::SB_TOP:
        target = grid.FixedRows();
        break;
    case ui::SB_BOTTOM:
        target = grid.RowCount() - 1;
        break;
    case ui::SB_THUMBTRACK:
        if (!host_.VertScrollBarTracking()) {
            UpdateScrollBar();
            return;
        }
        target = grid.FixedRows() + pos - 1;
        break;
    case ui::SB_THUMBPOSITION:
        target = grid.FixedRows() + pos - 1;
        break;
    default:
        return;
    }
    ScrollDataRowsTo(target);
}

void TDBGridRecordCursor::Wheel(ui::TShiftState shift, int direction) {
    const TCustomGridX& grid = host_.BaseGrid();
    if (shift & ui::ssShift) {
        host_.DataLink()->DataSet()->MoveBy(
            (shift & ui::ssCtrl) ? direction * grid.VisibleRowCount() : direction);
        return;
    }
    if (!(shift & ui::ssCtrl)) {
        ScrollDataRowsTo(grid.TopRow() + direction);
        return;
    }
    const int page = std::max(1, grid.VisibleRowCount());
    const int below = grid.RowCount() - (grid.TopRow() + page);
    if (direction > 0 && below < page)
        memTable_->FetchMore(page - below);
    ScrollDataRowsTo(grid.TopRow() + direction * page);
}

// ---- Tree rows -------------------------------------------------------------

int TDBGridRecordCursor::TreeIndent() const {
    if (!TreeViewShown())
        return 0;
    return std::max(0, memTable_->ReadNodeLevel() * TreeLevelStep);
}

bool TDBGridRecordCursor::IsFirstVisibleColumn(const TColumnX* column) const {
    const TColumnsXList* visible = host_.VisibleColumns();
    return visible->Count() > 0 && visible->GetColumn(0) == column;
}

// Only a point within the indentation of a record's row answers true.
bool TDBGridRecordCursor::TreeNodeClick(int x, int y, bool checkOnly) {
    const TColumnsXList* visible = host_.VisibleColumns();
    if (!TreeViewShown() || !host_.DataLink()->Active() || visible->Count() == 0)
        return false;
    TCustomGridX& grid = host_.BaseGrid();
    const TGridCoord cell = grid.MouseCoord(x, y);
    const int dataRow = cell.Y - host_.TitleOffset();
    if (cell.Y < host_.TitleOffset() || dataRow >= memTable_->ViewRecordCount() ||
        cell.X != host_.DataToRawColumn(visible->GetColumn(0)->Index()))
        return false;
    const int offset = x - grid.CellRect(cell.X, cell.Y).Left;
    int level = 0;
    bool expanded = false;
    {
        const int saved = BeginReadRow(dataRow);
        const auto restore = qScopeGuard([this, saved] { EndReadRow(saved); });
        level = memTable_->ReadNodeLevel();
        expanded = memTable_->ReadNodeExpanded();
    }
    if (offset < 0 || offset >= level * TreeLevelStep)
        return false;
    if (checkOnly || offset < (level - 1) * TreeLevelStep)
        return true;
    db::TDataSet* dataSet = host_.DataLink()->DataSet();
    const QVariant position = memTable_->SavePosition();
    const int oldTop = grid.TopRow();
    moveByMouse_ = true;
    const auto byMouse = qScopeGuard([this] { moveByMouse_ = false; });
    dataSet->DisableControls();
    {
        const auto enable = qScopeGuard([dataSet] { dataSet->EnableControls(); });
        const int answer = memTable_->SetNodeExpanded(dataRow, !expanded);
        grid.LockGrid();
        const auto unlock = qScopeGuard([&grid] { grid.UnlockGrid(); });
        if (answer <= 0 || answer == dataSet->RecNo())
            memTable_->RestorePosition(position);
        else
            dataSet->SetRecNo(answer);
    }
    ScrollDataRowsTo(oldTop);
    grid.InvalidateGrid();
    UpdateScrollBar();
    return true;
}

void TDBGridRecordCursor::ExpandCurrentNode(TNodeChange change) {
    if (!TreeViewShown() || !host_.DataLink()->Active())
        return;
    const int index = host_.BaseGrid().Row() - host_.TitleOffset();
    bool expanded = change == ncExpand;
    if (change == ncToggle) {
        const int saved = BeginReadRow(index);
        const auto restore = qScopeGuard([this, saved] { EndReadRow(saved); });
        expanded = !memTable_->ReadNodeExpanded();
    }
    memTable_->SetNodeExpanded(index, expanded);
}

// The keys never reach the editor.
bool TDBGridRecordCursor::NodeKey(QKeyEvent* event) {
    const bool keypad = event->modifiers() & Qt::KeypadModifier;
    if (!keypad || !TreeViewShown() || host_.EditorShown())
        return false;
    TNodeChange change = ncToggle;
    switch (event->key()) {
    case Qt::Key_Asterisk:
        break;
    case Qt::Key_Plus:
        change = ncExpand;
        break;
    case Qt::Key_Minus:
        change = ncCollapse;
        break;
    default:
        return false;
    }
    ui::Guard([this, change] { ExpandCurrentNode(change); })();
    event->accept();
    return true;
}

} // namespace kx
