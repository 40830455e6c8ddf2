#pragma once
// The grid's filter row: the switch that shows it, one drop-down edit box
// over one filter cell at a time, moved between the cells by keys, filled
// with the column's values and the special entries, and the filter applied
// through the grid. It keeps its own state, reads the grid's, drives the
// selection, layout and sort markers it touches, and tells the grid the rest
// through TDBGridFilterRowHost.

#include "grid/dbgrid/filterrow/dbgridfilter.h"
#include "grid/dbgrid/filterrow/dbgridfilterrowhost.h"
#include "grid/dbgrid/state/dbgridcells.h"
#include "grid/dbgrid/state/dbgridstate.h"
#include "platform/ui/colors.h"

#include <QPoint>

#include <memory>

class QPalette;

namespace kx {

class TColumnX;
class TInplaceFilterEditX;
class TDBGridFooter;
class TDBGridLayouter;
class TDBGridTitle;
class TDBGridXSelection;

// The filter cells' colour: the fixed colour made paler.
ui::TColor FilterCellColor(ui::TColor fixedColor, const QPalette& palette);

class TDBGridFilterRow {
public:
    TDBGridFilterRow(const TDBGridState& state, TDBGridCells& cells, TDBGridFilterRowHost& host,
                     TDBGridXSelection& selection, TDBGridLayouter& layouter, TDBGridTitle& title,
                     TDBGridFooter& footer);
    ~TDBGridFilterRow();
    TDBGridFilterRow(const TDBGridFilterRow&) = delete;
    TDBGridFilterRow& operator=(const TDBGridFilterRow&) = delete;

    TSTDBGridXFilter* STFilter() const { return stFilter_.get(); }
    TInplaceFilterEditX* Editor() const { return editor_; }
    int Column() const { return column_; }
    // The editor is on, whether or not a selection hides it.
    bool EditMode() const { return editMode_; }
    // Filter editing is on and no selection hides the editor.
    bool Editing() const;
    // The data column shows a filter cell.
    bool HasFilterCell(int dataCol) const;
    bool HasDropDown(const TColumnX* column) const;
    // The editor is shown and takes the grid's focus and wheel.
    bool EditorActive() const;
    // A column's filter text changed: the cells and the editor show it.
    void ColumnFilterChanged();
    // The selection was emptied: an editor that always shows comes back to
    // the current cell, unless the filter row holds the typing.
    void SelectionCleared();

    void ShowEditor(int dataCol);
    void HideEditor();
    void PlaceEditor(bool reload);
    // Up from the data cells: the editor opens over the current column, or
    // with row select over the last filter column in view, else the first
    // shown one.
    void Enter();
    // The editor's text goes into its column filter first; the leftmost
    // column, the editor and the footers are set right again also when the
    // filter fails.
    void Apply();
    void Clear();
    // A press on a filter cell opens the editor there; true when it did.
    bool MouseDown(ui::TMouseButton button, int x, int y);
    // The editor outlives the grid's own part while Qt frees the children.
    void DetachEditor();

    // The editor's keys as the grid hears them from the box.
    void EditorKeyDown(int& key, ui::TShiftState shift);
    void EditorKeyPress(QChar& key);
    // The press that opened the editor, for its double click; read once.
    void GetMouseDownInfo(QPoint& screenPoint, qint64& time);

private:
    void SetUpEditor();
    void HideEditorBox();
    void BringIntoView(int dataCol);
    void ColumnFilterToEditor(int dataCol);
    void EditorToColumnFilter(int dataCol);
    bool KeyDown(int key, ui::TShiftState shift);
    void Move(int start, int step, bool toEdge);
    void LeaveToData(ui::TShiftState shift);
    void DropDown();
    void ClosingUp(int chosenIndex, bool& accept);
    void ClosedUp(bool accept);
    void SortByEntry(TColumnX* column, bool ascending);
    bool ApplyOnCloseUp() const;

    const TDBGridState& state_;
    TDBGridCells& cells_;
    TDBGridFilterRowHost& host_;
    TDBGridXSelection& selection_;
    TDBGridLayouter& layouter_;
    TDBGridTitle& title_;
    TDBGridFooter& footer_;
    std::unique_ptr<TSTDBGridXFilter> stFilter_;
    TInplaceFilterEditX* editor_ = nullptr;
    int column_ = -1;
    bool editMode_ = false;
    QPoint pressPoint_;
    qint64 pressTime_ = 0;
};

} // namespace kx
