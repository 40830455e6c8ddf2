#pragma once
// How the grid answers its input collaborators (incremental search, record
// moving, auto-scroll): their narrow view of the grid.

#include "grid/dbgrid/celledit/dbgridcellediting.h"
#include "grid/dbgrid/columns/dbgridfooter.h"
#include "grid/dbgrid/customdbgridx.h"
#include "grid/dbgrid/filterrow/dbgridfilterrow.h"
#include "grid/dbgrid/input/dbgridautoscroll.h"
#include "grid/dbgrid/input/dbgridincsearch.h"
#include "grid/dbgrid/input/dbgridinputhost.h"
#include "grid/dbgrid/input/dbgridinputstate.h"
#include "grid/dbgrid/input/dbgridkeyboard.h"
#include "grid/dbgrid/input/dbgridmouse.h"
#include "grid/dbgrid/input/dbgridrecordcursor.h"
#include "grid/dbgrid/input/dbgridrecordmover.h"
#include "grid/dbgrid/input/dbgridselection.h"
#include "grid/dbgrid/sizing/dbgridlayouter.h"

namespace kx {

class TCustomDBGridX::TInputLink final : public TDBGridInputHost {
public:
    explicit TInputLink(TCustomDBGridX& grid) : grid_(grid) {}

    TCustomGridX& BaseGrid() override { return grid_; }
    const TCustomGridX& BaseGrid() const override { return grid_; }
    TDBGridColumnsX* Columns() const override { return grid_.Columns(); }
    TGridDataLinkX* DataLink() const override { return grid_.DataLink(); }
    TDBGridOptions Options() const override { return grid_.Options(); }
    TDBGridOptionsX OptionsX() const override { return grid_.OptionsX(); }
    int CurrentDataColumn() const override { return grid_.CurrentDataColumn(); }
    db::TField* CurrentField() const override { return grid_.CurrentField(); }
    int DataToRawColumn(int dataCol) const override { return grid_.DataToRawColumn(dataCol); }
    bool Loading() const override { return grid_.Loading(); }
    bool ColumnEditable(int dataCol) const override {
        return grid_.cellEditing_->ColumnEditable(dataCol);
    }
    bool EditorShown() const override { return grid_.cellEditing_->EditorShown(); }
    bool EditorAlwaysShown() const override {
        return (grid_.options_ & dgAlwaysShowEditor) && !grid_.filterRow_->EditMode();
    }
    void ShowEditor() override { grid_.ShowEditor(); }
    void RefreshEditor() override { grid_.cellEditing_->RefreshEditor(); }
    const QString& EditText() const override { return grid_.EditText(); }
    void StopIncSearch() override { grid_.incSearch_->Stop(); }
    void InvalidateRow(int row) override { grid_.InvalidateRow(row); }
    bool LocateText(const QString& fieldName, const QString& text, int options,
                    TLocateTextDirection direction, TLocateTextMatching matching,
                    int range) override {
        return grid_.LocateText(fieldName, text, options, direction, matching, range);
    }
    int IndicatorOffset() const override { return grid_.layouter_->IndicatorOffset(); }
    int TitleOffset() const override { return grid_.layouter_->TitleOffset(); }
    int ReadableRowCount() const override { return grid_.recordCursor_->ReadableRowCount(); }
    int BeginReadRow(int dataRow) const override {
        return grid_.recordCursor_->BeginReadRow(dataRow);
    }
    void EndReadRow(int saved) const override { grid_.recordCursor_->EndReadRow(saved); }
    IMemTableX* MemTable() const override { return grid_.recordCursor_->MemTable(); }
    bool TreeViewShown() const override { return grid_.recordCursor_->TreeViewShown(); }
    void ScrollDataRowsTo(int topRow) override { grid_.recordCursor_->ScrollDataRowsTo(topRow); }
    int FooterRowCount() const override { return grid_.FooterRowCount(); }
    void InvalidateFooter() override { grid_.footer_->Invalidate(); }
    void ApplyVertScrollBarValues(int min, int max, int page, int pos) override {
        grid_.layouter_->ApplyVertScrollBarValues(min, max, page, pos);
    }
    bool VertScrollBarTracking() const override {
        return grid_.layouter_->VertScrollBar()->Tracking;
    }
    TColumnsXList* VisibleColumns() const override { return grid_.VisibleColumns(); }
    bool SelectionKindAllowed(TDBGridSelectionType kind) const override {
        return grid_.selection_->KindAllowed(kind);
    }
    TDBGridSelectionTypes AllowedSelections() const override {
        return grid_.selection_->AllowedKinds();
    }
    TBookmarkListX& SelectedRows() const override { return grid_.selection_->GetRows(); }
    void ClearSelection() override { grid_.selection_->Drop(); }
    TDBGridAllowedOperations AllowedOperations() const override {
        return grid_.AllowedOperations();
    }
    bool ReadOnly() const override { return grid_.ReadOnly(); }
    bool KeyDeletesRecords() const override { return grid_.KeyDeletesRecords; }
    int VisibleDataRowCount() const override { return grid_.VisibleDataRowCount(); }
    bool BeginCellEdit() override;
    void RunEditAction(TGridEditActionsX kind) override;
    bool DeleteSelectionByKey() override;
    bool PasteIntoIncSearch() override;
    void StopTracking() override { grid_.mouse_->StopTracking(); }
    TDBGridXInput& Input() override { return grid_.mouse_->State(); }
    bool IsSizingPoint(int x, int y) const override { return grid_.IsSizingPoint(x, y); }
    TColumnX* ColumnAtGridCol(int col) const override;
    int RawToDataColumn(int col) const override { return grid_.RawToDataColumn(col); }
    void ColWidthsChanged() override { grid_.ColWidthsChanged(); }
    void CancelTracking() override {
        grid_.mouse_->StopTracking();
        grid_.CancelMode();
    }
    int TrackingMode() const override { return grid_.mouse_->State().TrackingMode; }
    void SetTrackingMode(int mode) override {
        TDBGridXInput& state = grid_.mouse_->State();
        state.TrackingMode = mode;
        if (mode != tmNone)
            state.Tracking = true;
    }
    const TDBGridXInput& InputState() const override { return grid_.mouse_->State(); }
    void StartTimer(int interval) override { grid_.autoScroll_->Start(interval); }
    void StopTimer() override { grid_.autoScroll_->Stop(); }
    ui::TRect DataCellsBoxRect() const override { return grid_.autoScroll_->DataCellsBox(); }
    void BeginLayout() override { grid_.BeginLayout(); }
    void EndLayout() override { grid_.EndLayout(); }
    bool LayoutUpdateHeld() const override { return grid_.layouter_->LayoutUpdateHeld(); }
    void MoveBySelecting(bool select, int distance, bool rowWise, bool toEdge) override {
        grid_.keyboard_->MoveBySelecting(select, distance, rowWise, toEdge);
    }
    void MoveToColumn(int col, int step, bool extendRect) override;
    TDBGridXSelection& Selection() const override { return grid_.Selection(); }
    void TrackRecordMoving(QPoint pointer) override { grid_.recordMover_->Track(pointer); }
    // No veto: any record move may start.
    bool CanStartRecordMoving(int, int, QPoint) override { return true; }
    int DropPosition(int row, QPoint pointer, int& treeLevel) const override {
        return grid_.recordMover_->DropPosition(row, pointer, treeLevel);
    }
    bool MoveSelectedRecordsTo(int toDataRow, int treeLevel, bool checkOnly) override {
        return grid_.recordMover_->MoveSelectedRecordsTo(toDataRow, treeLevel, checkOnly);
    }
    bool MoveRecords(const QList<db::TBookmark>& bookmarks, int toDataRow, bool checkOnly,
                     int treeLevel) override;
    bool EndRowDrag(int& origin, int& destination, QPoint mousePt) override {
        return grid_.TCustomGridX::EndRowDrag(origin, destination, mousePt);
    }
    bool AcquireFocus() override { return grid_.AcquireFocus(); }
    void BaseMouseDown(ui::TMouseButton button, ui::TShiftState shift, int x, int y) override {
        grid_.TCustomGridX::MouseDown(button, shift, x, y);
    }
    void ControlMouseDown(ui::TMouseButton button, ui::TShiftState shift, int x, int y) override {
        grid_.ui::TCustomControl::MouseDown(button, shift, x, y);
    }
    void BaseMouseMove(ui::TShiftState shift, int x, int y) override {
        grid_.TCustomGridX::MouseMove(shift, x, y);
    }
    void BaseMouseUp(ui::TMouseButton button, ui::TShiftState shift, int x, int y) override {
        grid_.TCustomGridX::MouseUp(button, shift, x, y);
    }
    int ColumnSizingAt(int x, int y) const override;
    bool FilterRowMouseDown(ui::TMouseButton button, int x, int y) override;
    bool FilterEditMode() const override { return grid_.filterRow_->Editing(); }
    void HideFilterEditor() override;
    bool StartRecordMoving(int x, int y, ui::TShiftState shift) override {
        return grid_.recordMover_->Start(x, y, shift, false);
    }
    void StopRecordMoving(bool accept) override { grid_.recordMover_->Stop(accept); }
    void FitColumns(const std::vector<TColumnX*>& columns) override;
    void TrackToolTip(QPoint point) override;
    void TitleClicked(TColumnX* column) override {
        if (grid_.OnTitleClick)
            grid_.OnTitleClick(column);
    }
    void CellClicked(TColumnX* column) override { grid_.FireCellClick(column); }

private:
    bool DefaultMoveRecords(const QList<db::TBookmark>& bookmarks, int toRecNo, bool checkOnly,
                            int treeLevel);

    TCustomDBGridX& grid_;
};

} // namespace kx
