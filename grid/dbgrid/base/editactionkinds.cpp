/*
 * Tells which grid edit action an application's QAction stands for, by matching its shortcut
 * against the platform's key bindings.
 */
#include "grid/dbgrid/base/editactionkinds.h"

#include <QAction>
#include <QKeySequence>

#include <utility>

namespace kx {

TGridEditActionsX EditActionKind(const QAction* action) {
    const QKeySequence shortcut = action->shortcut();
    if (shortcut.isEmpty())
        return 0;
    const std::pair<QKeySequence::StandardKey, TGridEditActionsX> kinds[] = {
        {QKeySequence::Copy, geaCopyX},
        {QKeySequence::Paste, geaPasteX},
        {QKeySequence::Cut, geaCutX},
        {QKeySequence::SelectAll, geaSelectAllX},
        {QKeySequence::Delete, geaDeleteX}};
    // The first standard key whose bindings hold the shortcut wins; a shortcut matching none of
    // them gives 0.
    for (const auto& [key, kind] : kinds)
        if (QKeySequence::keyBindings(key).contains(shortcut))
            return kind;
    return 0;
}

} // namespace kx
