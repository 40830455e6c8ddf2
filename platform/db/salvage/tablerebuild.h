#pragma once
// The rebuild of one table of the open database: a sound table's indexes
// are made again; a damaged table's readable rows, read from the file page
// by page, go into a fresh table of the same definition.

#include "platform/db/salvage/tablesalvage.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace kx::db {

class TDatabase;

// Hears, just before a damaged table's rebuild is committed, which rows it
// loses; an exception it raises leaves the table as it was.
using TBeforeCommit = std::function<void(const TSalvagedRows& rows)>;

// Makes the table's indexes again, inside a savepoint: on any failure the
// table stays as it was and the error is raised. A damaged table's readable
// rows are first copied into a fresh one of the same definition; pages of
// the old table or its indexes that are too damaged to free stay unused
// until the file is packed (PackDatabase), which another damaged table
// would stop. Tells which rows could not be read, named by what the
// table's indexes still hold of them where they can; beforeCommit, when
// given, is told them first. indexes, when given, are the statements that
// make the rebuilt table's indexes in place of those it had.
TSalvagedRows RebuildTable(TDatabase& database, const QString& tableName,
                           const TBeforeCommit& beforeCommit = {},
                           const std::optional<QStringList>& indexes = std::nullopt);

} // namespace kx::db
