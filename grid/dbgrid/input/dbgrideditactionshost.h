#pragma once
// What the grid's edit actions ask of the grid beyond its state and
// selection: whether it has the focus, and running a clipboard command on it.

#include <functional>

namespace kx {

class TCustomDBGridX;

class TDBGridEditActionsHost {
public:
    virtual bool GridOrEditorFocused() const = 0;
    // Runs one of the clipboard commands on the grid's selection.
    virtual void RunClipboardCommand(
        const std::function<void(TCustomDBGridX* grid, bool wholeGrid)>& command) = 0;

protected:
    ~TDBGridEditActionsHost() = default;
};

} // namespace kx
