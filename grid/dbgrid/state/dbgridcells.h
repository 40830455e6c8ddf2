#pragma once
// What the data-aware grid's collaborators may do to the grid's cells: the
// repaints they ask for and the few base-grid steps they take (moving the
// view or the current cell, showing the editor, holding the mouse, a timer),
// each named here, so that none of them holds the base grid.

#include "grid/base/customgridx.h"
#include "grid/base/inplaceedit.h"
#include "grid/dbgrid/base/dbgridhelpers.h"
#include "grid/dbgrid/state/dbgridstate.h"

#include <QCursor>
#include <QScrollBar>

#include <algorithm>

namespace kx {

// The grid's timers never run faster than this: a zero interval would spin.
constexpr int MinTimerInterval = 10;

class TDBGridCells {
public:
    TDBGridCells(TCustomGridX& cells, const TDBGridState& state) : cells_(cells), state_(state) {}
    TDBGridCells(const TDBGridCells&) = delete;
    TDBGridCells& operator=(const TDBGridCells&) = delete;

    // Repaints.
    void InvalidateGrid() { cells_.InvalidateGrid(); }
    void InvalidateCol(int col) { cells_.InvalidateCol(col); }
    void InvalidateCell(int col, int row) { cells_.InvalidateCell(col, row); }
    void InvalidateRect(const TGridRect& rect) { cells_.InvalidateRect(rect); }
    void InvalidateWindowRect(const ui::TRect& rect) { cells_.InvalidateWindowRect(rect); }
    void UpdateWindow() { cells_.UpdateWindow(); }

    // A data row repaints, where the grid has it.
    void InvalidateRow(int row) {
        if (row >= 0 && row < cells_.FullRowCount())
            RepaintGridRow(cells_, row);
    }

    // The layout: counts, fixed and frozen columns, heights, the base grid's
    // options and its bars.
    void SetColCount(int count) { cells_.SetColCount(count); }
    void SetContraColCount(int count) { cells_.SetContraColCount(count); }
    void SetFixedCols(int count) { cells_.SetFixedCols(count); }
    void SetFrozenCols(int count) { cells_.SetFrozenCols(count); }
    void SetDefaultRowHeight(int height) { cells_.SetDefaultRowHeight(height); }
    void SetRowHeight(int row, int height) { cells_.SetRowHeights(row, height); }
    void SetBaseOptions(TGridOptionsX options) { cells_.SetOptions(options); }
    void SetScrollBars(ui::TScrollStyle style) { cells_.SetScrollBars(style); }
    void SetVertScrollBarPolicy(Qt::ScrollBarPolicy policy) {
        cells_.setVerticalScrollBarPolicy(policy);
    }
    void SetScrollRange(int bar, int min, int max) { cells_.SetScrollRange(bar, min, max); }
    void SetScrollPos(int bar, int pos) { cells_.SetScrollPos(bar, pos); }
    void SetVertScrollPage(int page) { cells_.verticalScrollBar()->setPageStep(page); }
    void SetVertScrollEnabled(bool enabled) { cells_.verticalScrollBar()->setEnabled(enabled); }

    // Sizes and counts.
    void SetColWidth(int col, int width) { cells_.SetColWidths(col, width); }
    void SetRowCount(int count) { cells_.SetRowCount(count); }
    void SetContraRowCount(int count) { cells_.SetContraRowCount(count); }

    // The view and the current cell.
    void SetLeftCol(int col) { cells_.SetLeftCol(col); }
    void SetCol(int col) { cells_.SetCol(col); }
    // The current cell moves to the data column where the grid shows it.
    void MoveToColumn(int dataCol) {
        const int col = state_.DataToRawColumn(dataCol);
        if (col >= state_.FixedCols() && col < state_.ColCount())
            cells_.SetCol(col);
    }
    void SetTopRow(int row) { cells_.SetTopRow(row); }
    void FocusCell(int col, int row, bool show, bool moveAnchor) {
        cells_.FocusCell(col, row, show, moveAnchor);
    }
    void ShowEditor() { cells_.ShowEditor(); }
    void HideEditor() { cells_.HideEditor(); }
    // A shown editor reloads its text from the cell.
    void RefreshEditor() {
        if (cells_.EditorMode())
            cells_.UpdateText();
    }
    // The grid takes the focus where it can.
    void TakeFocus() {
        if (cells_.isVisible() && cells_.focusPolicy() != Qt::NoFocus)
            cells_.setFocus();
    }
    void SetEditorMode(bool value) { cells_.SetEditorMode(value); }
    void SelectEditorText() { cells_.InplaceEditor()->selectAll(); }
    void LockGrid() { cells_.LockGrid(); }
    void UnlockGrid() { cells_.UnlockGrid(); }

    // The mouse and the timer.
    void SetMouseCapture(bool capture) { cells_.SetMouseCapture(capture); }
    // The pointer's shape over the cells.
    void SetCellsCursor(const QCursor& cursor) { cells_.viewport()->setCursor(cursor); }
    // The frame around the cells.
    void SetFrameStyle(int style) { cells_.setFrameStyle(style); }
    void SetFrameLineWidth(int width) { cells_.setLineWidth(width); }
    void DblClick() { cells_.DblClick(); }
    void SetTimer(int id, int milliseconds) {
        cells_.SetTimer(id, std::max(milliseconds, MinTimerInterval));
    }
    void KillTimer(int id) { cells_.KillTimer(id); }
    void ToggleFeedbackBand(const ui::TRect& band, bool dotted) {
        cells_.ToggleFeedbackBand(band, dotted);
    }

private:
    TCustomGridX& cells_;
    const TDBGridState& state_;
};

} // namespace kx
