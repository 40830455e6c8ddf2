#pragma once
// The data-aware grid's mouse: clicks that move the record and the column,
// title buttons with sort marking, record and rectangle selections by click
// and drag, frozen and other column sizing, record moving, and the double
// click that fits a column. It owns what the mouse remembers between events
// (input/dbgridinputstate.h) and the parts that only the mouse drives.

#include "grid/dbgrid/input/dbgridfrozensizing.h"
#include "grid/dbgrid/input/dbgridinputparts.h"
#include "grid/dbgrid/input/dbgridinputstate.h"
#include "grid/dbgrid/input/dbgridmouseselection.h"

#include <QObject>

namespace kx {

class TColumnX;
class TDBGridAutoScroll;
class TDBGridInputHost;
class TDBGridRecordCursor;
class TDBGridTitle;

class TDBGridMouse : public QObject {
    Q_OBJECT
public:
    TDBGridMouse(const TDBGridInputParts& parts, TDBGridTitle& title);

    TDBGridXInput& State() { return input_; }
    const TDBGridXInput& State() const { return input_; }
    // What a held button does now (a TDBGridTrackingMode); any mode but
    // none holds the mouse.
    void SetTrackingMode(int mode) {
        input_.TrackingMode = mode;
        if (mode != tmNone)
            input_.Tracking = true;
    }

    void Down(ui::TMouseButton button, ui::TShiftState shift, int x, int y);
    void Move(ui::TShiftState shift, int x, int y);
    // The release once the column menu has had its say.
    void Up(ui::TMouseButton button, ui::TShiftState shift, int x, int y);
    void StopTracking();
    // A drag that must end ends its tracking and its timer.
    void Cancel();
    bool IsFrozenSizingPoint(int x, int y) const { return frozenSizing_.IsSizingPoint(x, y); }
    // The frozen border's cursor shows: while one is sized, or over one
    // while nothing else is.
    bool FrozenSizingCursorAt(int x, int y, bool baseGridBusy) const;
    // The double-clicked column is fitted; with columns selected, or
    // everything, together with them.
    void OptimizeColWidth(TColumnX* column);

signals:
    // The pointer moved with no button held: the cell's tool tip follows it.
    void Hovered(QPoint point);

private:
    void DoubleClickDown(ui::TShiftState shift, int x, int y);
    void TitleDown(ui::TMouseButton button, ui::TShiftState shift, int x, int y, TGridCoord cell);
    // The click that follows the release: a check box steps, the title or
    // the cell reports the click.
    void Clicked(ui::TShiftState shift, int x, int y);

    const TDBGridState& state_;
    TDBGridCells& cells_;
    TDBGridInputHost& host_;
    const TDBGridInputParts& parts_;
    TDBGridTitle& title_;
    TDBGridXInput input_;
    TDBGridFrozenSizing frozenSizing_;
    TDBGridMouseSelection selection_;
};

} // namespace kx
