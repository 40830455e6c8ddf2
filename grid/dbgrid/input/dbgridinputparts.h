#pragma once
// The parts the data-aware grid's input collaborators read and drive: the
// grid's state and cells, the host for what only the grid answers, and each
// other part a key or a press reaches. The grid wires it once, as it makes
// its parts; every input collaborator holds it and calls the parts directly.

namespace kx {

class TColumnFitting;
class TDBGridAutoScroll;
class TDBGridCellEditing;
class TDBGridCells;
class TDBGridEditActions;
class TDBGridFilterRow;
class TDBGridFooter;
class TDBGridIncSearch;
class TDBGridInputHost;
class TDBGridKeyboard;
class TDBGridLayouter;
class TDBGridMouse;
class TDBGridRecordCursor;
class TDBGridRecordMover;
class TDBGridState;
class TDBGridXSelection;

struct TDBGridInputParts {
    const TDBGridState* State = nullptr;
    TDBGridCells* Cells = nullptr;
    TDBGridInputHost* Host = nullptr;

    // Parts beneath the input.
    TDBGridXSelection* Selection = nullptr;
    TDBGridCellEditing* CellEditing = nullptr;
    TDBGridFilterRow* FilterRow = nullptr;
    TDBGridLayouter* Layouter = nullptr;
    TDBGridFooter* Footer = nullptr;
    TColumnFitting* Fitting = nullptr;

    // The input collaborators themselves.
    TDBGridIncSearch* IncSearch = nullptr;
    TDBGridRecordMover* RecordMover = nullptr;
    TDBGridAutoScroll* AutoScroll = nullptr;
    TDBGridRecordCursor* RecordCursor = nullptr;
    TDBGridKeyboard* Keyboard = nullptr;
    TDBGridMouse* Mouse = nullptr;
    TDBGridEditActions* EditActions = nullptr;
};

} // namespace kx
