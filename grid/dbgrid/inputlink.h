/*
 * TInputLink is how the grid's input collaborators reach the grid; each override forwards to a
 * grid member. The mouse overrides call qualified base-class handlers, which skips virtual
 * dispatch, so the input code reaches TCustomGridX's or ui::TCustomControl's handling without
 * landing in the grid's own override again. The column, title and cell notifications raise the
 * grid's handlers, and each is fired only when set. CancelTracking ends mouse tracking before the
 * grid leaves its current mode.
 */
#pragma once
// How the grid answers its input collaborators: what only the grid does for
// a key or a press.

#include "grid/dbgrid/customdbgridx.h"
#include "grid/dbgrid/input/dbgridinputhost.h"
#include "grid/dbgrid/input/dbgridmouse.h"

namespace kx {

// Nested in TCustomDBGridX, so it can call the grid's non-public members and qualified base
// handlers.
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
        // The qualified call runs TCustomGridX's MouseDown directly, bypassing TCustomDBGridX's
        // override.
        grid_.TCustomGridX::MouseDown(button, shift, x, y);
    }
    void ControlMouseDown(ui::TMouseButton button, ui::TShiftState shift, int x, int y) override {
        // Skips TCustomGridX as well and reaches the plain control's handler.
        grid_.ui::TCustomControl::MouseDown(button, shift, x, y);
    }
    void BaseMouseMove(ui::TShiftState shift, int x, int y) override {
        grid_.TCustomGridX::MouseMove(shift, x, y);
    }
    void BaseMouseUp(ui::TMouseButton button, ui::TShiftState shift, int x, int y) override {
        grid_.TCustomGridX::MouseUp(button, shift, x, y);
    }
    void CancelTracking() override {
        // Tracking is stopped first, then the grid's mode is cancelled.
        grid_.mouse_->StopTracking();
        grid_.CancelMode();
    }
    bool IsSizingPoint(int x, int y) const override { return grid_.IsSizingPoint(x, y); }
    int ColumnSizingAt(int x, int y) const override;
    bool EndRowDrag(int& origin, int& destination, QPoint mousePt) override {
        return grid_.TCustomGridX::EndRowDrag(origin, destination, mousePt);
    }
    void ColWidthsChanged() override { grid_.ColWidthsChanged(); }
    void TrackToolTip(QPoint point) override;

    void ColExit() override {
        // An unset handler means nothing fires.
        if (grid_.OnColExit)
            grid_.OnColExit(&grid_);
    }
    void ColEnter() override {
        if (grid_.OnColEnter)
            grid_.OnColEnter(&grid_);
    }
    void TitleClicked(TColumnX* column) override {
        // Unlike the column handlers, this one receives the clicked column rather than the grid.
        if (grid_.OnTitleClick)
            grid_.OnTitleClick(column);
    }
    void CellClicked(TColumnX* column) override { grid_.FireCellClick(column); }

private:
    bool DefaultMoveRecords(const QList<db::TBookmark>& bookmarks, int toRecNo, bool checkOnly,
                            int treeLevel);

    // Held by reference: the link must not outlive the grid it was built for.
    TCustomDBGridX& grid_;
};

} // namespace kx
