#pragma once
// How the grid answers its collaborators: one nested class of the grid for
// each host, answering what only the grid does, and all of them in one
// object that the grid makes first, so that every collaborator made after it
// finds its host there. The answers longer than a call of the grid are in
// gridlinks.cpp.

#include "grid/dbgrid/bands/dbgridfooter.h"
#include "grid/dbgrid/bands/dbgridtitle.h"
#include "grid/dbgrid/celledit/dbgridcellediting.h"
#include "grid/dbgrid/celledit/dbgridcelleditinghost.h"
#include "grid/dbgrid/columns/dbgridcolumnshost.h"
#include "grid/dbgrid/dbgridparts.h"
#include "grid/dbgrid/drawing/dbgridpainter.h"
#include "grid/dbgrid/drawing/dbgridpainterhost.h"
#include "grid/dbgrid/filterrow/dbgridfilterrowhost.h"
#include "grid/dbgrid/input/dbgrideditactions.h"
#include "grid/dbgrid/input/dbgrideditactionshost.h"
#include "grid/dbgrid/input/dbgridincsearch.h"
#include "grid/dbgrid/input/dbgridinputhost.h"
#include "grid/dbgrid/input/dbgridmouse.h"
#include "grid/dbgrid/layout/columnfitting.h"
#include "grid/dbgrid/layout/dbgridlayouter.h"
#include "grid/dbgrid/selection/dbgridselection.h"

namespace kx {

// How the grid answers its filter row: the filter row's narrow view of the grid.
class TCustomDBGridX::TFilterRowLink final : public TDBGridFilterRowHost {
public:
    explicit TFilterRowLink(TCustomDBGridX& grid) : grid_(grid) {}

    QObject* EditorHolder() override { return &grid_; }
    bool LeaveFilterByCtrlTab(int key, ui::TShiftState shift) override {
        return grid_.LeaveByCtrlTab(key, shift);
    }
    void FireApplyFilter() override;

private:
    TCustomDBGridX& grid_;
};

// How the grid answers its cell editing: the cell editing's narrow view of
// the grid.
class TCustomDBGridX::TCellEditingLink final : public TDBGridCellEditingHost {
public:
    explicit TCellEditingLink(TCustomDBGridX& grid) : grid_(grid) {}

    bool GridCanEditShow() const override { return grid_.TCustomGridX::CanEditShow(); }
    void FireGetCellParams(TColumnX* column, QFont& font, ui::TColor& background,
                           TGridDrawState state) override {
        grid_.FireGetCellParams(column, font, background, state);
    }
    void FireEditButtonClick() override {
        if (grid_.OnEditButtonClick)
            grid_.OnEditButtonClick(&grid_);
    }

private:
    TCustomDBGridX& grid_;
};

// How the grid answers its painter and tool tips: the hooks a grid of its own
// kind overrides stay virtual members of the grid; the link calls them.
class TCustomDBGridX::TPainterLink final : public TDBGridPainterHost {
public:
    explicit TPainterLink(TCustomDBGridX& grid) : grid_(grid) {}

    bool GridOrEditorFocused() const override { return grid_.GridOrEditorFocused(); }
    void DrawRaisedEdge(ui::TCanvas& canvas, const ui::TRect& rect) const override {
        grid_.DrawEdgeX(canvas, rect, true, true, false);
    }
    bool Cell3D(int col, int row, TCellAreaKind kind) const override {
        return grid_.Cell3D(col, row, kind);
    }
    bool IsCellSelected(int col, int row, int dataCol, int dataRow) const override {
        return grid_.IsCellSelected(col, row, dataCol, dataRow);
    }
    bool DataCellHighlight(TColumnX* column, QFont& font, ui::TColor& fontColor,
                           ui::TColor& background, TGridDrawState& state, int dataCol,
                           int dataRow) override {
        return grid_.DataCellHighlight(column, font, fontColor, background, state, dataCol,
                                       dataRow);
    }
    bool FixedCellHighlight(QFont& font, ui::TColor& fontColor, ui::TColor& background,
                            bool selected, int areaKind, int areaSubKind) override {
        return grid_.FixedCellHighlight(font, fontColor, background, selected, areaKind,
                                        areaSubKind);
    }
    void DrawDataCell(const ui::TRect& rect, db::TField* field, TGridDrawState state) override {
        grid_.DrawDataCell(rect, field, state);
    }
    bool DataCellDrawnOver(const db::TField* field) const override {
        return grid_.DataCellDrawnOver(field);
    }
    void FireGetCellParams(TColumnX* column, QFont& font, ui::TColor& background,
                           TGridDrawState state) override {
        grid_.FireGetCellParams(column, font, background, state);
    }
    void FireDrawColumnCell(const ui::TRect& rect, int dataCol, TColumnX* column,
                            TGridDrawState state) override {
        grid_.FireDrawColumnCell(rect, dataCol, column, state);
    }
    void FireGetFooterParams(int dataCol, int row, TColumnX* column, QFont& font,
                             ui::TColor& background, int& alignment, TGridDrawState state,
                             QString& text) override {
        if (grid_.OnGetFooterParams)
            grid_.OnGetFooterParams(&grid_, dataCol, row, column, font, background, alignment,
                                    state, text);
    }
    void FireDrawFooterCell(int dataCol, int row, TColumnX* column, const ui::TRect& rect,
                            TGridDrawState state) override {
        if (grid_.OnDrawFooterCell)
            grid_.OnDrawFooterCell(&grid_, dataCol, row, column, rect, state);
    }
    void FireGetBtnParams(TColumnX* column, QFont& font, ui::TColor& background, int& sortMarker,
                          bool isDown) override {
        if (grid_.OnGetBtnParams)
            grid_.OnGetBtnParams(&grid_, column, font, background, sortMarker, isDown);
    }

private:
    TCustomDBGridX& grid_;
};

// How the grid answers its input collaborators: what only the grid does for
// a key or a press.
class TCustomDBGridX::TInputLink final : public TDBGridInputHost {
public:
    explicit TInputLink(TCustomDBGridX& grid) : grid_(grid) {}

    bool AcquireFocus() override { return grid_.AcquireFocus(); }
    void ShowEditor() override { grid_.ShowEditor(); }
    bool LocateText(const QString& fieldName, const QString& text, int options,
                    TLocateTextDirection direction, TLocateTextMatching matching,
                    int range) override {
        return grid_.LocateText(fieldName, text, options, direction, matching, range);
    }
    bool KeyDeletesRecords() const override { return grid_.KeyDeletesRecords; }
    bool MoveRecords(const QList<db::TBookmark>& bookmarks, int toDataRow, bool checkOnly,
                     int treeLevel) override;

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
    void CancelMode() override;
    bool IsSizingPoint(int x, int y) const override { return grid_.IsSizingPoint(x, y); }
    int ColumnSizingAt(int x, int y) const override;
    bool EndRowDrag(int& origin, int& destination, QPoint mousePt) override {
        return grid_.TCustomGridX::EndRowDrag(origin, destination, mousePt);
    }
    void ColWidthsChanged() override { grid_.ColWidthsChanged(); }

    void ColExit() override {
        if (grid_.OnColExit)
            grid_.OnColExit(&grid_);
    }
    void ColEnter() override {
        if (grid_.OnColEnter)
            grid_.OnColEnter(&grid_);
    }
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

// How the grid answers its title row: the title's narrow view of the grid.
class TCustomDBGridX::TTitleLink final : public TDBGridTitleHost {
public:
    explicit TTitleLink(TCustomDBGridX& grid) : grid_(grid) {}

    void FireTitleButtonClick(TColumnX* column) override;
    void ApplySorting() override;

private:
    TCustomDBGridX& grid_;
};

// How the grid answers its footer: the footer's narrow view of the grid.
class TCustomDBGridX::TFooterLink final : public TDBGridFooterHost {
public:
    explicit TFooterLink(TCustomDBGridX& grid) : grid_(grid) {}

    double CharacterWidth(const QFont& font) const override;
    void RowCountChanged() override;
    void CellParams(int dataCol, int footerRow, TColumnX* column, QFont& font,
                    ui::TColor& background, int& alignment, QString& text) override;
    void RecalcAllStarting(TDBSumListProducer* sumList) override;
    void RecalcAllDone(TDBSumListProducer* sumList) override;

private:
    TCustomDBGridX& grid_;
};

// How the grid answers its layouter: the layouter's narrow view of the grid.
class TCustomDBGridX::TLayoutLink final : public TDBGridLayouterHost {
public:
    explicit TLayoutLink(TCustomDBGridX& grid) : grid_(grid) {}

    void BuildFieldMap() override { grid_.BuildFieldMap(); }
    void UpdateColumnTabStops() override { grid_.UpdateColumnTabStops(); }
    void UpdateRowCount() override { grid_.UpdateRowCount(); }
    void UpdateScrollBar() override { grid_.UpdateScrollBar(); }
    void UpdateCurrentRow() override { grid_.UpdateCurrentRow(); }
    void Scroll(bool vertical, int code, int pos) override {
        grid_.ScrollAction(vertical ? ui::SB_VERT : ui::SB_HORZ, code, pos);
    }

private:
    TCustomDBGridX& grid_;
};

// How the grid answers its edit actions: their narrow view of the grid.
class TCustomDBGridX::TEditActionsLink final : public TDBGridEditActionsHost {
public:
    explicit TEditActionsLink(TCustomDBGridX& grid) : grid_(grid) {}

    bool GridOrEditorFocused() const override { return grid_.GridOrEditorFocused(); }
    void RunClipboardCommand(
        const std::function<void(TCustomDBGridX* grid, bool wholeGrid)>& command) override {
        command(&grid_, false);
    }

private:
    TCustomDBGridX& grid_;
};

// How the grid answers its columns: the columns' narrow view of the grid,
// and the one that fitting them to what they show reads.
class TCustomDBGridX::TColumnsLink final : public TDBGridColumnsHost, public TColumnFittingHost {
public:
    explicit TColumnsLink(TCustomDBGridX& grid) : grid_(grid) {}

    TGridDataLinkX* DataLink() const override { return grid_.DataLink(); }
    TDBGridXColumnDefValuesX* ColumnDefValues() const override { return grid_.ColumnDefValues(); }
    TDBGridXSumList* SumList() const override { return grid_.parts_->state_->SumList(); }
    TColumnGridDefaults Defaults() const override;
    double CharacterWidth(const QFont& font) const override { return grid_.CharacterWidth(font); }

    bool CanModifyRecord() const override { return grid_.parts_->state_->CanModifyRecord(); }
    bool EditorShown() const override { return grid_.parts_->state_->EditorShown(); }
    QString EditorText() const override { return grid_.parts_->state_->EditorText(); }
    bool HasDatasetCursor() const override;

    // Fitting columns to what they show.
    int CheckBoxWidth() const override;
    void FillFittedCellParams(TColumnX* column, TColCellParamsX& params) override;
    void SaveRowPosition() override { grid_.SaveRowPosition(); }
    void RestoreRowPosition() override { grid_.RestoreRowPosition(); }

private:
    TCustomDBGridX& grid_;
};

// How the grid answers its data link: the link's narrow view of the grid.
class TCustomDBGridX::TDataLinkReactions final : public TGridDataLinkHost {
public:
    explicit TDataLinkReactions(TCustomDBGridX& grid) : grid_(grid) {}

    void LinkActive(bool active) override { grid_.LinkActive(active); }
    void LinkDataSetChanged() override { grid_.LinkDataSetChanged(); }
    void DataSetScrolled(int distance) override { grid_.DataChanged(distance); }
    void FocusField(db::TField* field) override;
    void RecordChanged(db::TField* field) override { grid_.RecordChanged(field); }
    void UpdateData() override { grid_.UpdateData(); }

private:
    TCustomDBGridX& grid_;
};

struct TCustomDBGridX::TLinks {
    explicit TLinks(TCustomDBGridX& grid)
        : FilterRow(grid), CellEditing(grid), Painter(grid), Input(grid), Title(grid), Footer(grid),
          Layout(grid), EditActions(grid), Columns(grid), DataLink(grid) {}
    TFilterRowLink FilterRow;
    TCellEditingLink CellEditing;
    TPainterLink Painter;
    TInputLink Input;
    TTitleLink Title;
    TFooterLink Footer;
    TLayoutLink Layout;
    TEditActionsLink EditActions;
    TColumnsLink Columns;
    TDataLinkReactions DataLink;
};

} // namespace kx
