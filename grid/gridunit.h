#pragma once
// The grid library's start and end. The start makes the shared pictures,
// cursors, grid style and data service, and registers each room's parts with
// the grid: the cell editor, the clipboard commands, the find dialog and the
// interceptors of stored properties. The end drops them again.

namespace kx {

// Does nothing when the library has already started.
void StartGridUnit();
void EndGridUnit();

} // namespace kx
