#pragma once
// Writes the rows read from a damaged file into a table by one statement
// that reads them through a virtual table: SQLite takes each value where it
// lies, as it takes a column of a table of its own, where a statement's
// values bound row by row cost a call per value and a statement per few
// rows.

#include <QString>
#include <QStringList>

#include <functional>

struct sqlite3;

namespace kx::db {

class TTableRows;

// Writes every row rows gives (read as fields, where their values lie) into
// table, each value into the column of columns (quoted names, in the
// table's order) it stands at, under its row id. A row the table refuses
// (a key that is already there) is told to rows, and the rows after it go
// on. step runs between pages; an exception it raises stops the writing and
// leaves here. Raises SQLite's error.
void FeedRows(sqlite3* db, const QString& table, const QStringList& columns, TTableRows& rows,
              const std::function<void()>& step);

} // namespace kx::db
