/*
 * Works out what one day- or month-ledger row should hold. The carried balance comes from the
 * account's latest earlier row of the same ledger, in and out come from the verified records' sums
 * over the row's dates, and the balance is carried + in − out. LedgerDifferences sets these
 * against the row's stored figures and words each difference together with the figure it should
 * be; LedgerRowName names the row in such messages.
 */
#include "cashbook/ledgers/ledgerfigures.h"

#include "core/datamodule.h"
#include "core/ledgeragreement.h"
#include "core/moneysql.h"
#include "core/sqlfunctions.h"

#include <iterator>
#include <utility>

namespace kx::cashbook {

sys::Money CarriedLedgerBalance(TLedgerView view, const QString& accountId, const QString& key,
                                const QString& storedKey) {
    const TLedgerNames& names = LedgerNames(view);
    // Keys compare as text, which orders ISO days and "YYYY年MM月" months by time. Example: with
    // rows for 2008-09-08 (balance 500) and 2008-09-12, key 2008-09-10 carries 500. Excluding
    // storedKey keeps a row being moved from counting as its own earlier row.
    const QList<QVariantList> earlier = GetSqlRowsBound(
        kDatabaseName,
        QStringLiteral("SELECT %3 FROM %1 WHERE MONEY_ACCOUNT_ID = ? AND %2 < ? AND "
                       "%2 <> ? ORDER BY %2 DESC LIMIT 1")
            .arg(names.Table, names.PeriodField, names.TodayField),
        {accountId, key, storedKey});
    if (!earlier.isEmpty())
        return sys::Money::FromStored(earlier[0].value(0).toDouble());
    // Before every row the ledger opens with what its first row carries: 0
    // as posting starts it, or the balance of years deleted before it.
    const QList<QVariantList> first = GetSqlRowsBound(
        kDatabaseName,
        QStringLiteral("SELECT %3 FROM %1 WHERE MONEY_ACCOUNT_ID = ? ORDER BY %2 LIMIT 1")
            .arg(names.Table, names.PeriodField, names.PriorField),
        {accountId});
    return first.isEmpty() ? sys::Money() : sys::Money::FromStored(first[0].value(0).toDouble());
}

TVerifiedSums ReadVerifiedSums(const TLedgerRowKey& row) {
    const QList<QVariantList> sums =
        GetSqlRowsBound(kDatabaseName, VerifiedSumsSql(), {row.AccountId, row.Start, row.End});
    // Column 0 of the single result row is the in sum and column 1 the out sum.
    return {MoneyOfCents(sums.value(0).value(0)), MoneyOfCents(sums.value(0).value(1))};
}

TLedgerFigures LedgerFiguresOf(const TLedgerRowKey& row, const TVerifiedSums& sums) {
    TLedgerFigures figures;
    figures.Prior = CarriedLedgerBalance(row.View, row.AccountId, row.Key, row.StoredKey);
    figures.Into = sums.Into;
    figures.Out = sums.Out;
    // Example: carried 100.00, in 30.00 and out 50.00 give a balance of 80.00.
    figures.Today = figures.Prior + figures.Into - figures.Out;
    return figures;
}

TLedgerFigures VerifiedLedgerFigures(const TLedgerRowKey& row) {
    return LedgerFiguresOf(row, ReadVerifiedSums(row));
}

QList<TLedgerDifference> LedgerDifferences(TLedgerView view, const TLedgerFigures& row,
                                           const TLedgerFigures& records) {
    // The pairs follow the caption order, so a pair's index is both its caption's index and
    // TLedgerDifference::Figure.
    const std::pair<sys::Money, sys::Money> figures[] = {{row.Prior, records.Prior},
                                                         {row.Into, records.Into},
                                                         {row.Out, records.Out},
                                                         {row.Today, records.Today}};
    const QStringList captions = LedgerFigureCaptions(view);
    QList<TLedgerDifference> differences;
    for (int figure = 0; figure < int(std::size(figures)); ++figure) {
        const auto& [ledger, verified] = figures[figure];
        // An empty part means that figure agrees, and it is left out of the result.
        if (const QString part = DifferencePart(captions[figure], ledger - verified);
            !part.isEmpty())
            differences.append(
                {figure, part + QStringLiteral("（应为 %1）").arg(verified.FixedText())});
    }
    return differences;
}

QStringList DifferenceLines(const QList<TLedgerDifference>& differences) {
    QStringList lines;
    for (const TLedgerDifference& difference : differences)
        lines << difference.Text;
    return lines;
}

QString LedgerRowName(TLedgerView view, const QString& accountName, const QString& key) {
    // The view picks 日 or 月 as the last word of the name.
    return QStringLiteral("资金账号 %1 %2 的%3台账")
        .arg(accountName, key,
             view == TLedgerView::Day ? QStringLiteral("日") : QStringLiteral("月"));
}

} // namespace kx::cashbook
