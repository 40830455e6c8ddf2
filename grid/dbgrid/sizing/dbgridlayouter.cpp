/*
 * Lays out the data-aware grid from its data link and column collection: it rebuilds the columns
 * in field-map order, sets the base grid's column counts and fixed and frozen columns, row
 * heights, scroll bars and auto-fitted widths, then has the host refresh titles, tab stops, rows
 * and the filter editor. Run is the main path, reached through the lock's RunLayout callback, and
 * is wrapped in LockGrid/UnlockGrid. Run stores indicatorOffset_ and titleOffset_, which CellType
 * reads later. A resize while the lock holds an update is only noted and is applied by EndLayout
 * or EndLayoutUpdate. The property setters store a value and ask the host to lay the grid out
 * again.
 */
#include "grid/dbgrid/sizing/dbgridlayouter.h"

#include "grid/base/customgridx.h"
#include "grid/dbgrid/base/griddatalinkx.h"
#include "grid/dbgrid/columns/columntitlex.h"
#include "grid/dbgrid/layout/dbgridlayoutmath.h"
#include "grid/paint/cellbuttons.h"
#include "platform/db/datasets/dataset.h"

#include <QApplication>
#include <QFontMetrics>
#include <QScopeGuard>
#include <QScrollBar>
#include <QStyle>

#include <algorithm>

namespace kx {

TDBGridLayouter::TDBGridLayouter(TDBGridLayouterHost& host)
    : host_(host),
      horzScrollBar_(std::make_unique<TDBGridXScrollBar>(host, TDBGridXScrollBar::sbHorizontal)),
      vertScrollBar_(std::make_unique<TVertDBGridXScrollBar>(host)) {
    // The lock drives layout and column-update brackets only through these callbacks, so it never
    // needs the host itself.
    lock_.RunLayout = [this] { Run(); };
    lock_.BeginColumnsUpdate = [this] { host_.Columns().BeginUpdate(); };
    lock_.EndColumnsUpdate = [this] { host_.Columns().EndUpdate(); };
    lock_.SetReceiver(&host_.BaseGrid());
}

TDBGridLayouter::~TDBGridLayouter() = default;

// Cancelling the deferred layout keeps a queued run from firing once the grid is being torn down.
void TDBGridLayouter::GridDestroying() {
    horzScrollBar_->GridDestroying();
    vertScrollBar_->GridDestroying();
    lock_.CancelDeferredLayout();
}

// ---- Counters and size changes -----------------------------------------

void TDBGridLayouter::EndLayout() {
    // A resize seen while updates were held is applied once the lock lets go, not lost.
    lock_.EndLayout();
    RunPendingSizeChange();
}

void TDBGridLayouter::EndLayoutUpdate() {
    lock_.EndLayoutUpdate();
    RunPendingSizeChange();
}

void TDBGridLayouter::Resized() {
    // While an update is held, only a flag is set; RunPendingSizeChange applies it later.
    if (lock_.UpdateHeld())
        sizeChangedWhileLocked_ = true;
    else
        SizeChanged();
}

void TDBGridLayouter::SizeChanged() {
    sizeChangedWhileLocked_ = false;
    // With auto-fitted widths, column widths depend on the client width, so the whole layout
    // reruns and the editor is refreshed; otherwise only the row count and scroll bar follow the
    // new size.
    if (autoFitColWidths_) {
        host_.LayoutChanged();
        host_.RefreshEditor();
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
    // The previous value is restored by the scope guard even if LayoutChanged throws, and a nested
    // call leaves the outer call's flag in place.
    const bool saved = layoutFromLink_;
    layoutFromLink_ = true;
    const auto restore = qScopeGuard([this, saved] { layoutFromLink_ = saved; });
    host_.LayoutChanged();
}

void TDBGridLayouter::Run() {
    // Nothing is laid out while loading.
    if (host_.Loading())
        return;
    // A deferred run is dropped because this run does its work now.
    lock_.CancelDeferredLayout();
    TCustomGridX& grid = host_.BaseGrid();
    grid.LockGrid();
    const int keptLeftCol = grid.LeftCol();
    // On every exit the grid is unlocked; in row-select mode the kept left column is put back,
    // raised to at least FixedCols, but only while it is still inside ColCount.
    const auto unlock = qScopeGuard([this, &grid, keptLeftCol] {
        if ((host_.Options() & dgRowSelect) && keptLeftCol < grid.ColCount())
            grid.SetLeftCol(std::max(keptLeftCol, grid.FixedCols()));
        grid.UnlockGrid();
    });
    DropBuiltColumnsBeforeCustomized();
    // For example, 3 unbound columns with the indicator give the base grid 4 columns.
    indicatorOffset_ = (host_.Options() & dgIndicator) ? 1 : 0;
    TGridDataLinkX& dataLink = host_.DataLink();
    // The field map is rebuilt before the columns, since BuildColumnsFromFields matches columns
    // against it.
    dataLink.ClearFieldMap();
    if (dataLink.Active())
        host_.BuildFieldMap();
    BuildColumnsFromFields();
    host_.ColumnsLaidOut();
    UpdateVisibleColumnsAndCounts();
    // Titles and a visible filter row each add one row before the data rows: both shown gives 2.
    titleOffset_ = ((host_.Options() & dgTitles) ? 1 : 0) + (host_.FilterRowVisible() ? 1 : 0);
    LayoutRowHeights();
    ApplyHorzScrollBarWish();
    host_.UpdateColumnTabStops();
    if (autoFitColWidths_)
        AutoFitWidths();
    host_.LayOutTitles();
    host_.UpdateColumnTabStops();
    host_.UpdateRowCount();
    host_.UpdateCurrentRow();
    grid.InvalidateGrid();
    host_.PlaceFilterEditor();
}

// If a non-customized column comes before any customized one, every non-customized column is
// deleted: [built, custom] becomes [custom], while [custom, built] stays. Deleting from the end
// keeps the remaining indices valid, and the method returns at once because the outer index no
// longer matches.
void TDBGridLayouter::DropBuiltColumnsBeforeCustomized() {
    TDBGridColumnsX& columns = host_.Columns();
    bool builtSeen = false;
    for (int i = 0; i < columns.Count(); ++i) {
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
    TDBGridColumnsX& columns = host_.Columns();
    const TGridDataLinkX& dataLink = host_.DataLink();
    // When the collection reports a state, its columns are kept as they are and only lose their
    // fields.
    if (columns.GetState()) {
        for (int i = 0; i < columns.Count(); ++i)
            columns.GetColumn(i)->SetField(nullptr);
        return;
    }
    const db::TDataSet* dataSet = dataLink.DataSet();
    if (dataLink.Active() || (dataSet && !dataSet->DefaultFields())) {
        // Columns whose field is not in the field map are deleted, walking backwards so deletions
        // don't skip columns.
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
    // At least one position is walked when there are no columns, so an empty grid still gets one
    // default column.
    const int positions = std::max(dataLink.MapCount(), columns.Count() == 0 ? 1 : 0);
    for (int p = 0; p < positions; ++p) {
        db::TField* field = dataLink.MappedField(p);
        int found = -1;
        // The search starts at p, so a column already moved to an earlier position is never taken
        // again; a field mapped twice gets a second column.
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
        // After each step the columns up to p follow the field map's order.
        columns.Move(found, p);
    }
}

void TDBGridLayouter::UpdateVisibleColumnsAndCounts() {
    TDBGridColumnsX& columns = host_.Columns();
    TColumnsXList& visibleColumns = host_.VisibleColumns();
    TCustomGridX& grid = host_.BaseGrid();
    visibleColumns.Clear();
    std::vector<bool> visible;
    for (int i = 0; i < columns.Count(); ++i) {
        TColumnX* column = columns.GetColumn(i);
        visible.push_back(column->Visible());
        if (column->Visible())
            visibleColumns.Add(column);
    }
    hiddenFrozenCount_ = HiddenFrozenCount(visible, frozenCols_);
    const bool bound = host_.DataLink().Active() || columns.GetState();
    const int count = columns.Count();
    if (bound) {
        // Contra columns are kept between 0 and the columns left after the frozen and indicator
        // ones. With 5 columns, the indicator, 1 frozen and 2 contra wanted: contra stays 2 and
        // ColCount is 5+1-2 = 4.
        const int contra =
            std::max(0, std::min(grid.ContraColCount(), count - frozenCols_ - indicatorOffset_));
        grid.SetContraColCount(contra);
        grid.SetColCount(count + indicatorOffset_ - contra);
    } else {
        grid.SetColCount(count + indicatorOffset_);
        grid.SetContraColCount(0);
    }
    const int fixed = bound ? indicatorOffset_ + frozenCols_ + hiddenFrozenCount_
                            : indicatorOffset_ + hiddenFrozenCount_;
    // The base grid needs one scrollable column; extra frozen columns wait
    // until there are columns to freeze.
    grid.SetFixedCols(std::clamp(fixed, 0, grid.ColCount() - 1));
    // Frozen columns are capped by the fixed columns left after the indicator. With 2 columns, the
    // indicator and 3 frozen: ColCount 3, fixed 4 clamped to 2, frozen min(3, 1) = 1.
    grid.SetFrozenCols(bound ? std::min(frozenCols_, grid.FixedCols() - indicatorOffset_) : 0);
}

void TDBGridLayouter::LayoutRowHeights() {
    TCustomGridX& grid = host_.BaseGrid();
    const TDBGridOptions options = host_.Options();
    const QFontMetrics metrics(grid.font());
    // Border allowance: 1 pixel flat, 3 otherwise, plus the grid line width when row lines are
    // drawn.
    int lines = host_.Flat() ? 1 : 3;
    if (options & dgRowLines)
        lines += grid.GridLineWidth();
    const int text = metrics.height();
    int height = text + lines;
    // An explicit height or line count replaces the font height: rowHeight_ 4 and rowLines_ 2 with
    // a 16-pixel font and leading 1 gives 4 + 17*2 = 38.
    if (rowHeight_ > 0 || rowLines_ > 0)
        height = rowHeight_ + (metrics.height() + metrics.leading()) * rowLines_;
    if (host_.OptionsX() & dghFitRowHeightToText) {
        const TRowFit fit = FitRowHeightToText(height, lines, text);
        height = fit.RowHeight;
        rowLines_ = fit.Lines;
        // After fitting, rowHeight_ holds the border allowance and rowLines_ the fitted line
        // count, so the formula above reproduces the fitted height next time.
        rowHeight_ = lines;
    }
    // The title row's height is read before the default changes and set again afterwards, so the
    // title keeps its own height.
    const int titleHeight = (options & dgTitles) ? grid.GetRowHeights(0) : 0;
    grid.SetDefaultRowHeight(height);
    if ((options & dgTitles) && grid.RowCount() > 0)
        grid.SetRowHeights(0, titleHeight);
    editButtonHeight_ = FittingEditButtonHeight(height);
    // Text may wrap only when a row is taller than one line plus leading and the text padding.
    wrapAllowed_ = height > metrics.height() + metrics.leading() + textPadding_;
}

void TDBGridLayouter::ApplyHorzScrollBarWish() {
    TCustomGridX& grid = host_.BaseGrid();
    // The grid draws its own horizontal bar only when widths aren't auto-fitted, the bar is wanted
    // and no external bar is attached; a change in this decision updates the scroll bar.
    const bool wanted =
        !autoFitColWidths_ && horzScrollBar_->Visible() && !horzScrollBar_->ExtScrollBar();
    if (wanted != ownHorzScrollBar_) {
        ownHorzScrollBar_ = wanted;
        host_.UpdateScrollBar();
    }
    grid.SetScrollBars(wanted ? ui::TScrollStyle::ssHorizontal : ui::TScrollStyle::ssNone);
    // The vertical bar follows the data set, not the rows: the grid sets it.
    const bool vertOwn = vertScrollBar_->Visible() && !vertScrollBar_->ExtScrollBar();
    grid.setVerticalScrollBarPolicy(!vertOwn ? Qt::ScrollBarAlwaysOff
                                    : vertScrollBar_->VisibleMode() == sbAlwaysShowX
                                        ? Qt::ScrollBarAlwaysOn
                                        : Qt::ScrollBarAsNeeded);
}

// Every visible column's width limit is reset before fitting; fit[i] matches visibleColumns' i-th
// column.
void TDBGridLayouter::AutoFitWidths() {
    TColumnsXList& visibleColumns = host_.VisibleColumns();
    for (TColumnX* column : visibleColumns)
        column->WidthLimited = false;
    std::vector<TFitColumn> fit;
    for (const TColumnX* column : visibleColumns)
        fit.push_back({column->AutoFitColWidth(), column->BaseWidth, column->Width(),
                       column->MinWidth(), column->MaxWidth()});
    // The scroll bar is updated before ClientWidth is read, so the width fitted to is the one left
    // beside the bar.
    host_.UpdateScrollBar();
    TFitSpace space;
    space.ClientWidth = host_.BaseGrid().ClientWidth();
    space.MinAutoFitWidth = minAutoFitWidth_;
    space.IndicatorWidth = (host_.Options() & dgIndicator) ? IndicatorWidth : 0;
    space.ColLines = (host_.Options() & dgColLines) != 0;
    FitColumnWidths(fit, space);
    host_.Columns().BeginUpdate();
    for (int i = 0; i < visibleColumns.Count(); ++i) {
        TColumnX* column = visibleColumns.GetColumn(i);
        if (column->AutoFitColWidth()) {
            // BaseWidth is saved and put back around SetWidth, so fitting never changes a column's
            // base width.
            const int base = column->BaseWidth;
            column->SetWidth(fit[static_cast<std::size_t>(i)].Width);
            column->BaseWidth = base;
        }
    }
    host_.Columns().EndUpdate();
}

// ---- Options, cells, scale and sizes -------------------------------------

void TDBGridLayouter::ApplyOptionsToBase() {
    const TDBGridOptions options = host_.Options();
    TGridOptionsX base = 0;
    // Row sizing comes from the layouter's own flag, not from the grid options.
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
    host_.BaseGrid().SetOptions(base);
}

TCellAreaKind TDBGridLayouter::CellType(int col, int row, int& dataCol, int& dataRow) const {
    const int rowCount = host_.BaseGrid().RowCount();
    TCellTypeAxes axes;
    axes.IndicatorOffset = indicatorOffset_;
    axes.Titles = (host_.Options() & dgTitles) != 0;
    axes.FilterRow = host_.FilterRowVisible();
    axes.TitleOffset = titleOffset_;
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
    // A 1:1 scale changes nothing and returns early.
    if (multiplier == divider)
        return;
    const auto scaled = [&](QFont font) {
        // Pixel-sized fonts scale in whole pixels, point-sized fonts in fractional points.
        if (font.pixelSize() > 0)
            font.setPixelSize(MulDiv(font.pixelSize(), multiplier, divider));
        else
            font.setPointSizeF(font.pointSizeF() * multiplier / divider);
        return font;
    };
    host_.ScaleFonts(scaled);
    TDBGridColumnsX& columns = host_.Columns();
    columns.BeginUpdate();
    const auto end = qScopeGuard([&columns] { columns.EndUpdate(); });
    std::vector<int> widths;
    for (int i = 0; i < columns.Count(); ++i)
        widths.push_back(columns.GetColumn(i)->Width());
    // All widths are scaled together by ScaledWidths rather than one at a time.
    const std::vector<int> newWidths = ScaledWidths(widths, multiplier, divider);
    for (int i = 0; i < columns.Count(); ++i) {
        TColumnX* column = columns.GetColumn(i);
        // Only fonts assigned on the column itself are scaled here; the others follow the fonts
        // ScaleFonts already scaled.
        if (column->IsAssigned(cvFont))
            column->SetFont(scaled(column->Font()));
        if (column->IsAssigned(cvTitleFont))
            column->Title()->SetFont(scaled(column->Title()->Font()));
        column->SetWidth(newWidths[static_cast<std::size_t>(i)]);
    }
}

void TDBGridLayouter::SpreadWidthChange(TColumnX* column, int oldWidth, int newWidth) {
    const TColumnsXList& visibleColumns = host_.VisibleColumns();
    // An auto-fitted column keeps the change in its base width, rescaled from the old to the new
    // width; any other column takes the new width directly.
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
    // Without auto-fitted columns to its right there is nothing to spread the change over, and the
    // division below would be by zero.
    if (sum <= 0)
        return;
    // The auto-fitted columns to the right give back what this column took: widening it from 100
    // to 120 with 200 to the right scales their bases by 180/200, so 50 becomes 45, never below 1.
    for (int i = start; i < visibleColumns.Count(); ++i) {
        TColumnX* right = visibleColumns.GetColumn(i);
        if (right->AutoFitColWidth())
            right->BaseWidth =
                std::max(1, MulDiv(right->BaseWidth, sum + oldWidth - newWidth, sum));
    }
}

void TDBGridLayouter::RowSized(int height) {
    // With rowLines_ 0, LayoutRowHeights uses the sized height exactly.
    rowLines_ = 0;
    rowHeight_ = height;
    host_.LayoutChanged();
    host_.UpdateScrollBar();
}

void TDBGridLayouter::MeasureEditButton() {
    editButtonWidth_ = host_.Flat()
                           ? FlatButtonWidth()
                           : QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    editButtonHeight_ = FittingEditButtonHeight(host_.BaseGrid().DefaultRowHeight());
}

// A button half again as high as wide fits a row that high; a lower row
// gives the button its own height.
int TDBGridLayouter::FittingEditButtonHeight(int rowHeight) const {
    // With a 16-pixel wide button, 24 fits a 30-pixel row and gets EditButtonHeightFor's height; a
    // 20-pixel row gets a 20-pixel button.
    return qRound(editButtonWidth_ * 3 / 2.0) < rowHeight
               ? EditButtonHeightFor(editButtonWidth_, host_.Flat())
               : rowHeight;
}

// ---- Scroll bars -------------------------------------------------------

void TDBGridLayouter::ApplyVertScrollBarValues(int min, int max, int page, int pos) {
    const TScrollBarVisibleModeX mode = vertScrollBar_->VisibleMode();
    // Unchanged values and mode leave the bar alone; vertScrollSeen_ makes the first call always
    // apply.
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
    // An external bar gets the values whatever the own bar's visibility.
    if (QScrollBar* external = vertScrollBar_->ExtScrollBar()) {
        external->setPageStep(std::max(page, 1));
        external->setRange(min, qtMax);
        external->setValue(pos);
        return;
    }
    TCustomGridX& grid = host_.BaseGrid();
    if (!vertScrollBar_->Visible()) {
        // A hidden own bar gets an empty range.
        grid.SetScrollRange(ui::SB_VERT, min, min);
        return;
    }
    grid.verticalScrollBar()->setPageStep(std::max(page, 1));
    grid.SetScrollRange(ui::SB_VERT, min, empty && mode != sbAlwaysShowX ? min : qtMax);
    grid.SetScrollPos(ui::SB_VERT, pos);
    // In always-show mode an empty range keeps its full range but the bar is disabled instead of
    // hidden.
    grid.verticalScrollBar()->setEnabled(!(mode == sbAlwaysShowX && empty));
}

void TDBGridLayouter::UpdateHorzExtScrollBar() {
    QScrollBar* bar = horzScrollBar_->ExtScrollBar();
    if (!bar)
        return;
    const TCustomGridX& grid = host_.BaseGrid();
    const int scrollable = grid.ColCount() - grid.FixedCols();
    const bool allVisible = grid.VisibleColCount() >= scrollable;
    TGridLayoutX layout;
    grid.CalcDrawInfo(layout);
    const int farthest = grid.CalcMaxTopLeft({grid.ColCount() - 1, grid.RowCount() - 1}, layout).X;
    // The external horizontal bar uses a fixed 0..127 scale: 0 when all scrollable columns are
    // visible.
    const int max = allVisible ? 0 : 127;
    // The position scales the left column from the first scrollable column (0) to the farthest
    // left column reachable (127).
    const int pos = farthest > grid.FixedCols() ? MulDiv(grid.LeftCol() - grid.FixedCols(), 127,
                                                         farthest - grid.FixedCols())
                                                : 0;
    bar->setPageStep(1);
    bar->setRange(0, max);
    bar->setValue(pos);
}

// ---- Properties that re-lay the grid -----------------------------------

void TDBGridLayouter::SetMinAutoFitWidth(int width) {
    minAutoFitWidth_ = width;
    host_.LayoutChanged();
}

void TDBGridLayouter::SetRowHeight(int height) {
    if (height == rowHeight_)
        return;
    // Negative heights are stored as 0, which leaves the default text height in use.
    rowHeight_ = std::max(0, height);
    host_.LayoutChanged();
}

void TDBGridLayouter::SetRowLines(int lines) {
    if (lines == rowLines_)
        return;
    rowLines_ = std::max(0, lines);
    host_.LayoutChanged();
}

void TDBGridLayouter::SetFrozenCols(int count) {
    // A negative count is ignored rather than clamped.
    if (count == frozenCols_ || count < 0)
        return;
    frozenCols_ = count;
    host_.LayoutChanged();
}

void TDBGridLayouter::SetRowSizingAllowed(bool value) {
    if (value == rowSizingAllowed_)
        return;
    rowSizingAllowed_ = value;
    ApplyOptionsToBase();
}

void TDBGridLayouter::SetAutoFitColWidths(bool value) {
    if (value == autoFitColWidths_)
        return;
    autoFitColWidths_ = value;
    TDBGridColumnsX& columns = host_.Columns();
    columns.BeginUpdate();
    for (int i = 0; i < columns.Count(); ++i) {
        TColumnX* column = columns.GetColumn(i);
        // Turning auto-fit on records the current widths as base widths, except while loading;
        // turning it off restores each column to its base width.
        if (value && !host_.Loading())
            column->BaseWidth = column->Width();
        else if (!value)
            column->SetWidth(column->BaseWidth);
    }
    columns.EndUpdate();
    TCustomGridX& grid = host_.BaseGrid();
    // Auto-fitted grids have no own horizontal bar, so the view is scrolled back to the first
    // scrollable column.
    if (value && grid.FixedCols() < grid.ColCount())
        grid.SetLeftCol(grid.FixedCols());
    host_.LayoutChanged();
}

} // namespace kx
