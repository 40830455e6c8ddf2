#pragma once
// What the data-aware grid's layouter and its scroll bars ask of their grid
// beyond its state, cells, titles and footers: the grid's own steps of a
// layout, which grids of its kind may change. The parts that follow the
// layout hear the layouter's signals.

namespace kx {

class TDBGridLayouterHost {
public:
    // The grid's own steps of a layout.
    virtual void BuildFieldMap() = 0;
    virtual void UpdateColumnTabStops() = 0;
    virtual void UpdateRowCount() = 0;
    virtual void UpdateScrollBar() = 0;
    virtual void UpdateCurrentRow() = 0;
    // An external scroll bar was scrolled: the grid scrolls as by its own.
    virtual void Scroll(bool vertical, int code, int pos) = 0;

protected:
    ~TDBGridLayouterHost() = default;
};

} // namespace kx
