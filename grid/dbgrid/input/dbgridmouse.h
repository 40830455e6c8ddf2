#pragma once
// The data-aware grid's mouse: clicks that move the record and the column,
// title buttons with sort marking, record and rectangle selections by click
// and drag, frozen and other column sizing, record moving, and the double
// click that fits a column. It starts and ends what a held button does
// (input/dbgridtracking.h) and hands the press and the drag to the part
// that runs it.

#include "grid/dbgrid/input/dbgridtracking.h"

#include <QObject>

namespace kx {

class TColumnFitting;
class TColumnX;
class TDBGridAutoScroll;
class TDBGridCells;
class TDBGridFilterRow;
class TDBGridFrozenSizing;
class TDBGridInputHost;
class TDBGridMouseSelection;
class TDBGridRecordCursor;
class TDBGridRecordMover;
class TDBGridState;
class TDBGridTitle;
class TDBGridXSelection;

class TDBGridMouse : public QObject {
    Q_OBJECT
public:
    // A press or a drag goes to the part that runs it: the title's buttons,
    // the filter row, the frozen sizing, the mouse selection, the record
    // mover and the record cursor's tree; a double click on a sizing line
    // fits columns.
    TDBGridMouse(const TDBGridState& state, TDBGridCells& cells, TDBGridInputHost& host,
                 TDBGridTracking& tracking, TDBGridTitle& title, TDBGridXSelection& selection,
                 TDBGridFilterRow& filterRow, TDBGridFrozenSizing& frozenSizing,
                 TDBGridMouseSelection& mouseSelection, TDBGridRecordMover& recordMover,
                 TDBGridRecordCursor& recordCursor, TDBGridAutoScroll& autoScroll,
                 TColumnFitting& fitting)
        : state_(state), cells_(cells), host_(host), tracking_(tracking), title_(title),
          selection_(selection), filterRow_(filterRow), frozenSizing_(frozenSizing),
          mouseSelection_(mouseSelection), recordMover_(recordMover), recordCursor_(recordCursor),
          autoScroll_(autoScroll), fitting_(fitting) {}

    // What the held button does now.
    const TDBGridTracking& State() const { return tracking_; }

    void Down(ui::TMouseButton button, ui::TShiftState shift, int x, int y);
    void Move(ui::TShiftState shift, int x, int y);
    // The release once the column menu has had its say.
    void Up(ui::TMouseButton button, ui::TShiftState shift, int x, int y);
    void StopTracking();
    // A drag that must end ends its tracking and its timer.
    void Cancel();
    bool IsFrozenSizingPoint(int x, int y) const;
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
    TDBGridTracking& tracking_;
    TDBGridTitle& title_;
    TDBGridXSelection& selection_;
    TDBGridFilterRow& filterRow_;
    TDBGridFrozenSizing& frozenSizing_;
    TDBGridMouseSelection& mouseSelection_;
    TDBGridRecordMover& recordMover_;
    TDBGridRecordCursor& recordCursor_;
    TDBGridAutoScroll& autoScroll_;
    TColumnFitting& fitting_;
    // Where the button went down, and a right press on a title taken as a
    // left one.
    QPoint mouseDownPoint_;
    bool rightAsLeft_ = false;
};

} // namespace kx
