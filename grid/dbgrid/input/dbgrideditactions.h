#pragma once
// The standard edit actions the grid offers on its selection (copy, cut,
// paste, delete, select all): which ones it offers, whether each can run
// now, and running them for an application's action or a key. Whether the
// current record may change at all is answered here too.

#include "grid/dbgrid/base/editactionkinds.h"
#include "grid/dbgrid/input/dbgrideditactionshost.h"

class QAction;

namespace kx {

class TDBGridState;
class TDBGridXSelection;

class TDBGridEditActions {
public:
    TDBGridEditActions(const TDBGridState& state, TDBGridEditActionsHost& host,
                       TDBGridXSelection& selection)
        : state_(state), host_(host), selection_(selection) {}

    // The actions the grid offers; none until the window sets them.
    TGridEditActionsX Offered() const { return offered_; }
    void SetOffered(TGridEditActionsX actions) { offered_ = actions; }

    bool CanModifyRecord() const;
    bool CanCopySelection() const;
    bool CanCutSelection() const;
    bool CanDeleteSelection() const;
    bool CanPasteSelection() const;
    bool CanSelectAll() const;

    // The grid's answers to an application's standard edit actions; true
    // when the action was the grid's.
    bool Execute(QAction* action);
    bool Update(QAction* action);
    // A key asks for an offered action, which runs where it can.
    void RunByKey(TGridEditActionsX kind);
    // A key asks to delete the selection: true when the grid offers that
    // and something is selected, whether or not it could be deleted.
    bool DeleteByKey();

private:
    bool Possible(TGridEditActionsX kind) const;

    const TDBGridState& state_;
    TDBGridEditActionsHost& host_;
    TDBGridXSelection& selection_;
    TGridEditActionsX offered_ = 0;
};

} // namespace kx
