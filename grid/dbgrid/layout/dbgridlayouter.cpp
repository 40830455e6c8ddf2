/*
 * Lays out the data-aware grid. A run rebuilds the columns from the data link's field map, derives
 * the column, fixed, frozen and contra counts, and sets row heights and the scroll bar policy. It
 * fits widths to the client when auto-fit is on, then lays out the titles and updates row count,
 * current row and painting. Changes arrive through LayoutChanged, which takes the layout lock and
 * releases it; the constructor wires the lock to call Run. A resize that comes while an update is
 * held is remembered in sizeChangedWhileLocked_ and replayed when EndLayout or EndLayoutUpdate
 * lets the lock go.
 */
#include "grid/dbgrid/layout/dbgridlayouter.h"

#include "grid/base/customgridx.h"
#include "grid/dbgrid/bands/dbgridfooter.h"
#include "grid/dbgrid/bands/dbgridtitle.h"
#include "grid/dbgrid/base/griddatalinkx.h"
#include "grid/dbgrid/columns/columntitlex.h"
#include "grid/dbgrid/layout/dbgridlayoutmath.h"
#include "grid/paint/cellbuttons.h"
#include "platform/db/datasets/dataset.h"
#include "platform/sys/finally.h"

#include <QApplication>
#include <QFontMetrics>
#include <QScopeGuard>
#include <QScrollBar>
#include <QStyle>

#include <algorithm>

namespace kx {

TDBGridLayouter::TDBGridLayouter(const TDBGridState& state, TDBGridLayoutValues& values,
                                 TDBGridCells& cells, QWidget& widget, TDBGridLayouterHost& host,
                                 TDBGridTitle& title, TDBGridFooter& footer)
    : state_(state), values_(values), cells_(cells), host_(host), title_(title), footer_(footer),
      horzScrollBar_(std::make_unique<TDBGridXScrollBar>(state, widget, host, *this,
                                                         TDBGridXScrollBar::sbHorizontal)),
      vertScrollBar_(std::make_unique<TVertDBGridXScrollBar>(state, widget, host, *this)) {
    // The lock calls back here to run the layout and to batch column updates. Its deferred-layout
    // event goes to the widget.
    lock_.RunLayout = [this] { Run(); };
    lock_.BeginColumnsUpdate = [this] { state_.Columns()->BeginUpdate(); };
    lock_.EndColumnsUpdate = [this] { state_.Columns()->EndUpdate(); };
    lock_.SetReceiver(&widget);
}

TDBGridLayouter::~TDBGridLayouter() = default;

void TDBGridLayouter::GridDestroying() {
    // The bars are told first; cancelling the deferred layout afterwards leaves a queued event
    // nothing to run.
    horzScrollBar_->GridDestroying();
    vertScrollBar_->GridDestroying();
    lock_.CancelDeferredLayout();
}

// ---- Counters and size changes -----------------------------------------

void TDBGridLayouter::EndLayout() {
    // Released before the pending resize is checked, since RunPendingSizeChange acts only once no
    // update is held.
    lock_.EndLayout();
    RunPendingSizeChange();
}

void TDBGridLayouter::EndLayoutUpdate() {
    lock_.EndLayoutUpdate();
    RunPendingSizeChange();
}

void TDBGridLayouter::LayoutChanged() {
    // When the lock is acquired, ending it right away lets the lock run the layout. When it is
    // not, the holder of the current update ends it later.
    if (AcquireLayoutLock())
        EndLayoutUpdate();
}

void TDBGridLayouter::SetFilterRowVisible(bool value) {
    filterRowVisible_ = value;
    LayoutChanged();
}

void TDBGridLayouter::Resized() {
    // Running SizeChanged now would lay out in the middle of a held update, so it is only flagged.
    if (lock_.UpdateHeld())
        sizeChangedWhileLocked_ = true;
    else
        SizeChanged();
}

void TDBGridLayouter::SizeChanged() {
    sizeChangedWhileLocked_ = false;
    // Fitted widths depend on the client width, so they need a full layout and an editor refresh.
    // Otherwise only rows and scroll bar follow.
    if (state_.AutoFitColWidths()) {
        LayoutChanged();
        cells_.RefreshEditor();
    } else {
        host_.UpdateRowCount();
        host_.UpdateScrollBar();
    }
}

void TDBGridLayouter::RunPendingSizeChange() {
    if (sizeChangedWhileLocked_ && !lock_.UpdateHeld())
        SizeChanged();
}

// ---- The run -----------------------------------------------------------

void TDBGridLayouter::LayoutChangedByLink() {
    // Saved and put back by the guard, so a nested call or an exception leaves the earlier flag in
    // place.
    const bool saved = values_.LayoutFromLink;
    values_.LayoutFromLink = true;
    const auto restore = qScopeGuard([this, saved] { values_.LayoutFromLink = saved; });
    LayoutChanged();
}

void TDBGridLayouter::Run() {
    // This run covers whatever a queued deferred layout would have done.
    lock_.CancelDeferredLayout();
    cells_.LockGrid();
    const int keptLeftCol = state_.LeftCol();
    // Runs on exit, even by exception. In row-select mode the old left column comes back, raised
    // to at least FixedCols, but only if it still exists. Example: kept 5 with ColCount 4 is
    // dropped.
    const auto unlock = qScopeGuard([this, keptLeftCol] {
        if ((state_.Options() & dgRowSelect) && keptLeftCol < state_.ColCount())
            cells_.SetLeftCol(std::max(keptLeftCol, state_.FixedCols()));
        cells_.UnlockGrid();
    });
    // Built columns are pruned before the field map is rebuilt and matched against the columns.
    DropBuiltColumnsBeforeCustomized();
    values_.IndicatorOffset = (state_.Options() & dgIndicator) ? 1 : 0;
    TGridDataLinkX& dataLink = *state_.DataLink();
    dataLink.ClearFieldMap();
    // An inactive link keeps the map empty, so columns are built without fields.
    if (dataLink.Active())
        host_.BuildFieldMap();
    BuildColumnsFromFields();
    emit ColumnsBuilt();
    UpdateVisibleColumnsAndCounts();
    // Example: titles and a visible filter row give an offset of 2.
    values_.TitleOffset = ((state_.Options() & dgTitles) ? 1 : 0) + (filterRowVisible_ ? 1 : 0);
    LayoutRowHeights();
    ApplyHorzScrollBarWish();
    host_.UpdateColumnTabStops();
    if (state_.AutoFitColWidths())
        AutoFitWidths();
    title_.Layout();
    host_.UpdateColumnTabStops();
    host_.UpdateRowCount();
    host_.UpdateCurrentRow();
    cells_.InvalidateGrid();
    emit LaidOut();
}

void TDBGridLayouter::DropBuiltColumnsBeforeCustomized() {
    TDBGridColumnsX& columns = *state_.Columns();
    bool builtSeen = false;
    for (int i = 0; i < columns.Count(); ++i) {
        // Example: [built, custom] deletes the built column, while [custom, built] leaves both.
        // Deletion runs backwards, so indices still to visit stay valid.
        if (!columns.GetColumn(i)->Customized()) {
            builtSeen = true;
        } else if (builtSeen) {
            for (int j = columns.Count() - 1; j >= 0; --j) {
                if (!columns.GetColumn(j)->Customized())
                    columns.Delete(j);
            }
            return;
        }
    }
}

void TDBGridLayouter::BuildColumnsFromFields() {
    TDBGridColumnsX& columns = *state_.Columns();
    const TGridDataLinkX& dataLink = *state_.DataLink();
    // While the collection reports a nonzero GetState, columns are only unbound from their fields
    // and nothing is rebuilt.
    if (columns.GetState()) {
        for (int i = 0; i < columns.Count(); ++i)
            columns.GetColumn(i)->SetField(nullptr);
        return;
    }
    const db::TDataSet* dataSet = dataLink.DataSet();
    // With an active link or persistent fields, only columns whose field is in the map survive;
    // otherwise every column goes.
    if (dataLink.Active() || (dataSet && !dataSet->DefaultFields())) {
        for (int i = columns.Count() - 1; i >= 0; --i) {
            const db::TField* field = columns.GetColumn(i)->Field();
            bool mapped = false;
            for (int p = 0; p < dataLink.MapCount() && !mapped; ++p)
                mapped = field && dataLink.MappedField(p) == field;
            if (!mapped)
                columns.Delete(i);
        }
    } else {
        columns.Clear();
    }
    // An empty map with no columns still gives one position, so the grid keeps one fieldless
    // default column. An empty map with columns gives none.
    const int positions = std::max(dataLink.MapCount(), columns.Count() == 0 ? 1 : 0);
    for (int p = 0; p < positions; ++p) {
        db::TField* field = dataLink.MappedField(p);
        int found = -1;
        // The search starts at p because positions before it are already filled.
        for (int i = p; i < columns.Count() && found < 0; ++i) {
            if (field && columns.GetColumn(i)->Field() == field)
                found = i;
        }
        if (found < 0) {
            TColumnX* column = columns.AddDefaultColumn();
            if (field)
                column->SetField(field);
            found = columns.Count() - 1;
        }
        // Columns end in map order; columns left unmatched drift past the mapped positions.
        columns.Move(found, p);
    }
}

void TDBGridLayouter::UpdateVisibleColumnsAndCounts() {
    TDBGridColumnsX& columns = *state_.Columns();
    TColumnsXList& visibleColumns = *state_.VisibleColumns();
    visibleColumns.Clear();
    std::vector<bool> visible;
    for (int i = 0; i < columns.Count(); ++i) {
        TColumnX* column = columns.GetColumn(i);
        visible.push_back(column->Visible());
        if (column->Visible())
            visibleColumns.Add(column);
    }
    hiddenFrozenCount_ = HiddenFrozenCount(visible, frozenCols_);
    const bool bound = state_.DataLink()->Active() || columns.GetState();
    const int count = columns.Count();
    if (bound) {
        // Contra columns never take frozen or indicator room. Example: 6 columns, 2 frozen,
        // indicator 1, ContraColCount 5 gives min(5, 3) = 3.
        const int contra = std::max(
            0, std::min(state_.ContraColCount(), count - frozenCols_ - state_.IndicatorOffset()));
        cells_.SetContraColCount(contra);
        // Example, continued: 6 + 1 − 3 = 4 grid columns.
        cells_.SetColCount(count + state_.IndicatorOffset() - contra);
    } else {
        cells_.SetColCount(count + state_.IndicatorOffset());
        cells_.SetContraColCount(0);
    }
    const int fixed = bound ? state_.IndicatorOffset() + frozenCols_ + hiddenFrozenCount_
                            : state_.IndicatorOffset() + hiddenFrozenCount_;
    // The base grid needs one scrollable column; extra frozen columns wait
    // until there are columns to freeze.
    cells_.SetFixedCols(std::clamp(fixed, 0, state_.ColCount() - 1));
    cells_.SetFrozenCols(
        bound ? std::min(frozenCols_, state_.FixedCols() - state_.IndicatorOffset()) : 0);
}

void TDBGridLayouter::LayoutRowHeights() {
    const TDBGridOptions options = state_.Options();
    const QFontMetrics metrics(state_.Font());
    // The line allowance is 1 when flat, otherwise 3, plus the grid line width when row lines
    // show.
    int lines = state_.Flat() ? 1 : 3;
    if (options & dgRowLines)
        lines += state_.GridLineWidth();
    const int text = metrics.height();
    int height = text + lines;
    if (rowHeight_ > 0 || rowLines_ > 0)
        height = rowHeight_ + (metrics.height() + metrics.leading()) * rowLines_;
    if (state_.OptionsX() & dghFitRowHeightToText) {
        const TRowFit fit = FitRowHeightToText(height, lines, text);
        height = fit.RowHeight;
        // The fitted line count and the line allowance are written back into rowLines_ and
        // rowHeight_, which the next run reads at the line above.
        rowLines_ = fit.Lines;
        rowHeight_ = lines;
    }
    // Read before the default height changes and written back after it, so the title row keeps its
    // own height.
    const int titleHeight = (options & dgTitles) ? state_.RowHeight(0) : 0;
    cells_.SetDefaultRowHeight(height);
    if ((options & dgTitles) && state_.RowCount() > 0)
        cells_.SetRowHeight(0, titleHeight);
    editButtonHeight_ = FittingEditButtonHeight(height);
    // Wrapping needs a row taller than one line plus the text padding.
    wrapAllowed_ = height > metrics.height() + metrics.leading() + state_.TextPadding();
}

void TDBGridLayouter::ApplyHorzScrollBarWish() {
    const bool wanted =
        !state_.AutoFitColWidths() && horzScrollBar_->Visible() && !horzScrollBar_->ExtScrollBar();
    // The host updates the scroll bar only when ownership of the horizontal bar flips.
    if (wanted != ownHorzScrollBar_) {
        ownHorzScrollBar_ = wanted;
        host_.UpdateScrollBar();
    }
    cells_.SetScrollBars(wanted ? ui::TScrollStyle::ssHorizontal : ui::TScrollStyle::ssNone);
    // The vertical bar follows the data set, not the rows: the grid sets it.
    const bool vertOwn = vertScrollBar_->Visible() && !vertScrollBar_->ExtScrollBar();
    // The policy is off when the bar is hidden or external, always on for sbAlwaysShowX, and as
    // needed otherwise.
    cells_.SetVertScrollBarPolicy(!vertOwn ? Qt::ScrollBarAlwaysOff
                                  : vertScrollBar_->VisibleMode() == sbAlwaysShowX
                                      ? Qt::ScrollBarAlwaysOn
                                      : Qt::ScrollBarAsNeeded);
}

void TDBGridLayouter::AutoFitWidths() {
    TColumnsXList& visibleColumns = *state_.VisibleColumns();
    for (TColumnX* column : visibleColumns)
        column->WidthLimited = false;
    std::vector<TFitColumn> fit;
    for (const TColumnX* column : visibleColumns)
        fit.push_back({column->AutoFitColWidth(), column->BaseWidth, column->Width(),
                       column->MinWidth(), column->MaxWidth()});
    // The scroll bar is updated before ClientWidth is read for the fit.
    host_.UpdateScrollBar();
    TFitSpace space;
    space.ClientWidth = state_.ClientWidth();
    space.MinAutoFitWidth = minAutoFitWidth_;
    space.IndicatorWidth = (state_.Options() & dgIndicator) ? IndicatorWidth : 0;
    space.ColLines = (state_.Options() & dgColLines) != 0;
    FitColumnWidths(fit, space);
    state_.Columns()->BeginUpdate();
    // fit was built from the same list, so index i matches the visible column.
    for (int i = 0; i < visibleColumns.Count(); ++i) {
        TColumnX* column = visibleColumns.GetColumn(i);
        if (column->AutoFitColWidth()) {
            // Saved and put back, so the fitted width does not replace the column's base width.
            const int base = column->BaseWidth;
            column->SetWidth(fit[static_cast<std::size_t>(i)].Width);
            column->BaseWidth = base;
        }
    }
    state_.Columns()->EndUpdate();
}

// ---- Options, cells, scale and sizes -------------------------------------

void TDBGridLayouter::ApplyOptionsToBase() {
    const TDBGridOptions options = state_.Options();
    TGridOptionsX base = 0;
    // Row sizing is the layouter's own switch; every other flag maps from the grid options.
    if (rowSizingAllowed_)
        base |= goRowSizing;
    if (options & dgColLines)
        base |= goFixedVertLine | goVertLine;
    if (options & dgRowLines)
        base |= goFixedHorzLine | goHorzLine;
    if (options & dgColumnResize)
        base |= goColSizing | goColMoving;
    if (options & dgTabs)
        base |= goTabs;
    if (options & dgRowSelect)
        base |= goRowSelect;
    if (options & dgEditing)
        base |= goEditing;
    if (options & dgAlwaysShowEditor)
        base |= goAlwaysShowEditor;
    cells_.SetBaseOptions(base);
}

TCellAreaKind TDBGridLayouter::CellType(int col, int row, int& dataCol, int& dataRow) const {
    const int rowCount = state_.RowCount();
    TCellTypeAxes axes;
    axes.IndicatorOffset = state_.IndicatorOffset();
    axes.Titles = (state_.Options() & dgTitles) != 0;
    axes.FilterRow = filterRowVisible_;
    axes.TitleOffset = state_.TitleOffset();
    axes.RowCount = rowCount;
    const TCellType type = kx::GetCellType(col, row, axes);
    dataCol = type.DataCol;
    dataRow = type.DataRow;
    if (!(type.Kind & ctDataColumn))
        return row >= rowCount ? cakFooter : cakIndicator;
    if (type.Kind & ctFooterRow)
        return cakFooter;
    if (type.Kind & ctFilterRow)
        return cakFilter;
    if (type.Kind & ctDataRow)
        return cakData;
    return cakTitle;
}

void TDBGridLayouter::ChangeScale(int multiplier, int divider) {
    // Equal factors leave fonts and widths untouched.
    if (multiplier == divider)
        return;
    const auto scaled = [&](QFont font) {
        // Pixel fonts scale by MulDiv and point fonts in floating point. Example: 12 px by 3/2
        // gives 18 px.
        if (font.pixelSize() > 0)
            font.setPixelSize(MulDiv(font.pixelSize(), multiplier, divider));
        else
            font.setPointSizeF(font.pointSizeF() * multiplier / divider);
        return font;
    };
    // The fonts follow without a layout of their own.
    values_.TitleFont = scaled(values_.TitleFont);
    values_.FooterFont = scaled(values_.FooterFont);
    TDBGridColumnsX& columns = *state_.Columns();
    columns.BeginUpdate();
    // Ending the update lays the grid out again, which can fail.
    sys::RunThenFinish(
        [&] {
            std::vector<int> widths;
            for (int i = 0; i < columns.Count(); ++i)
                widths.push_back(columns.GetColumn(i)->Width());
            // Widths are scaled as one list, so ScaledWidths sees every column together.
            const std::vector<int> newWidths = ScaledWidths(widths, multiplier, divider);
            for (int i = 0; i < columns.Count(); ++i) {
                TColumnX* column = columns.GetColumn(i);
                // Fonts not assigned on the column are left as they are.
                if (column->IsAssigned(cvFont))
                    column->SetFont(scaled(column->Font()));
                if (column->IsAssigned(cvTitleFont))
                    column->Title()->SetFont(scaled(column->Title()->Font()));
                column->SetWidth(newWidths[static_cast<std::size_t>(i)]);
            }
        },
        [&columns] { columns.EndUpdate(); });
}

void TDBGridLayouter::SpreadWidthChange(TColumnX* column, int oldWidth, int newWidth) {
    const TColumnsXList& visibleColumns = *state_.VisibleColumns();
    // Under auto-fit only the base width is rescaled; the next fit derives the shown width from
    // it.
    if (column->AutoFitColWidth())
        column->BaseWidth = RescaledBaseWidth(column->BaseWidth, newWidth, oldWidth);
    else
        column->SetWidth(newWidth);
    const int start = visibleColumns.IndexOf(column) + 1;
    int sum = 0;
    for (int i = start; i < visibleColumns.Count(); ++i) {
        if (visibleColumns.GetColumn(i)->AutoFitColWidth())
            sum += visibleColumns.GetColumn(i)->Width();
    }
    // With no auto-fit columns to the right, nothing else changes.
    if (sum <= 0)
        return;
    for (int i = start; i < visibleColumns.Count(); ++i) {
        TColumnX* right = visibleColumns.GetColumn(i);
        if (right->AutoFitColWidth())
            right->BaseWidth =
                std::max(1, MulDiv(right->BaseWidth, sum + oldWidth - newWidth, sum));
    }
}

void TDBGridLayouter::RowSized(int height) {
    // The dragged height becomes explicit and the line count is cleared, so 435 uses the height
    // alone.
    rowLines_ = 0;
    rowHeight_ = height;
    LayoutChanged();
    host_.UpdateScrollBar();
}

void TDBGridLayouter::MeasureEditButton() {
    // Flat grids use the flat button width; others use the style's scroll bar extent.
    editButtonWidth_ = state_.Flat()
                           ? FlatButtonWidth()
                           : QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    editButtonHeight_ = FittingEditButtonHeight(state_.DefaultRowHeight());
}

// A button half again as high as wide fits a row that high; a lower row
// gives the button its own height.
int TDBGridLayouter::FittingEditButtonHeight(int rowHeight) const {
    // Example: a width of 16 gives 24; a row of 30 takes EditButtonHeightFor, while a row of 20
    // makes the button 20 high.
    return qRound(editButtonWidth_ * 3 / 2.0) < rowHeight
               ? EditButtonHeightFor(editButtonWidth_, state_.Flat())
               : rowHeight;
}

// ---- Scroll bars -------------------------------------------------------

void TDBGridLayouter::ApplyVertScrollBarValues(int min, int max, int page, int pos) {
    const TScrollBarVisibleModeX mode = vertScrollBar_->VisibleMode();
    // Identical values with an unchanged mode skip all bar updates.
    if (vertScrollSeen_ && min == vertScrollMin_ && max == vertScrollMax_ &&
        page == vertScrollPage_ && pos == vertScrollPos_ && mode == vertVisibleModeSeen_)
        return;
    vertScrollSeen_ = true;
    vertScrollMin_ = min;
    vertScrollMax_ = max;
    vertScrollPage_ = page;
    vertScrollPos_ = pos;
    vertVisibleModeSeen_ = mode;
    const bool empty = min >= max || max - min <= page;
    // Windows counts the page inside the range, Qt after its maximum.
    const int qtMax = std::max(min, max - std::max(page, 1) + 1);
    // An external bar takes the values directly and the grid's own bar is left alone.
    if (QScrollBar* external = vertScrollBar_->ExtScrollBar()) {
        external->setPageStep(std::max(page, 1));
        external->setRange(min, qtMax);
        external->setValue(pos);
        return;
    }
    if (!vertScrollBar_->Visible()) {
        // A hidden bar gets a zero-length range.
        cells_.SetScrollRange(ui::SB_VERT, min, min);
        return;
    }
    cells_.SetVertScrollPage(std::max(page, 1));
    // An empty range collapses unless the bar always shows; in that case it keeps its range but is
    // disabled below.
    cells_.SetScrollRange(ui::SB_VERT, min, empty && mode != sbAlwaysShowX ? min : qtMax);
    cells_.SetScrollPos(ui::SB_VERT, pos);
    cells_.SetVertScrollEnabled(!(mode == sbAlwaysShowX && empty));
}

void TDBGridLayouter::UpdateHorzExtScrollBar() {
    QScrollBar* bar = horzScrollBar_->ExtScrollBar();
    if (!bar)
        return;
    const int scrollable = state_.ColCount() - state_.FixedCols();
    const bool allVisible = state_.VisibleColCount() >= scrollable;
    TGridLayoutX layout;
    state_.CalcDrawInfo(layout);
    const int farthest =
        state_.CalcMaxTopLeft({state_.ColCount() - 1, state_.RowCount() - 1}, layout).X;
    // The external horizontal bar uses a fixed 0 to 127 range, and 0 when every scrollable column
    // is visible.
    const int max = allVisible ? 0 : 127;
    // The left column maps linearly onto that range. Example: FixedCols 1, farthest 128, LeftCol 6
    // give 5 × 127 / 127 = 5.
    const int pos = farthest > state_.FixedCols() ? MulDiv(state_.LeftCol() - state_.FixedCols(),
                                                           127, farthest - state_.FixedCols())
                                                  : 0;
    bar->setPageStep(1);
    bar->setRange(0, max);
    bar->setValue(pos);
}

// ---- Properties that re-lay the grid -----------------------------------

void TDBGridLayouter::SetMinAutoFitWidth(int width) {
    minAutoFitWidth_ = width;
    LayoutChanged();
}

void TDBGridLayouter::SetRowHeight(int height) {
    // An unchanged height skips the layout; negatives clamp to 0, which with no row lines restores
    // the default height.
    if (height == rowHeight_)
        return;
    rowHeight_ = std::max(0, height);
    LayoutChanged();
}

void TDBGridLayouter::SetRowLines(int lines) {
    if (lines == rowLines_)
        return;
    rowLines_ = std::max(0, lines);
    LayoutChanged();
}

void TDBGridLayouter::SetFrozenCols(int count) {
    // Negative counts are ignored.
    if (count == frozenCols_ || count < 0)
        return;
    frozenCols_ = count;
    LayoutChanged();
}

void TDBGridLayouter::SetRowSizingAllowed(bool value) {
    // Row sizing only changes base options; no layout runs.
    if (value == rowSizingAllowed_)
        return;
    rowSizingAllowed_ = value;
    ApplyOptionsToBase();
}

void TDBGridLayouter::SetAutoFitColWidths(bool value) {
    if (value == state_.AutoFitColWidths())
        return;
    values_.AutoFitColWidths = value;
    TDBGridColumnsX& columns = *state_.Columns();
    // Switching on saves each current width as the base; switching off restores the base widths.
    // All of this happens in one column update.
    columns.BeginUpdate();
    for (int i = 0; i < columns.Count(); ++i) {
        TColumnX* column = columns.GetColumn(i);
        if (value)
            column->BaseWidth = column->Width();
        else if (!value)
            column->SetWidth(column->BaseWidth);
    }
    columns.EndUpdate();
    // With widths fitting the client, scrolling returns to the first scrollable column.
    if (value && state_.FixedCols() < state_.ColCount())
        cells_.SetLeftCol(state_.FixedCols());
    LayoutChanged();
}

} // namespace kx
