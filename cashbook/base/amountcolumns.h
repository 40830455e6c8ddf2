#pragma once
// The money columns of the cash book's lists: amounts in and out and the
// balances, the reason the lists exist, so their windows make room for them.

#include <QStringList>

namespace kx {
class TCustomDBGridX;
}

namespace kx::cashbook {

// Field names of the amount and balance columns of the records, statistics
// and ledger lists.
const QStringList& AmountFieldNames();

// The right edge, in the grid's pixels with its first column in view, of
// the last visible amount or balance column; 0 when it shows none.
int AmountColumnsRight(const TCustomDBGridX& grid);

// How much wider the grid must be to show every amount column whole; 0 when
// they fit.
int MissingAmountWidth(const TCustomDBGridX& grid);

} // namespace kx::cashbook
