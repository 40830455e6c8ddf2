#pragma once
// The busy window for lists read on a thread of their own: while the rows
// come in, the program handles its events, so the busy window moves, can
// be moved, and its "停止" stops the reading; no other window takes input.

namespace kx {

// Makes this the way long reads are waited for; once, at start.
void InstallLongReadWait();

} // namespace kx
