#pragma once
// The data-aware grid's layout: the counters that batch it, the run that
// builds columns from fields and sets the column and row counts, row
// heights and widths fitted to the client, the sizes it keeps (row height
// and lines, frozen columns, the indicator and title offsets, the edit
// button) and the two scroll bars. The layouter reads the grid's state and
// writes what it works out (the offsets, auto-fit, the scaled fonts) through
// the state's layout side, lays out the titles and footers, and asks the
// rest of the grid through TDBGridLayouterHost.

#include "grid/dbgrid/layout/dbgridlayouterhost.h"
#include "grid/dbgrid/layout/dbgridxscrollbar.h"
#include "grid/dbgrid/state/dbgridcells.h"
#include "grid/dbgrid/state/dbgridstate.h"
#include "grid/dbgrid/state/layoutlock.h"

#include <QObject>

#include <memory>

namespace kx {

class TDBGridFooter;
class TDBGridTitle;

class TDBGridLayouter : public QObject {
    Q_OBJECT
public:
    // The indicator column's width.
    static constexpr int IndicatorWidth = 11;

    // The deferred-layout event goes to the grid's widget, which hands it
    // to DeferredLayoutArrived; values is the state's layout side.
    TDBGridLayouter(const TDBGridState& state, TDBGridLayoutValues& values, TDBGridCells& cells,
                    QWidget& widget, TDBGridLayouterHost& host, TDBGridTitle& title,
                    TDBGridFooter& footer);
    ~TDBGridLayouter();
    TDBGridLayouter(const TDBGridLayouter&) = delete;
    TDBGridLayouter& operator=(const TDBGridLayouter&) = delete;
    // The grid is going: its external bars stay where they are and a queued
    // layout finds nothing to do.
    void GridDestroying();

    // The counters (state/layoutlock.h). A size change that came while an
    // update was held runs once the update is let go.
    void BeginLayout() { lock_.BeginLayout(); }
    void EndLayout();
    void BeginLayoutUpdate() { lock_.BeginLayoutUpdate(); }
    bool AcquireLayoutLock() { return lock_.AcquireLayoutLock(); }
    void EndLayoutUpdate();
    void DropLayoutUpdate() { lock_.DropLayoutUpdate(); }
    void PostDeferredLayout() { lock_.PostDeferredLayout(); }
    void DeferredLayoutArrived() { lock_.DeferredLayoutArrived(); }
    bool LayoutUpdateHeld() const { return lock_.UpdateHeld(); }
    int LayoutLockCount() const { return lock_.LayoutLockCount(); }
    const TDBGridLayoutLock& Lock() const { return lock_; }

    // The whole layout, now.
    void Run();
    // Something the layout reads changed: the grid lays itself out now,
    // unless an update is held, whose end lays it out.
    void LayoutChanged();
    // The data link reported a change: the grid lays itself out, and the
    // state says why while it runs.
    void LayoutChangedByLink();
    // The client was resized: rows and scroll bar follow, or the whole
    // layout when widths fit the client.
    void Resized();
    void SizeChanged();
    // The grid's options and row sizing as the base grid's options.
    void ApplyOptionsToBase();
    // The kind of a grid cell, and its data column and data row (-1 outside).
    TCellAreaKind CellType(int col, int row, int& dataCol, int& dataRow) const;
    void ChangeScale(int multiplier, int divider);
    // The user resized column to newWidth while widths fit the client: the
    // columns right of it share what it gained or gave up.
    void SpreadWidthChange(TColumnX* column, int oldWidth, int newWidth);
    // The user sized a data row: every row takes that height.
    void RowSized(int height);
    // The window or its flatness changed: paddings and edit buttons follow.
    void MeasureEditButton();

    // The scroll bars.
    TDBGridXScrollBar* HorzScrollBar() const { return horzScrollBar_.get(); }
    TVertDBGridXScrollBar* VertScrollBar() const { return vertScrollBar_.get(); }
    void SetHorzScrollBar(const TDBGridXScrollBar& scrollBar) { horzScrollBar_->Assign(scrollBar); }
    void SetVertScrollBar(const TDBGridXScrollBar& scrollBar) { vertScrollBar_->Assign(scrollBar); }
    // Sets the vertical bar; an empty range hides it unless it always shows.
    void ApplyVertScrollBarValues(int min, int max, int page, int pos);
    int VertScrollPos() const { return vertScrollPos_; }
    void UpdateHorzExtScrollBar();

    // The sizes the layout keeps.
    int RowHeight() const { return rowHeight_; }
    void SetRowHeight(int height);
    int RowLines() const { return rowLines_; }
    void SetRowLines(int lines);
    int FrozenCols() const { return frozenCols_; }
    void SetFrozenCols(int count);
    // The filter row shows, which takes a title row; its switch sets it.
    bool FilterRowVisible() const { return filterRowVisible_; }
    void SetFilterRowVisible(bool value);
    // Widths fit the client (the state keeps the switch, which the columns
    // read too).
    void SetAutoFitColWidths(bool value);
    int MinAutoFitWidth() const { return minAutoFitWidth_; }
    void SetMinAutoFitWidth(int width);
    bool RowSizingAllowed() const { return rowSizingAllowed_; }
    void SetRowSizingAllowed(bool value);
    int IndicatorOffset() const { return state_.IndicatorOffset(); }
    int TitleOffset() const { return state_.TitleOffset(); }
    bool WrapAllowed() const { return wrapAllowed_; }
    int EditButtonWidth() const { return editButtonWidth_; }
    int EditButtonHeight() const { return editButtonHeight_; }

signals:
    // The columns are built from the fields, before the counts and sizes
    // follow them.
    void ColumnsBuilt();
    // The layout has run to its end.
    void LaidOut();

private:
    void RunPendingSizeChange();
    void DropBuiltColumnsBeforeCustomized();
    void BuildColumnsFromFields();
    void UpdateVisibleColumnsAndCounts();
    void LayoutRowHeights();
    void AutoFitWidths();
    void ApplyHorzScrollBarWish();
    int FittingEditButtonHeight(int rowHeight) const;

    const TDBGridState& state_;
    TDBGridLayoutValues& values_;
    TDBGridCells& cells_;
    TDBGridLayouterHost& host_;
    TDBGridTitle& title_;
    TDBGridFooter& footer_;
    TDBGridLayoutLock lock_;
    std::unique_ptr<TDBGridXScrollBar> horzScrollBar_;
    std::unique_ptr<TVertDBGridXScrollBar> vertScrollBar_;
    bool sizeChangedWhileLocked_ = false;

    int rowHeight_ = 0;
    int rowLines_ = 0;
    int frozenCols_ = 0;
    bool filterRowVisible_ = false;
    int minAutoFitWidth_ = 0;
    bool rowSizingAllowed_ = false;
    int hiddenFrozenCount_ = 0;
    bool wrapAllowed_ = false;
    int editButtonWidth_ = 0;
    int editButtonHeight_ = 0;

    bool ownHorzScrollBar_ = true;
    int vertScrollMin_ = 0;
    int vertScrollMax_ = 0;
    int vertScrollPage_ = 0;
    int vertScrollPos_ = 0;
    TScrollBarVisibleModeX vertVisibleModeSeen_ = sbAutoShowX;
    bool vertScrollSeen_ = false;
};

} // namespace kx
