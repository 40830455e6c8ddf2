#pragma once
// Where the day and month ledgers agree with the verified in/out records. A
// ledger row agrees when it holds what posting the verified records gives
// it: their money in and out over its dates, the balance carried from the
// account's latest earlier row (the account's first row carries what its
// ledger opens with: 0, or the balance of the years deleted before it),
// and that balance plus in less out. Rows may
// be typed by hand, so they are checked and the user told; they are never
// worked out again behind the user's back. Here the whole database file is
// checked, for a repair's report; the ledger windows check one row in the
// open books with the same sums and words.

#include "platform/sys/money.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

namespace kx {

// ---- What a file's check and a row's check share --------------------------

// "借入金额多 12.50": what is ledger less records; empty when 0.
QString DifferencePart(const QString& what, sys::Money difference);

// A record's amount in that column reference (such as "MONEY_INTO_NUMBER"
// or "new.MONEY_INTO_NUMBER") in whole cents as posting adds it, NULL as 0.
QString VerifiedCentsSql(const QString& column);

// The verified records' sums in cents of money in and of money out over an
// account's dates, each amount to the cent as posting adds it, read in one
// pass; binds the account, the first date and the last.
QString VerifiedSumsSql();

// ---- Every account month, in a database file ------------------------------

// One fund account in one ledger month; amounts are the ledger's less the
// verified records', to the cent.
struct TLedgerDisagreement {
    QString AccountId;
    QString AccountName;
    // "2015年03月": the month ledger row's month, or for dates no month row
    // holds, their calendar month.
    QString Month;
    sys::Money MonthInto;
    sys::Money MonthOut;
    // The days of the month whose day ledger row disagrees, and their sums.
    int Days = 0;
    sys::Money DayInto;
    sys::Money DayOut;
};

// (account, "YYYY-MM-DD") of records that were lost.
using TAccountDays = QList<std::pair<QString, QString>>;

// Every account month of the database file at path whose ledgers' money in
// and out disagree with its verified records, in account and month order;
// only those that hold one of lostAt when given. Raises SQLite's error.
QList<TLedgerDisagreement> LedgerDisagreements(const QString& path,
                                               const std::optional<TAccountDays>& lostAt);

// The lines a repair's report gives them; none when there are none.
QStringList LedgerDisagreementLines(const QList<TLedgerDisagreement>& disagreements);

} // namespace kx
