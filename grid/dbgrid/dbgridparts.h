#pragma once
// The data-aware grid's own parts: its state and cells, the links that
// answer its collaborators' hosts, and the collaborators it owns, each made
// after the parts it drives. Only the grid's own files see them; windows see
// the grid's face (dbgridface.h), which points to them.

#include "grid/dbgrid/dbgridface.h"

#include <memory>

namespace kx {

struct TCustomDBGridX::TParts {
    explicit TParts(TCustomDBGridX& grid);
    ~TParts();
    TParts(const TParts&) = delete;
    TParts& operator=(const TParts&) = delete;

    // What the collaborators read of the grid; made first, before them.
    std::unique_ptr<TDBGridState> state_;
    std::unique_ptr<TDBGridCells> cells_;
    std::unique_ptr<TLinks> links_;
    // Each part is made after the parts it drives.
    std::unique_ptr<TColumnsXList> visibleColumns_;
    std::unique_ptr<TDBGridTitle> title_;
    std::unique_ptr<TDBGridFooter> footer_;
    std::unique_ptr<TDBGridLayouter> layouter_;
    std::unique_ptr<TDBGridXSelection> selection_;
    std::unique_ptr<TDBGridCellEditing> cellEditing_;
    std::unique_ptr<TDBGridFilterRow> filterRow_;
    std::unique_ptr<TGridDataLinkX> dataLink_;
    std::unique_ptr<TDBGridXColumnDefValuesX> columnDefValues_;
    std::unique_ptr<TDBGridColumnsX> columns_;
    std::unique_ptr<TColumnFitting> fitting_;
    std::unique_ptr<TDBGridEditActions> editActions_;
    // The input parts, over what a held mouse button is doing.
    std::unique_ptr<TDBGridTracking> tracking_;
    std::unique_ptr<TDBGridIncSearch> incSearch_;
    std::unique_ptr<TDBGridRecordCursor> recordCursor_;
    std::unique_ptr<TDBGridDataScroll> dataScroll_;
    std::unique_ptr<TDBGridCursorMover> cursorMover_;
    std::unique_ptr<TDBGridRecordMover> recordMover_;
    std::unique_ptr<TDBGridAutoScroll> autoScroll_;
    std::unique_ptr<TDBGridFrozenSizing> frozenSizing_;
    std::unique_ptr<TDBGridMouseSelection> mouseSelection_;
    std::unique_ptr<TDBGridMouse> mouse_;
    std::unique_ptr<TDBGridKeyboard> keyboard_;
    // The painter's and tool tips' wiring to the grid and its parts.
    std::unique_ptr<TDBGridDrawingParts> drawingParts_;
    std::unique_ptr<TDBGridPainter> painter_;
    std::unique_ptr<TDBGridHints> hints_;
};

} // namespace kx
