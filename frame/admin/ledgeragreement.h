#pragma once
// After a repair that lost records: where the day and month ledgers no
// longer agree with the verified records kept, and by how much. The
// ledgers are not worked out again: their rows may have been entered by
// hand, so the user is told where to look instead.

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

namespace kx {

// One fund account in one ledger month; amounts are the ledger's less the
// verified records', to the cent.
struct TLedgerDisagreement {
    QString AccountId;
    QString AccountName;
    // "2015年03月": the month ledger row's month, or for dates no month row
    // holds, their calendar month.
    QString Month;
    double MonthInto = 0;
    double MonthOut = 0;
    // The days of the month whose day ledger row disagrees, and their sums.
    int Days = 0;
    double DayInto = 0;
    double DayOut = 0;
};

// (account, "YYYY-MM-DD") of records that were lost.
using TAccountDays = QList<std::pair<QString, QString>>;

// Every account month of the database file at path whose ledgers disagree
// with its verified records, in account and month order; only those that
// hold one of lostAt when given. Raises SQLite's error.
QList<TLedgerDisagreement> LedgerDisagreements(const QString& path,
                                               const std::optional<TAccountDays>& lostAt);

// The lines the repair's report gives them; none when there are none.
QStringList LedgerDisagreementLines(const QList<TLedgerDisagreement>& disagreements);

} // namespace kx
