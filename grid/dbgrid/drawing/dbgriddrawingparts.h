#pragma once
// The parts the data-aware grid's painter and tool tips read: the grid's
// state and cells, the host for the hooks and events only the grid answers,
// and the parts whose state shows in the cells (titles, footers, the
// layout's sizes, the filter row, a running search and a held mouse). The
// grid wires it once, as it makes its parts.

class QWidget;

namespace kx {

class TDBGridCells;
class TDBGridFilterRow;
class TDBGridFooter;
class TDBGridIncSearch;
class TDBGridLayouter;
class TDBGridPainterHost;
class TDBGridState;
class TDBGridTitle;
struct TDBGridTracking;

struct TDBGridDrawingParts {
    const TDBGridState* State = nullptr;
    TDBGridCells* Cells = nullptr;
    // The grid as a widget: the style that draws its faces, the parent of
    // its tool tips.
    QWidget* Widget = nullptr;
    TDBGridPainterHost* Host = nullptr;
    const TDBGridTitle* Title = nullptr;
    const TDBGridFooter* Footer = nullptr;
    const TDBGridLayouter* Layouter = nullptr;
    const TDBGridFilterRow* FilterRow = nullptr;
    const TDBGridIncSearch* IncSearch = nullptr;
    const TDBGridTracking* Tracking = nullptr;
};

} // namespace kx
