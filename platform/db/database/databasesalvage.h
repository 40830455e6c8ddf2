#pragma once
// Salvages a damaged database file into a fresh one made from the program's
// schema: every row that reads goes to its table, found through the
// damaged file's own schema where that reads, else by the rows' shape.

#include "platform/db/database/tablesalvage.h"

#include <QList>
#include <QString>

#include <functional>

namespace kx::db {

struct TSalvagedTable {
    QString Name;
    TSalvagedRows Rows;
};

struct TDatabaseSalvage {
    // Every table of the fresh file, in name order.
    QList<TSalvagedTable> Tables;
    QList<TUnplacedRows> Unplaced;
};

// Copies every readable row of the file at damaged into the database file
// at target, in one transaction. A table takes the rows found for it in
// place of the first rows the schema gave it; one of which nothing was
// found keeps them, unless its tree read whole and empty. A row the table
// refuses (a key that is already there) counts as one that could not be
// read. step runs between pages; an exception it raises stops the work,
// leaving target as it was. Raises SQLite's error, or EDBEngineError when
// the damaged file cannot be read at all.
TDatabaseSalvage SalvageDatabase(const QString& damaged, const QString& target,
                                 const std::function<void()>& step);

} // namespace kx::db
