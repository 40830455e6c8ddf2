#pragma once
// The statements of each choice of the outdated-data deletion and their run:
// a choice's statements are all applied or none is, and the tables are packed
// only after they were committed.

#include "core/sqlfunctions.h"

#include <QList>
#include <QString>

#include <functional>

namespace kx {

namespace db {
class TDatabase;
}

// The choices in the order the deletion window lists them.
enum class TDeleteOption { Year = 0, Account = 1, Employees = 2, AllData = 3 };

// The refusal of a typed deletion year, empty when the text (trimmed) is a
// four-digit year.
QString CheckDeletionYear(const QString& yearText);

// Why the year (passed by CheckDeletionYear) is not deleted: an account's
// day or month ledger has rows before and after it, and the first later
// row's carried balance would no longer follow on from the balance of the
// earlier rows. Empty when it may go. Raises the engine's error.
QString YearDeletionRefusal(const QString& year);

// The DELETE statements of a choice, the year or the account id bound to
// them. The year must have passed CheckDeletionYear. A year takes the
// records and day ledger rows of its ledger months with it (the months a
// closing day begins in the year before), and of no other month; the
// remaining rows keep their balances, the first of an account carrying
// those of the deleted years.
QList<TBoundSql> DeletionStatements(TDeleteOption option, const QString& value = QString());

// Runs the statements in one transaction of the database, each through
// exec (false: it failed); the first failure rolls every one back. After
// the commit, pack gives the freed space back. False when a statement, the
// transaction or the packing failed; rows committed before a packing failure
// stay deleted.
bool RunDeletion(db::TDatabase& database, const QList<TBoundSql>& statements,
                 const std::function<bool(const TBoundSql& sql)>& exec,
                 const std::function<void()>& pack);

} // namespace kx
