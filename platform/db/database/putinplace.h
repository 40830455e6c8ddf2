#pragma once
// The one way a new file takes the books' place: a restore, a pack, a
// repair and the start's salvage all put theirs there through it.

#include <QString>

#include <functional>

namespace kx::db {

// Puts newFile, a file of the program's own in the books' folder, in the
// place of books, in this order: only while the run holds the file that
// name leads to and no other connection has it in use (else the busy
// error); newFile held, so that nobody takes it between the rename and
// its first connection; newFile given the books' mode and group; the
// journal left beside the books (it belongs to the old file: rolled back
// into the new one it would spoil it) removed, or, with keepOldAs, the old
// file kept under that name and its journal beside it; newFile and the
// folder on the disk; the rename; the folder on the disk again, in the
// system's own time should that fail. between runs after each step that
// changes the folder. A failure before the rename leaves the books as they
// were and raises the database error that names it.
void PutInBooksPlace(const QString& newFile, const QString& books, const QString& keepOldAs = {},
                     const std::function<void()>& between = {});

} // namespace kx::db
