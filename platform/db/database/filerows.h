#pragma once
// The rows a query gives over a database file that no TDatabase has open:
// the checks of a salvage or a repair and the ledgers' agreement read the
// books with it.

#include <QList>
#include <QString>
#include <QVariant>

namespace kx::db {

// The rows a query gives over the database file at path, read with the
// program's collations on a read-only connection of its own; a NULL comes
// back as an invalid QVariant. Raises SQLite's error.
QList<QVariantList> FileRows(const QString& path, const QString& sql);

} // namespace kx::db
