#pragma once
// One row of a day or month ledger against the verified in/out records, in
// the open books: what the row should hold, and where it differs. When a row
// agrees, and why it is checked rather than worked out again, is said in
// core/ledgeragreement.h, which checks a whole database file the same way.

#include "cashbook/ledgers/ledgerviews.h"
#include "platform/sys/money.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace kx::cashbook {

// The four amounts of a ledger row, in the order of LedgerFigureCaptions.
struct TLedgerFigures {
    sys::Money Prior; // carried balance
    sys::Money Into;
    sys::Money Out;
    sys::Money Today; // balance
};

// A row of an account's day or month ledger: its key (the day
// "YYYY-MM-DD", or the month "2008年09月") and the dates it covers, as
// stored; a day row covers its day.
struct TLedgerRowKey {
    TLedgerView View = TLedgerView::Day;
    QString AccountId;
    QString Key;
    QString Start;
    QString End;
    // The key the row is stored under while it is being moved to Key: the
    // stored row is no earlier row of its own.
    QString StoredKey;
};

// The balance a row of the key carries: the balance of the account's
// latest earlier row; before every row, what the account's first row
// carries (the balance of deleted years; 0 as posting starts a ledger);
// 0 when the account has no row.
sys::Money CarriedLedgerBalance(TLedgerView view, const QString& accountId, const QString& key,
                                const QString& storedKey = {});

// The amounts of an account's verified records over a span of dates, each
// taken to the cent.
struct TVerifiedSums {
    sys::Money Into;
    sys::Money Out;
    TVerifiedSums& operator+=(const TVerifiedSums& other) {
        Into += other.Into;
        Out += other.Out;
        return *this;
    }
};

// The sums over the row's dates, as the open books hold them.
TVerifiedSums ReadVerifiedSums(const TLedgerRowKey& row);

// The figures the verified sums give the row, the ledger's earlier rows as
// they stand.
TLedgerFigures LedgerFiguresOf(const TLedgerRowKey& row, const TVerifiedSums& sums);

// The figures posting the account's verified records gives the row.
TLedgerFigures VerifiedLedgerFigures(const TLedgerRowKey& row);

// Where one figure of a row differs from the records'.
struct TLedgerDifference {
    int Figure = 0; // 0 carried balance, 1 in, 2 out, 3 balance
    // "前日结转多 3123.58（应为 -3123.58）": by how much, and what it should be.
    QString Text;
};

// Where the row's figures differ from the records', to the cent, in the
// figures' order; none when they agree.
QList<TLedgerDifference> LedgerDifferences(TLedgerView view, const TLedgerFigures& row,
                                           const TLedgerFigures& records);

// The differences' texts, one a line.
QStringList DifferenceLines(const QList<TLedgerDifference>& differences);

// "资金账号 现金 2008-09-10 的日台账", "资金账号 现金 2008年09月 的月台账".
QString LedgerRowName(TLedgerView view, const QString& accountName, const QString& key);

} // namespace kx::cashbook
