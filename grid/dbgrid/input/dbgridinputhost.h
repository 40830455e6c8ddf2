#pragma once
// What the data-aware grid's input collaborators see of the grid: its base
// grid, columns, data link and options, the current cell, its editor, the
// text search and the rows they repaint.

#include "grid/base/customgridx.h"
#include "grid/dbgrid/base/dbgridoptions.h"
#include "grid/dbgrid/base/dbgridproperties.h"
#include "grid/dbgrid/base/textsearch.h"

#include "platform/db/datasets/dataset.h"

#include <QList>
#include <QPoint>
#include <QString>

#include <vector>

namespace kx {

namespace db {
class TField;
} // namespace db

class IMemTableX;
class TDBGridXSelection;
struct TDBGridXInput;
class TBookmarkListX;
class TColumnX;
class TColumnsXList;
class TDBGridColumnsX;
class TGridDataLinkX;

class TDBGridInputHost {
public:
    virtual TCustomGridX& BaseGrid() = 0;
    virtual const TCustomGridX& BaseGrid() const = 0;
    virtual TDBGridColumnsX* Columns() const = 0;
    virtual TGridDataLinkX* DataLink() const = 0;
    virtual TDBGridOptions Options() const = 0;
    virtual TDBGridOptionsX OptionsX() const = 0;

    virtual int CurrentDataColumn() const = 0;
    virtual db::TField* CurrentField() const = 0;
    virtual int DataToRawColumn(int dataCol) const = 0;
    virtual bool Loading() const = 0;
    virtual bool ColumnEditable(int dataCol) const = 0;
    virtual bool EditorShown() const = 0;
    virtual bool EditorAlwaysShown() const = 0;
    virtual void ShowEditor() = 0;
    // The editor reloads its text from the cell; the text it last reported.
    virtual void RefreshEditor() = 0;
    virtual const QString& EditText() const = 0;
    virtual void StopIncSearch() = 0;
    virtual void InvalidateRow(int row) = 0;
    virtual bool LocateText(const QString& fieldName, const QString& text, int options,
                            TLocateTextDirection direction, TLocateTextMatching matching,
                            int range) = 0;

    // Rows: reading a row's record (BeginReadRow answers what EndReadRow
    // takes back), a data set's own record cursor (null without one).
    virtual int IndicatorOffset() const = 0;
    virtual int TitleOffset() const = 0;
    virtual int ReadableRowCount() const = 0;
    virtual int BeginReadRow(int dataRow) const = 0;
    virtual void EndReadRow(int saved) const = 0;
    virtual IMemTableX* MemTable() const = 0;
    virtual bool TreeViewShown() const = 0;
    virtual void ScrollDataRowsTo(int topRow) = 0;
    virtual int FooterRowCount() const = 0;
    virtual void InvalidateFooter() = 0;
    // The vertical bar: its range, page and place, and whether its thumb is
    // being dragged.
    virtual void ApplyVertScrollBarValues(int min, int max, int page, int pos) = 0;
    virtual bool VertScrollBarTracking() const = 0;
    virtual TColumnsXList* VisibleColumns() const = 0;
    virtual bool SelectionKindAllowed(TDBGridSelectionType kind) const = 0;
    virtual TDBGridSelectionTypes AllowedSelections() const = 0;
    virtual TBookmarkListX& SelectedRows() const = 0;
    virtual void ClearSelection() = 0;

    // What the keys may do to the records, and the grid's edit actions:
    // RunEditAction runs one the grid offers; DeleteSelectionByKey deletes
    // a selection where the grid offers that, true when there was one to
    // delete; PasteIntoIncSearch types the clipboard into a running search,
    // true when one runs.
    virtual TDBGridAllowedOperations AllowedOperations() const = 0;
    virtual bool ReadOnly() const = 0;
    virtual bool KeyDeletesRecords() const = 0;
    virtual int VisibleDataRowCount() const = 0;
    virtual bool BeginCellEdit() = 0;
    virtual void RunEditAction(TGridEditActionsX kind) = 0;
    virtual bool DeleteSelectionByKey() = 0;
    virtual bool PasteIntoIncSearch() = 0;
    // A held mouse button lets go (and the base grid leaves its mode).
    virtual void StopTracking() = 0;
    virtual void CancelTracking() = 0;
    virtual void ColWidthsChanged() = 0;

    // What a held mouse button is doing (a TDBGridTrackingMode), and the
    // timer that steps while it is held beyond the cells.
    virtual int TrackingMode() const = 0;
    virtual void SetTrackingMode(int mode) = 0;
    virtual const TDBGridXInput& InputState() const = 0;
    virtual TDBGridXInput& Input() = 0;
    // The base grid's sizing band lies under the point.
    virtual bool IsSizingPoint(int x, int y) const = 0;
    virtual TColumnX* ColumnAtGridCol(int col) const = 0;
    virtual int RawToDataColumn(int col) const = 0;
    virtual void StartTimer(int interval) = 0;
    virtual void StopTimer() = 0;

    // Moves and layout batches of the scrolling.
    virtual ui::TRect DataCellsBoxRect() const = 0;
    virtual void BeginLayout() = 0;
    virtual void EndLayout() = 0;
    virtual bool LayoutUpdateHeld() const = 0;
    virtual void MoveBySelecting(bool select, int distance, bool rowWise, bool toEdge) = 0;
    virtual void MoveToColumn(int col, int step, bool extendRect) = 0;
    virtual TDBGridXSelection& Selection() const = 0;
    virtual void TrackRecordMoving(QPoint pointer) = 0;

    // The record move's hooks.
    virtual bool CanStartRecordMoving(int startRow, int targetRow, QPoint pointer) = 0;
    virtual int DropPosition(int row, QPoint pointer, int& treeLevel) const = 0;
    virtual bool MoveSelectedRecordsTo(int toDataRow, int treeLevel, bool checkOnly) = 0;
    virtual bool MoveRecords(const QList<db::TBookmark>& bookmarks, int toDataRow, bool checkOnly,
                             int treeLevel) = 0;
    virtual bool EndRowDrag(int& origin, int& destination, QPoint mousePt) = 0;

    // The mouse's way into the base grid's handlers and the grid's other
    // parts. ColumnSizingAt answers the grid column whose sizing line lies
    // under the point, -1 when none does.
    virtual bool AcquireFocus() = 0;
    virtual void BaseMouseDown(ui::TMouseButton button, ui::TShiftState shift, int x, int y) = 0;
    // The control's own press, past the base grid's selecting and sizing.
    virtual void ControlMouseDown(ui::TMouseButton button, ui::TShiftState shift, int x, int y) = 0;
    virtual void BaseMouseMove(ui::TShiftState shift, int x, int y) = 0;
    virtual void BaseMouseUp(ui::TMouseButton button, ui::TShiftState shift, int x, int y) = 0;
    virtual int ColumnSizingAt(int x, int y) const = 0;
    virtual bool FilterRowMouseDown(ui::TMouseButton button, int x, int y) = 0;
    virtual bool FilterEditMode() const = 0;
    virtual void HideFilterEditor() = 0;
    virtual bool StartRecordMoving(int x, int y, ui::TShiftState shift) = 0;
    // Accepted (the button released) the records move; else nothing moves.
    virtual void StopRecordMoving(bool accept) = 0;
    virtual void FitColumns(const std::vector<TColumnX*>& columns) = 0;
    virtual void TrackToolTip(QPoint point) = 0;
    virtual void TitleClicked(TColumnX* column) = 0;
    virtual void CellClicked(TColumnX* column) = 0;

protected:
    ~TDBGridInputHost() = default;
};

} // namespace kx
