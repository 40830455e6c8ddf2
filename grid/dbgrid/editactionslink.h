#pragma once
// How the grid answers its edit actions: their narrow view of the grid.

#include "grid/dbgrid/customdbgridx.h"
#include "grid/dbgrid/input/dbgrideditactionshost.h"

namespace kx {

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

} // namespace kx
