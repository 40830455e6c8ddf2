#pragma once
// A digest of a table's rows, which a record kept beside the books compares
// to tell whether the table still holds what it held when the record was
// written.

#include <QByteArray>
#include <QString>

namespace kx::db {

class TDatabase;

// A digest of the table's rows, their row ids and every value with its
// type, in row id order: equal digests, equal rows. Empty when the table
// is missing or cannot be read.
QByteArray TableDigest(TDatabase& database, const QString& tableName);

} // namespace kx::db
