#pragma once
// What the selection tells the data-aware grid that holds it; what it reads
// of the grid is the grid's state, and the repaints it asks for go to the
// cells.

namespace kx {

class TDBGridSelectionHost {
public:
    // The kind of selection changed: the editor shows its cell anew.
    virtual void SelectionKindChanged() = 0;
    // The selection was emptied: an editor that always shows comes back.
    virtual void SelectionCleared() = 0;
    // Anything selected changed; the grid tells its listener.
    virtual void SelectionChanged() = 0;

protected:
    ~TDBGridSelectionHost() = default;
};

} // namespace kx
