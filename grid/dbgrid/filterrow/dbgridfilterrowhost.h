#pragma once
// What the filter row asks of the data-aware grid that holds it beyond the
// grid's state and the parts it drives: the holder of its editor, the grid's
// own step of leaving the grid by Ctrl+Tab, and applying the filter.

#include "platform/ui/customcontrol.h"

namespace kx {

class TDBGridFilterRowHost {
public:
    // The object, an IInplaceEditHolderX, that hears the filter editor's keys
    // and presses.
    virtual QObject* EditorHolder() = 0;
    // Ctrl+Tab leaves the grid; true when it did.
    virtual bool LeaveFilterByCtrlTab(int key, ui::TShiftState shift) = 0;
    // The grid's listener applies the filter, else the grid's data service.
    virtual void FireApplyFilter() = 0;

protected:
    ~TDBGridFilterRowHost() = default;
};

} // namespace kx
