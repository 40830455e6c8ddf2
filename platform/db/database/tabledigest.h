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

// The table's digest taken the way kept was taken, which may be a way of
// an earlier version of the program: equal to kept when the rows are the
// same. Empty for a digest of a way this program does not know.
QByteArray TableDigestLike(TDatabase& database, const QString& tableName, const QByteArray& kept);

} // namespace kx::db
