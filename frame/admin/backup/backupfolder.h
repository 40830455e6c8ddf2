#pragma once
// The folder backups are saved in, kept in the settings store under a value
// name ("RUReravezData"): asked for, checked and chosen anew when it is gone.
// A folder picked is remembered only once an archive was written to it, so
// that a folder that takes none is never offered again.

#include <QString>

namespace kx {

// The stored folder; with ask, the user confirms it or picks another one,
// and without a stored folder the user must pick one. Empty when none was
// chosen or the store cannot be read.
QString GetBackupFolder(const QString& name, bool ask);

// The folder of storedFolder (its part up to the last separator) with one
// trailing "/" when it exists; otherwise, with allowChoose, the user may
// pick a new one. Empty when there is no usable folder.
QString CheckBackupFolder(const QString& storedFolder, bool allowChoose);

// Stores the folder an archive was just written to; a store that cannot
// be written is told.
void RememberBackupFolder(const QString& name, const QString& folder);

} // namespace kx
