#pragma once
// The kinds of standard edit actions the grid offers on its selection (cut,
// copy, paste, delete, select all), as bits, and the kind of an
// application's action, known by its standard shortcut.

#include <QtGlobal>

class QAction;

namespace kx {

using TGridEditActionsX = quint8;
constexpr TGridEditActionsX geaCutX = 1u << 0;
constexpr TGridEditActionsX geaCopyX = 1u << 1;
constexpr TGridEditActionsX geaPasteX = 1u << 2;
constexpr TGridEditActionsX geaDeleteX = 1u << 3;
constexpr TGridEditActionsX geaSelectAllX = 1u << 4;

// The kind of a standard edit action, known by its standard shortcut; 0 for
// any other action.
TGridEditActionsX EditActionKind(const QAction* action);

} // namespace kx
