#pragma once
// What the user has selected in the data-aware grid beyond the current cell:
// whole records, a rectangle of data cells, whole columns, or everything.
// Only one kind is active at a time; starting another kind clears the one
// before it. The selection keeps its own state, reads the grid's state and
// announces its changes as signals.

#include "grid/base/customgridx.h"
#include "grid/data/bmlistx.h"
#include "grid/dbgrid/base/dbgridoptions.h"
#include "grid/dbgrid/columns/columnx.h"
#include "grid/dbgrid/state/dbgridcells.h"
#include "grid/dbgrid/state/dbgridstate.h"
#include "platform/ui/rect.h"

#include <QObject>

namespace kx {

class TDBGridXSelection;

// A data cell named by its data column and its record's bookmark; unset
// while the column is -1 and the bookmark empty.
struct TDBCell {
    int Col = -1;
    db::TBookmark Row;
    bool IsSet() const { return Col != -1 || !Row.isEmpty(); }
};

// The grid's selected records.
class TBookmarkListX : public TBMListX {
public:
    TBookmarkListX(TDBGridXSelection& owner, const TDBGridState& state, TDBGridCells& cells)
        : owner_(owner), state_(state), cells_(cells) {}
    void MarkCurrentRow(bool value) override;
    // Empties the list; the selection hears of it even when it was empty.
    void ClearAll() override;
    void Clear() { ClearAll(); }
    // The grid rows of the first and last selected records in the buffer.
    TGridRect SelectedRowsRect() const;

protected:
    db::TDataSet* LinkedDataSet() const override;
    void RefreshOwner() override;
    // The list changed: the selection's kind follows it.
    void SelectionChanged() override;

private:
    TDBGridXSelection& owner_;
    const TDBGridState& state_;
    TDBGridCells& cells_;
};

// The selected columns, kept in the order of the grid's column collection.
class TDBGridXSelectionCols : public TColumnsXList {
public:
    TDBGridXSelectionCols(TDBGridXSelection& owner, const TDBGridState& state, TDBGridCells& cells)
        : owner_(owner), state_(state), cells_(cells) {}
    void Select(TColumnX* column, bool addToSelection);
    void InvertSelect(TColumnX* column);
    // Shift-click or a drag over titles: from the anchor to the column.
    void ExtendTo(TColumnX* column);
    void AddSorted(TColumnX* column);
    void Clear();
    // Drops columns that left the grid and puts the rest in column order.
    void Refresh();
    TGridRect CoveredGridRect() const;
    bool Contains(const TColumnX* column) const { return IndexOf(column) >= 0; }

    TColumnX* Anchor = nullptr;
    TColumnX* ShiftCol = nullptr;
    // The columns whose state the current Shift range has changed.
    TColumnsXList ShiftSelectedCols;

private:
    void WalkStep(int index, int anchorIndex, bool selectMode, bool anchorSelected);
    void SetKindFromList();

    TDBGridXSelection& owner_;
    const TDBGridState& state_;
    TDBGridCells& cells_;
};

// A rectangle of data cells between two corners.
class TDBGridXSelectionRect {
public:
    TDBGridXSelectionRect(TDBGridXSelection& owner, const TDBGridState& state, TDBGridCells& cells)
        : owner_(owner), state_(state), cells_(cells) {}
    void Select(int dataCol, const db::TBookmark& bookmark, bool extend);
    void Clear();
    bool CellSelected(int dataCol, const db::TBookmark& bookmark) const;
    db::TBookmark GetTopRow() const;
    db::TBookmark GetBottomRow() const;
    int GetLeftCol() const;
    int GetRightCol() const;
    bool DataReady() const;
    ui::TRect CornersScreenRect(int col1, const db::TBookmark& bookmark1, int col2,
                                const db::TBookmark& bookmark2) const;
    TGridRect CoveredGridRect() const;

    TDBCell Anchor;
    TDBCell ShiftCell;

private:
    void CheckDataReady(const char* message) const;
    int Compare(const db::TBookmark& a, const db::TBookmark& b) const;
    void RepaintChange(const ui::TRect& before, const ui::TRect& after);

    TDBGridXSelection& owner_;
    const TDBGridState& state_;
    TDBGridCells& cells_;
};

class TDBGridXSelection : public QObject {
    Q_OBJECT
public:
    TDBGridXSelection(const TDBGridState& state, TDBGridCells& cells);
    ~TDBGridXSelection() override = default;
    TDBGridXSelection(const TDBGridXSelection&) = delete;
    TDBGridXSelection& operator=(const TDBGridXSelection&) = delete;

    TDBGridSelectionType SelectionType() const { return selectionType_; }
    void SetSelectionType(TDBGridSelectionType kind);
    TDBGridXSelectionCols& Columns() { return columns_; }
    TDBGridXSelectionRect& Rect() { return rect_; }
    TBookmarkListX& GetRows() const { return rows_; }

    void Clear();
    void SelectAll();
    // Drops the selection where the grid's options let a move or a plain
    // click drop it; an extension under way ends either way.
    void Drop();
    // The kinds the grid lets the user select; narrowing them clears a
    // selection of a kind no longer allowed.
    TDBGridSelectionTypes AllowedKinds() const { return allowedKinds_; }
    void SetAllowedKinds(TDBGridSelectionTypes kinds);
    // Needs multi-select on; a row-selecting grid selects only whole records.
    bool KindAllowed(TDBGridSelectionType kind) const;
    // Drops a kind whose list has run empty.
    void UpdateState();
    void SetLinkActive(bool active);
    bool CellSelected(int dataCol, const db::TBookmark& bookmark) const;
    TGridRect CoveredGridRect() const;
    void SelectionChanged();

    // Extending the record selection by moving the current record: records
    // passed on the way away from the anchor are marked, those passed on the
    // way back unmarked; toggling turns each record over instead.
    void SetToggling(bool value) { toggling_ = value; }
    bool Extending() const { return extending_; }
    void StopExtending() { extending_ = false; }
    // The current record becomes the anchor of an extension under way.
    void AnchorExtension();
    // One step of the current record by direction (1 down, -1 up): before it
    // leaves its record, and once it reached the next.
    void BeforeExtensionStep(int direction);
    void AfterExtensionStep(int direction);

signals:
    // The kind of selection changed: the editor shows its cell anew.
    void KindChanged();
    // The selection was emptied: an editor that always shows comes back.
    void Cleared();
    // Anything selected changed.
    void Changed();

private:
    friend class TBookmarkListX;
    void ClearKind();
    void MarkStep(bool awayFromAnchor);
    int SideOfAnchor() const;
    void SetSelectionTypeDirectly(TDBGridSelectionType kind) { selectionType_ = kind; }

    const TDBGridState& state_;
    TDBGridCells& cells_;
    TDBGridSelectionType selectionType_ = gstNon;
    // Searched by the const answers; the list's search is not const.
    mutable TBookmarkListX rows_;
    TDBGridXSelectionCols columns_;
    TDBGridXSelectionRect rect_;
    bool toggling_ = false;
    bool extending_ = false;
    db::TBookmark anchor_;
    TDBGridSelectionTypes allowedKinds_ = SelectionTypeBit(gstRecordBookmarks) |
                                          SelectionTypeBit(gstRectangle) |
                                          SelectionTypeBit(gstColumns) | SelectionTypeBit(gstAll);
};

} // namespace kx
