#pragma once
// Where the day and month ledgers agree with the verified in/out records. A
// ledger row agrees when it holds what posting the verified records gives
// it: their money in and out over its dates, the balance carried from the
// account's latest earlier row, and that balance plus in less out. Rows may
// be typed by hand, so they are checked and the user told; they are never
// worked out again behind the user's back.

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

namespace kx {

// ---- One row, in the open books -------------------------------------------

enum class TLedgerKind { Day, Month };

// The four amounts of a ledger row.
struct TLedgerFigures {
    double Prior = 0; // carried balance
    double Into = 0;
    double Out = 0;
    double Today = 0; // balance
};

// A row of an account's day or month ledger: its key (the day
// "YYYY-MM-DD", or the month "2008年09月") and the dates it covers, as
// stored; a day row covers its day.
struct TLedgerRowKey {
    TLedgerKind Kind = TLedgerKind::Day;
    QString AccountId;
    QString Key;
    QString Start;
    QString End;
    // The key the row is stored under while it is being moved to Key: the
    // stored row is no earlier row of its own.
    QString StoredKey;
};

// The balance a row of the key carries: the balance of the account's
// latest earlier row, 0 when it has none. Reads the open books.
double CarriedLedgerBalance(TLedgerKind kind, const QString& accountId, const QString& key,
                            const QString& storedKey = {});

// The figures posting the account's verified records gives the row, the
// ledger's earlier rows as they stand; pendingInto and pendingOut are a
// posting's amounts whose record is not stamped yet. Reads the open books.
TLedgerFigures VerifiedLedgerFigures(const TLedgerRowKey& row, double pendingInto = 0,
                                     double pendingOut = 0);

// Where the row's figures differ from the records', to the cent, one line
// each with what it should be: "前日结转多 3123.58（应为 -3123.58）"; none
// when they agree.
QStringList LedgerDifferences(TLedgerKind kind, const TLedgerFigures& row,
                              const TLedgerFigures& records);

// "资金账号 现金 2008-09-10 的日台账", "资金账号 现金 2008年09月 的月台账".
QString LedgerRowName(TLedgerKind kind, const QString& accountName, const QString& key);

// ---- Every account month, in a database file ------------------------------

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

// Every account month of the database file at path whose ledgers' money in
// and out disagree with its verified records, in account and month order;
// only those that hold one of lostAt when given. Raises SQLite's error.
QList<TLedgerDisagreement> LedgerDisagreements(const QString& path,
                                               const std::optional<TAccountDays>& lostAt);

// The lines a repair's report gives them; none when there are none.
QStringList LedgerDisagreementLines(const QList<TLedgerDisagreement>& disagreements);

} // namespace kx
