#pragma once
// How the grid answers its edit actions: their narrow view of the grid.

#include "grid/dbgrid/customdbgridx.h"
#include "grid/dbgrid/input/dbgrideditactionshost.h"

namespace kx {

class TCustomDBGridX::TEditActionsLink final : public TDBGridEditActionsHost {
public:
    explicit TEditActionsLink(TCustomDBGridX& grid) : grid_(grid) {}

    TGridDataLinkX* DataLink() const override { return grid_.DataLink(); }
    bool ReadOnly() const override { return grid_.ReadOnly(); }
    TDBGridAllowedOperations AllowedOperations() const override {
        return grid_.AllowedOperations();
    }
    TDBGridXSelection& Selection() const override { return grid_.Selection(); }
    bool GridOrEditorFocused() const override { return grid_.GridOrEditorFocused(); }
    void RunClipboardCommand(
        const std::function<void(TCustomDBGridX* grid, bool wholeGrid)>& command) override {
        command(&grid_, false);
    }

private:
    TCustomDBGridX& grid_;
};

} // namespace kx
