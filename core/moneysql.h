#pragma once
// Amounts added up by the engine. SQLite's SUM and TOTAL add REALs in
// binary, which at a total of five million million misses by more than a
// cent; each amount is therefore taken to whole cents first, and the engine
// adds integers, exactly.

#include "platform/sys/money.h"

#include <QString>
#include <QVariant>

namespace kx {

// The stored amount that SQL expression gives (a column such as
// "MONEY_INTO_NUMBER" or "new.MONEY_INTO_NUMBER") as an INTEGER of cents,
// to the cent as sys::Money::FromStored takes it; NULL stays NULL. An
// amount the program wrote is a whole number of cents and is taken by
// plain arithmetic; one below the cent, from before the program refused
// them, is rounded on its decimal digits by the engine's ROUND.
QString CentsSql(const QString& amount);

// The exact total of the amounts in cents (an aggregate over the rows),
// 0 over none.
QString CentsSumSql(const QString& amount);

// A value of CentsSql or CentsSumSql read back; NULL is 0.
sys::Money MoneyOfCents(const QVariant& cents);

} // namespace kx
