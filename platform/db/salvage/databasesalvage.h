#pragma once
// Salvages a damaged database file into a fresh one made from the program's
// schema: every row that reads goes to its table, found through the
// damaged file's own schema where that reads, else by the rows' shape.

#include "platform/db/salvage/tablesalvage.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <functional>

namespace kx::db {

struct TSalvagedTable {
    QString Name;
    TSalvagedRows Rows;
    // First rows of the schema that the rows found lacked and that came
    // back as the schema gives them.
    qint64 FirstRowsBack = 0;
};

// The fresh file's page cache, in KiB. Rows go in in row-id order and the
// indexes are made after them, so a page, once full, is not changed again:
// it goes to the file as the cache fills, and a cache that held the whole
// book would only cost memory taken fresh from the system, page by page.
// SQLite also sizes the sort runs of the indexes by it.
constexpr qint64 kSalvageCacheKiB = 8 * 1024;

struct TDatabaseSalvage {
    // Every table of the fresh file, in name order.
    QList<TSalvagedTable> Tables;
    QList<TUnplacedRows> Unplaced;
};

// Copies every readable row of the file at damaged into the database file
// at target, in one transaction. A table takes the rows found for it in
// place of the first rows the schema gave it; one of which nothing was
// found keeps them, unless its tree read whole and empty, and one that lost
// rows gets back those whose key the rows found lack. A row the table
// refuses (a key that is already there) counts as one that could not be
// read. step runs between pages; an exception it raises stops the work,
// leaving target as it was. Raises SQLite's error, or EDBEngineError when
// the damaged file cannot be read at all.
TDatabaseSalvage SalvageDatabase(const QString& damaged, const QString& target,
                                 const std::function<void()>& step);

// Of the rows a table lost, those the table in the database file at path
// does not hold: a named row unless the table has a row with every value
// the lost row keeps (with its row id, where it keeps none), a stretch
// unless the table has a row inside it. A table or a column the file lacks
// holds nothing, and a file that does not open nothing either; rows on
// pages that do not read count as held, as the file's own repair tells
// them.
TSalvagedRows RowsNotHeld(const QString& path, const QString& table, const TSalvagedRows& rows);

} // namespace kx::db
