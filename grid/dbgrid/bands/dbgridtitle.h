#pragma once
// The data-aware grid's title row: its height (one line of the title font,
// fixed lines and pixels, or fitted to the multi-level title tree), the sort
// markers and the order of the marked columns, and the title buttons that a
// press holds down and a click sorts by. The title reads the grid's state
// (the title font and the multi-level switch among it), sizes its row
// through the cells and asks the rest through TDBGridTitleHost.

#include "grid/dbgrid/columns/columnx.h"
#include "grid/dbgrid/columns/headtreenode.h"
#include "grid/dbgrid/state/dbgridcells.h"
#include "grid/dbgrid/state/dbgridstate.h"

#include <QFont>
#include <QObject>

#include <memory>
#include <vector>

namespace kx {

// What the title asks of its grid beyond its state and cells: the events of
// a title button.
class TDBGridTitleHost {
public:
    // The application hears of a title button's click, then of the sorting
    // the markers now ask for.
    virtual void FireTitleButtonClick(TColumnX* column) = 0;
    virtual void ApplySorting() = 0;

protected:
    ~TDBGridTitleHost() = default;
};

class TDBGridTitle : public QObject {
    Q_OBJECT
public:
    TDBGridTitle(const TDBGridState& state, TDBGridCells& cells, TDBGridTitleHost& host);
    ~TDBGridTitle();
    TDBGridTitle(const TDBGridTitle&) = delete;
    TDBGridTitle& operator=(const TDBGridTitle&) = delete;

    int Height() const { return height_; }
    void SetHeight(int height);
    int Lines() const { return lines_; }
    void SetLines(int lines);
    int VMargin() const { return vMargin_; }
    void SetVMargin(int margin);
    // The title row's height follows the fonts, the lines or the tree; a
    // multi-level title rebuilds its tree from the captions.
    void Layout();
    const std::vector<TLeafCol>& LeafCols() const { return leafCols_; }
    // The column's leaf of the title tree; null without a multi-level title.
    THeadTreeNode* LeafOf(const TColumnX* column) const;
    // The tallest title of a node's children, setting each child's height.
    int CalcTreeHeight(THeadTreeNode* node) const;
    // The width that shows the column's caption and its sort marker.
    int WidthNeeded(const TColumnX* column) const;

    // The columns' own list of the columns marked for sorting.
    TColumnsXList* SortMarkedColumns() const;
    void RebuildSortMarkedColumns();
    // Only the first sort column keeps its marker.
    void KeepFirstSortMarker();
    bool MultiSortPending() const { return multiSortPending_; }
    void SetMultiSortPending(bool value) { multiSortPending_ = value; }
    void SortMarkingChanged();

    // A press on grid column col's title button holds it down while the
    // pointer stays over it.
    void PressButton(int col, int x, int y);
    bool ButtonHeld() const { return heldCol_ >= 0; }
    void TrackButton(int x, int y);
    // The release: the column clicked, or null when the pointer left it.
    TColumnX* ReleaseButton(int x, int y);
    void CancelButton();
    // The data column whose title shows pressed, -1 for none.
    int PressedColumn() const { return pressedColumn_; }
    // The title rows repaint.
    void Invalidate();
    // Ctrl held adds the column to the sort markers; sorting waits for
    // Ctrl's release.
    void ButtonClicked(TColumnX* column, bool ctrl);

signals:
    // The title row's height, lines or margin changed: the grid lays
    // itself out anew.
    void LayoutNeeded();

private:
    QFont TallestFont() const;
    void LayoutTree();
    int TitleColAt(int x, int y) const;

    const TDBGridState& state_;
    TDBGridCells& cells_;
    TDBGridTitleHost& host_;
    int height_ = 0;
    int lines_ = 0;
    int vMargin_ = 10;
    std::unique_ptr<THeadTreeNode> tree_;
    std::vector<TLeafCol> leafCols_;
    bool multiSortPending_ = false;
    int heldCol_ = -1;
    bool buttonDown_ = false;
    int pressedColumn_ = -1;
};

} // namespace kx
