#pragma once
// What the grid's edit actions see of the grid: its data, what it lets the
// user change, its selection, whether it has the focus, and the way to run
// a clipboard command on it.

#include "grid/dbgrid/base/dbgridoptions.h"

#include <functional>

namespace kx {

class TCustomDBGridX;
class TDBGridXSelection;
class TGridDataLinkX;

class TDBGridEditActionsHost {
public:
    virtual TGridDataLinkX* DataLink() const = 0;
    virtual bool ReadOnly() const = 0;
    virtual TDBGridAllowedOperations AllowedOperations() const = 0;
    virtual TDBGridXSelection& Selection() const = 0;
    virtual bool GridOrEditorFocused() const = 0;
    // Runs one of the clipboard commands on the grid's selection.
    virtual void RunClipboardCommand(
        const std::function<void(TCustomDBGridX* grid, bool wholeGrid)>& command) = 0;

protected:
    ~TDBGridEditActionsHost() = default;
};

} // namespace kx
