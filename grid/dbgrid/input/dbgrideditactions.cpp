// The grid's standard edit actions: whether each can run on the selection
// and the data as they are, and running them.

#include "grid/dbgrid/input/dbgrideditactions.h"

#include "grid/dbgrid/base/clipboardcommands.h"
#include "grid/dbgrid/base/griddatalinkx.h"
#include "grid/dbgrid/selection/dbgridselection.h"
#include "grid/dbgrid/state/dbgridstate.h"
#include "platform/db/datasets/dataset.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMimeData>

namespace kx {

namespace {

using TClipboardCommand = std::function<void(TCustomDBGridX*, bool)>;

// Only copy, paste, cut and delete have commands. Any other kind gets nullptr, which Possible lets
// through and Execute never dereferences, because select all takes its own branch.
const TClipboardCommand* ClipboardCommand(TGridEditActionsX kind) {
    switch (kind) {
    case geaCopyX:
        return &GridClipboardCommands.Copy;
    case geaPasteX:
        return &GridClipboardCommands.Paste;
    case geaCutX:
        return &GridClipboardCommands.Cut;
    case geaDeleteX:
        return &GridClipboardCommands.Delete;
    default:
        return nullptr;
    }
}

} // namespace

bool TDBGridEditActions::CanModifyRecord() const {
    return state_.CanModifyRecord();
}

bool TDBGridEditActions::CanPasteSelection() const {
    const TGridDataLinkX* link = state_.DataLink();
    const db::TDataSet* dataSet = link->DataSet();
    // Paste needs an active, writable data set and clipboard data in the grid's own format or as
    // text.
    if (!link->Active() || state_.ReadOnly() || !dataSet || !dataSet->CanModify())
        return false;
    const QMimeData* data = QApplication::clipboard()->mimeData();
    if (!data || !(data->hasFormat(QString::fromLatin1(GridClipboardMimeType)) || data->hasText()))
        return false;
    // Pasting into a record being inserted is allowed even without update rights.
    return dataSet->State() == db::dsInsert || (state_.AllowedOperations() & alopUpdateX);
}

bool TDBGridEditActions::CanCopySelection() const {
    return state_.DataLink()->Active() && selection_.SelectionType() != gstNon;
}

bool TDBGridEditActions::CanCutSelection() const {
    // Cutting needs both copy and delete to be possible.
    return CanCopySelection() && CanDeleteSelection();
}

// Deleting records needs deletes allowed; deleting cells clears their
// values and needs updates allowed.
bool TDBGridEditActions::CanDeleteSelection() const {
    const TGridDataLinkX* link = state_.DataLink();
    const db::TDataSet* dataSet = link->DataSet();
    // An empty data set has nothing to delete.
    if (!link->Active() || state_.ReadOnly() || !dataSet || dataSet->IsEmpty() ||
        !dataSet->CanModify())
        return false;
    switch (selection_.SelectionType()) {
    case gstRecordBookmarks:
    case gstAll:
        return (state_.AllowedOperations() & alopDeleteX) != 0;
    case gstRectangle:
    case gstColumns:
        return (state_.AllowedOperations() & alopUpdateX) != 0;
    default:
        return false;
    }
}

bool TDBGridEditActions::CanSelectAll() const {
    const TGridDataLinkX* link = state_.DataLink();
    const db::TDataSet* dataSet = link->DataSet();
    // Select all also needs the all-selection kind among the allowed kinds.
    return link->Active() && dataSet && !dataSet->IsEmpty() &&
           (selection_.AllowedKinds() & SelectionTypeBit(gstAll));
}

// A clipboard action whose command the program lacks is never offered.
bool TDBGridEditActions::Possible(TGridEditActionsX kind) const {
    const auto* command = ClipboardCommand(kind);
    // A command slot that holds no function makes the action impossible.
    if (command && !*command)
        return false;
    switch (kind) {
    case geaCopyX:
        return CanCopySelection();
    case geaPasteX:
        return CanPasteSelection();
    case geaCutX:
        return CanCutSelection();
    case geaSelectAllX:
        return CanSelectAll();
    case geaDeleteX:
        return CanDeleteSelection();
    default:
        return false;
    }
}

bool TDBGridEditActions::Execute(QAction* action) {
    const TGridEditActionsX kind = EditActionKind(action);
    // Returns false unless the grid or its editor has focus, the kind is in offered_ and the
    // action is possible; true means it ran.
    if (!host_.GridOrEditorFocused() || !(kind & offered_) || !Possible(kind))
        return false;
    if (kind == geaSelectAllX)
        selection_.SelectAll();
    else
        host_.RunClipboardCommand(*ClipboardCommand(kind));
    return true;
}

bool TDBGridEditActions::Update(QAction* action) {
    const TGridEditActionsX kind = EditActionKind(action);
    // An action that is offered but not possible is disabled and still counts as handled.
    if (!host_.GridOrEditorFocused() || !(kind & offered_))
        return false;
    action->setEnabled(Possible(kind));
    return true;
}

void TDBGridEditActions::RunByKey(TGridEditActionsX kind) {
    const auto run = [this](const TClipboardCommand& command) {
        // Empty commands are skipped silently.
        if (command)
            host_.RunClipboardCommand(command);
    };
    if (!(offered_ & kind))
        return;
    switch (kind) {
    case geaCopyX:
        if (CanCopySelection())
            run(GridClipboardCommands.Copy);
        return;
    case geaCutX:
        if (CanCopySelection() && CanCutSelection())
            run(GridClipboardCommands.Cut);
        return;
    case geaPasteX:
        if (CanPasteSelection())
            run(GridClipboardCommands.Paste);
        return;
    case geaSelectAllX:
        if (CanSelectAll())
            selection_.SelectAll();
        return;
    // Delete is not run here; DeleteByKey handles it.
    default:
        return;
    }
}

bool TDBGridEditActions::DeleteByKey() {
    const TDBGridXSelection& selection = selection_;
    // With no selection and no bookmarked rows the key is not taken, so it returns false.
    if (!(offered_ & geaDeleteX) ||
        (selection.SelectionType() == gstNon && selection.GetRows().BookmarkCount() == 0))
        return false;
    // Once offered and something is selected, the key counts as handled even if the delete cannot
    // run.
    if (CanDeleteSelection() && GridClipboardCommands.Delete)
        host_.RunClipboardCommand(GridClipboardCommands.Delete);
    return true;
}

} // namespace kx
