#pragma once
// Amounts added up and compared by the engine, by the program's one cent
// rule. SQLite's SUM and TOTAL add REALs in binary, which at a total of five
// million million misses by more than a cent, and its ROUND rounds the
// binary value, not the digits the cashier typed; the program's own SQL
// functions (platform/db/sql/moneyfunctions.h) take each amount to cents by
// sys::Money::FromStored itself and add integers.
//
// What holds: every amount a record holds (up to 12 integer figures and two
// decimals) gives in SQL exactly the cents it gives in C++, and so does an
// amount below the cent from older books, half cents going away from zero
// up to 12 integer figures; a total is exact to the cent up to
// 92,233,720,368,547,758.07, and a statement whose total would pass that,
// or that meets an amount of 900,000,000,000,000 or more either way,
// fails with "所处理数据超出范围!" instead of giving a figure.

#include "platform/sys/money.h"

#include <QString>
#include <QVariant>

namespace kx {

// The stored amount that SQL expression gives (a column such as
// "MONEY_INTO_NUMBER" or "new.MONEY_INTO_NUMBER") as an INTEGER of cents;
// NULL stays NULL.
QString CentsSql(const QString& amount);

// The exact total of the amounts in cents (an aggregate over the rows),
// 0 over none.
QString CentsSumSql(const QString& amount);

// A value of CentsSql or CentsSumSql read back; NULL is 0.
sys::Money MoneyOfCents(const QVariant& cents);

} // namespace kx
