#pragma once
// Whether another connection has a database file in use right now.

#include <QString>

namespace kx::db {

// True when some other connection holds a lock on the file: it reads in a
// transaction, writes one not yet committed, or commits. Asked by taking
// the file's exclusive lock without waiting for it, but for the moment a
// check of this process reading beside needs to give way, and letting it
// go at once. A file that cannot be opened is held by nobody.
bool HeldByAnotherConnection(const QString& file);

} // namespace kx::db
