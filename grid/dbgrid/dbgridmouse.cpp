// The data-aware grid's mouse: clicks that move the record and the column,
// title buttons with sort marking, record and rectangle selections by click
// and drag, column sizing and moving through the base grid, and the double
// click that fits a column.

#include "grid/dbgrid/base/griddatalinkx.h"
#include "grid/dbgrid/columns/columntitlex.h"
#include "grid/dbgrid/columns/dbgridfooter.h"
#include "grid/dbgrid/columns/dbgridtitle.h"
#include "grid/dbgrid/customdbgridx.h"
#include "grid/dbgrid/drawing/dbgridhints.h"
#include "grid/dbgrid/filterrow/dbgridfilterrow.h"
#include "grid/dbgrid/input/dbgridautoscroll.h"
#include "grid/dbgrid/input/dbgridfrozensizing.h"
#include "grid/dbgrid/input/dbgridinputstate.h"
#include "grid/dbgrid/input/dbgridkeyboard.h"
#include "grid/dbgrid/input/dbgridmouseselection.h"
#include "grid/dbgrid/input/dbgridrecordcursor.h"
#include "grid/dbgrid/input/dbgridrecordmover.h"
#include "grid/paint/gridpictures.h"
#include "platform/db/datasets/dataset.h"

#include <QFontMetrics>
#include <QScopeGuard>
#include <QStyle>

#include <algorithm>

#include <cstdlib>

namespace kx {

using ui::ssCtrl;
using ui::ssShift;
using ui::TMouseButton;

namespace {

// A title button dragged sideways further than this becomes a column move.
constexpr int kTitleDragThreshold = 3;
// The room a fitted column keeps beside its content.
constexpr int kFitMargin = 4;

double StepOf(ui::TShiftState shift) {
    return (shift & ssShift) ? -1 : 1;
}

} // namespace

TColumnX* TCustomDBGridX::ColumnAtGridCol(int col) const {
    const int dataCol = RawToDataColumn(col);
    return dataCol >= 0 && dataCol < columns_->Count() ? columns_->GetColumn(dataCol) : nullptr;
}

void TCustomDBGridX::MouseDown(TMouseButton button, ui::TShiftState shift, int x, int y) {
    TDBGridXInput& input = *input_;
    input.CheckBoxCell = {-1, -1};
    input.MouseDownPoint = QPoint(x, y);
    if (!AcquireFocus())
        return;
    if (button == TMouseButton::mbLeft && (shift & ui::ssDouble)) {
        DoubleClickDown(shift, x, y);
        return;
    }
    if (button == TMouseButton::mbLeft && frozenSizing_->Start(x, y))
        return;
    if (IsSizingPoint(x, y)) {
        if (dataLink_->EditorChanged())
            dataLink_->UpdateRecord();
        TCustomGridX::MouseDown(button, shift, x, y);
        return;
    }
    const TGridCoord cell = MouseCoord(x, y);
    if ((button == TMouseButton::mbLeft || button == TMouseButton::mbRight) &&
        FilterRow().MouseDown(button, x, y))
        return;
    if (FilterRow().EditMode() && cell.Y >= titleOffset_)
        filterRow_->HideEditor();
    if (button == TMouseButton::mbLeft && mouseSelection_->IsColumnSelectPoint(x, y)) {
        mouseSelection_->ColumnSelectDown(shift, cell);
        ui::TCustomControl::MouseDown(button, shift, x, y);
        return;
    }
    if (cell.Y >= 0 && cell.Y < titleOffset_) {
        TitleMouseDown(button, shift, x, y, cell);
        return;
    }
    if (button == TMouseButton::mbLeft && cell.Y >= titleOffset_ && cell.Y < RowCount() &&
        dataLink_->Active() &&
        (StartRecordMoving(x, y, shift, false) || recordCursor_->TreeNodeClick(x, y, false)))
        return;
    if (cell.Y >= titleOffset_ && cell.Y < RowCount() && cell.X >= 0 && dataLink_->Active()) {
        mouseSelection_->DataRowDown(button, shift, cell);
        if (button == TMouseButton::mbLeft && (options_ & dgAlwaysShowEditor) &&
            !FilterRow().EditMode())
            ShowEditor();
    }
    ui::TCustomControl::MouseDown(button, shift, x, y);
}

// A double click on a column's sizing line fits the column; elsewhere it is
// the grid's double click.
void TCustomDBGridX::DoubleClickDown(ui::TShiftState shift, int x, int y) {
    TGridLayoutX layout;
    CalcDrawInfo(layout);
    TGridStateX state = gsNormal;
    int index = 0;
    int sizingPos = 0;
    int sizingOfs = 0;
    CalcSizingState(x, y, layout, state, index, sizingPos, sizingOfs);
    TColumnX* sized = state == gsColSizing ? ColumnAtGridCol(index) : nullptr;
    if (sized && (optionsX_ & dghDblClickOptimizeColWidth)) {
        OptimizeColWidth(sized);
    } else {
        const TGridCoord cell = MouseCoord(x, y);
        TColumnX* column = ColumnAtGridCol(cell.X);
        if (column && cell.Y >= titleOffset_ && dataLink_->Active() && SteppedByClick(column) &&
            column->DblClickNextVal())
            column->StepCellValue(StepOf(shift));
        DblClick();
    }
    ui::TCustomControl::MouseDown(TMouseButton::mbLeft, shift, x, y);
}

void TCustomDBGridX::TitleMouseDown(TMouseButton button, ui::TShiftState shift, int x, int y,
                                    TGridCoord cell) {
    TDBGridXInput& input = *input_;
    TColumnX* column = ColumnAtGridCol(cell.X);
    input.RightAsLeft = false;
    if (column && button == TMouseButton::mbRight && (options_ & dgColumnResize)) {
        button = TMouseButton::mbLeft;
        input.RightAsLeft = true;
    }
    if (column && button == TMouseButton::mbLeft && column->Title()->TitleButton()) {
        input.Tracking = true;
        SetMouseCapture(true);
        title_->PressButton(cell.X, x, y);
        return;
    }
    if (options_ & dgColumnResize) {
        if (cell.X < indicatorOffset_ && (options_ & dgMultiSelect) &&
            SelectionKindAllowed(gstAll)) {
            if (Selection().SelectionType() != gstNon)
                Selection().Clear();
            else
                Selection().SelectAll();
        }
        if (dataLink_->EditorChanged())
            dataLink_->UpdateRecord();
        TCustomGridX::MouseDown(button, shift, x, y);
        return;
    }
    ui::TCustomControl::MouseDown(button, shift, x, y);
}

void TCustomDBGridX::MouseMove(ui::TShiftState shift, int x, int y) {
    TDBGridXInput& input = *input_;
    input.LastMousePoint = QPoint(x, y);
    input.LastMouseShift = shift;
    if (!input.Tracking) {
        mouseSelection_->ShowCursor(x, y);
        hints_->TrackToolTip(QPoint(x, y));
    }
    if (input.Tracking && title_->ButtonHeld()) {
        title_->TrackButton(x, y);
        if (std::abs(x - input.MouseDownPoint.x()) > kTitleDragThreshold &&
            (options_ & dgColumnResize)) {
            const QPoint pressed = input.MouseDownPoint;
            StopTracking();
            SetMouseCapture(true);
            TCustomGridX::MouseDown(TMouseButton::mbLeft, shift & ~ui::ssDouble, pressed.x(),
                                    pressed.y());
        }
    } else if ((input.TrackingMode == tmSelectingRecords ||
                input.TrackingMode == tmSelectingRectangle) &&
               (shift & ui::ssLeft)) {
        mouseSelection_->SelectionDrag(x, y);
        autoScroll_->StartBeyondCells(QPoint(x, y), TDBGridMouseSelection::TimerInterval);
    } else if (input.TrackingMode == tmSelectingColumns) {
        mouseSelection_->ColumnSelectDrag(x);
    } else if (input.TrackingMode == tmSizingFrozenColumn) {
        frozenSizing_->Drag(x);
    } else if (input.TrackingMode == tmMovingRecords) {
        recordMover_->Track(QPoint(x, y));
    }
    TCustomGridX::MouseMove(shift, x, y);
}

void TCustomDBGridX::InputMouseUp(TMouseButton button, ui::TShiftState shift, int x, int y) {
    TDBGridXInput& input = *input_;
    if (input.TrackingMode == tmSizingFrozenColumn) {
        frozenSizing_->End();
        return;
    }
    if (input.TrackingMode == tmMovingRecords) {
        StopRecordMoving(true);
        StopTracking();
        return;
    }
    input.TrackingMode = tmNone;
    Selection().StopExtending();
    if (input.Tracking && title_->ButtonHeld()) {
        TColumnX* column = title_->ReleaseButton(x, y);
        StopTracking();
        if (column)
            title_->ButtonClicked(column, shift & ssCtrl);
        if (input.RightAsLeft)
            button = TMouseButton::mbLeft;
    }
    StopTracking();
    const TGridStateX baseState = GridState();
    TCustomGridX::MouseUp(button, shift, x, y);
    if (baseState == gsColSizing || baseState == gsRowSizing || button != TMouseButton::mbLeft)
        return;
    const TGridCoord cell = MouseCoord(x, y);
    TColumnX* column = ColumnAtGridCol(cell.X);
    if (!column)
        return;
    const TGridCoord checkCell = input.CheckBoxCell;
    input.CheckBoxCell = {-1, -1};
    // A click on a check box steps it, unless a double click does so.
    if (cell == checkCell && SteppedByClick(column) && !column->DblClickNextVal() &&
        !(shift & ui::ssDouble))
        column->StepCellValue(StepOf(shift));
    if (cell.Y >= 0 && cell.Y < titleOffset_) {
        if (OnTitleClick)
            OnTitleClick(column);
    } else if (cell.Y >= titleOffset_ && cell.Y < TopRow() + VisibleDataRowCount()) {
        FireCellClick(column);
    }
}

void TCustomDBGridX::StopTracking() {
    TDBGridXInput& input = *input_;
    if (!input.Tracking)
        return;
    StopRecordMoving(false);
    StopTimer();
    title_->CancelButton();
    input.Tracking = false;
    SetMouseCapture(false);
    input.HorzRectangle = false;
    input.TrackingMode = tmNone;
}

// With columns selected, or everything, the double-clicked column is fitted
// together with them.
void TCustomDBGridX::OptimizeColWidth(TColumnX* column) {
    std::vector<TColumnX*> fitted;
    switch (Selection().SelectionType()) {
    case gstColumns:
        fitted.assign(Selection().Columns().begin(), Selection().Columns().end());
        break;
    case gstAll:
        for (int i = 0; i < columns_->Count(); ++i)
            fitted.push_back(columns_->GetColumn(i));
        break;
    default:
        break;
    }
    if (std::find(fitted.begin(), fitted.end(), column) == fitted.end())
        fitted.push_back(column);
    OptimizeColsWidth(fitted);
}

int TCustomDBGridX::CellNeed(TColumnX* column) {
    int margin = kFitMargin;
    if (recordCursor_->IsFirstVisibleColumn(column))
        margin += recordCursor_->TreeIndent();
    if (column->AlwaysShowEditButton())
        margin += editButtonWidth_;
    switch (column->ReadCellKind()) {
    case cellImages:
        return margin + (column->ImageList() ? column->ImageList()->Width() : 0);
    case cellCheckBox:
        return margin + style()->pixelMetric(QStyle::PM_IndicatorWidth);
    default:
        break;
    }
    TColCellParamsX params;
    column->FillCellParams(params);
    FireGetCellParams(column, params.CellFont, params.CellColor, 0);
    column->FireGetCellParams(false, params);
    if (column->ImageList() && column->ShowImageAndText())
        margin += column->ImageList()->Width() + kFitMargin;
    return margin + QFontMetrics(params.CellFont).horizontalAdvance(params.CellText);
}

// Each column as wide as the widest of its title, its cells over every
// record and its footers; nothing changes while the grid shows no data.
void TCustomDBGridX::OptimizeColsWidth(const std::vector<TColumnX*>& columns) {
    db::TDataSet* dataSet = dataLink_->DataSet();
    if (!dataLink_->Active() || !dataSet)
        return;
    std::vector<int> needs;
    for (const TColumnX* column : columns)
        needs.push_back(title_->WidthNeeded(column));
    SaveRowPosition();
    dataSet->DisableControls();
    {
        const auto restore = qScopeGuard([this, dataSet] {
            RestoreRowPosition();
            dataSet->EnableControls();
        });
        for (dataSet->First(); !dataSet->Eof() && !dataSet->IsEmpty(); dataSet->Next()) {
            for (std::size_t i = 0; i < columns.size(); ++i)
                needs[i] = std::max(needs[i], CellNeed(columns[i]));
        }
    }
    const bool locked = !autoFitColWidths_ && AcquireLayoutLock();
    const auto unlock = qScopeGuard([this, locked] {
        if (locked)
            EndLayoutUpdate();
    });
    for (std::size_t i = 0; i < columns.size(); ++i)
        columns[i]->SetWidth(std::max(needs[i], footer_->WidthNeeded(columns[i])));
}

} // namespace kx
