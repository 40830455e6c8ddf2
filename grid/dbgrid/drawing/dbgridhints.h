#pragma once
// Tool tips over cut cell texts: the whole text laid over the cell in the
// cell's font and alignment, at once, for data cells, titles and footers
// that ask for it; a title's hint after the usual pause.

#include "grid/dbgrid/drawing/dbgriddrawingparts.h"
#include "grid/dbgrid/drawing/tooltipplacement.h"
#include "platform/ui/canvas.h"

#include <QPoint>
#include <QString>

class QEvent;

namespace kx {

class TColumnX;
class TDBGridPainterHost;
class TToolTipsWindow;

class TDBGridHints {
public:
    explicit TDBGridHints(const TDBGridDrawingParts& parts)
        : state_(*parts.State), cells_(*parts.Cells), host_(*parts.Host), parts_(parts) {}

    // What a data cell's hint shows: its text, or a picture's or check
    // box's name from the pick list.
    static QString CellHintText(const TColumnX* column);
    // The pause before a hint over point shows, in milliseconds.
    int HintShowPause(QPoint point) const;
    // What shows over point; false when nothing does.
    bool CellHintInfo(QPoint point, TCellHintInfo& info);
    bool ToolTipShown() const;
    // The pointer moved to point: a tip that needs no pause follows it.
    void TrackToolTip(QPoint point);
    // The viewport's event: true when a tool tip request was answered.
    bool ViewportEvent(QEvent* event);

private:
    void ShowToolTip(const TCellHintInfo& info);
    void HideToolTip();

    const TDBGridState& state_;
    TDBGridCells& cells_;
    TDBGridPainterHost& host_;
    const TDBGridDrawingParts& parts_;
    TToolTipsWindow* toolTipWindow_ = nullptr;
    ui::TRect toolTipRect_;
};

} // namespace kx
