#pragma once
// Whether another connection has a database file in use right now.

#include <QString>

namespace kx::db {

// True when some other connection, of this process or another, holds a
// lock on the file: it reads in a transaction, writes one not yet
// committed, or commits. Asked by taking the file's exclusive lock without
// waiting and letting it go at once. A file that cannot be opened is held
// by nobody.
bool HeldByAnotherConnection(const QString& file);

} // namespace kx::db
