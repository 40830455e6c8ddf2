/*
 * Compares each fund account's day and month ledgers with the verified in/out records of a
 * database file, computing every difference in cents in SQL. Three queries give differences as
 * ledger less records: month rows against their date ranges, verified days that no month row
 * covers, and day rows against the same day's records. LedgerDisagreements keys these by account
 * and ledger month, keeps the months with any nonzero difference and, when asked, only those
 * touching lost records. LedgerDisagreementLines turns the resulting list into report text.
 */
#include "core/ledgeragreement.h"

#include "core/moneysql.h"
#include "platform/db/database/filerows.h"

#include <QDate>
#include <QHash>
#include <QMap>
#include <QSet>

namespace kx {
namespace {

// The record status that every query here counts.
const QString kVerified = QStringLiteral("已审核");
// Two full-width spaces that indent a month's detail lines under its heading.
const QString kIndent = QStringLiteral("　　");

} // namespace

// The sign picks 少 or 多 and only the magnitude is printed, so what "借入金额" with -3.00 gives "借入金额少
// 3.00".
QString DifferencePart(const QString& what, sys::Money difference) {
    if (difference.IsZero())
        return {};
    return what + (difference.IsNegative() ? QStringLiteral("少 ") : QStringLiteral("多 ")) +
           (difference.IsNegative() ? -difference : difference).FixedText();
}

QString VerifiedCentsSql(const QString& column) {
    return QStringLiteral("ifnull(%1, 0)").arg(CentsSql(column));
}

// The status is written into the text and the three placeholders are bound in order: account,
// first date, last date.
QString VerifiedSumsSql() {
    return QStringLiteral("SELECT %1, %2 FROM KX_INTO_OUT_MONEY_TABLE WHERE STATUS = '%3' AND "
                          "MONEY_ACCOUNT_ID = ? AND MONEY_DATE BETWEEN ? AND ?")
        .arg(CentsSumSql(QStringLiteral("MONEY_INTO_NUMBER")),
             CentsSumSql(QStringLiteral("MONEY_OUT_NUMBER")), kVerified);
}

namespace {

// One month ledger row's name and inclusive date range. Dates are compared as text, which orders
// correctly for "YYYY-MM-DD".
struct MonthRow {
    QString Month;
    QString Start;
    QString End;
};

// The month rows of each account.
using Months = QHash<QString, QList<MonthRow>>;

// "2015-03-07" gives "2015年03月"; a date that does not parse is returned as it stands.
QString CalendarMonth(const QString& date) {
    const QDate day = QDate::fromString(date, Qt::ISODate);
    return day.isValid() ? day.toString(QStringLiteral("yyyy年MM月")) : date;
}

// The ledger month of a day: the month row of the account that holds it,
// else its calendar month.
QString MonthOf(const Months& months, const QString& account, const QString& date) {
    // The first row whose range holds the date wins when ranges overlap.
    for (const MonthRow& row : months.value(account)) {
        if (row.Start <= date && date <= row.End)
            return row.Month;
    }
    return CalendarMonth(date);
}

// The verified records' sum in cents of a column over an account's dates,
// as VerifiedSumsSql sums it; account, start and end are SQL expressions.
QString VerifiedSumSql(const QString& column, const QString& account, const QString& start,
                       const QString& end) {
    // A correlated subquery that aliases the records table as r, so that the outer m columns can
    // be passed in as account and dates.
    return QStringLiteral("(SELECT %1 FROM KX_INTO_OUT_MONEY_TABLE r WHERE r.STATUS = '%2' AND "
                          "r.MONEY_ACCOUNT_ID = %3 AND r.MONEY_DATE BETWEEN %4 AND %5)")
        .arg(CentsSumSql(QStringLiteral("r.") + column), kVerified, account, start, end);
}

// A ledger row's stored amount in cents, NULL as 0.
QString LedgerCentsSql(const char* column) {
    return QStringLiteral("ifnull(%1, 0)").arg(CentsSql(QString::fromLatin1(column)));
}

QString MonthsSql() {
    const auto sum = [](const char* column) {
        return VerifiedSumSql(QString::fromLatin1(column), QStringLiteral("m.MONEY_ACCOUNT_ID"),
                              QStringLiteral("m.MONEY_START_DATE"),
                              QStringLiteral("m.MONEY_END_DATE"));
    };
    // Columns 0 to 5 are account, month, start, end, money-in difference and money-out difference,
    // each ledger less records in cents.
    return QStringLiteral("SELECT m.MONEY_ACCOUNT_ID, m.MONEY_MONTH, m.MONEY_START_DATE, "
                          "m.MONEY_END_DATE, %1 - %2, %3 - %4 FROM KX_MONEY_MONTH_TABLE m")
        .arg(LedgerCentsSql("m.INTO_MONTH_MONEY"), sum("MONEY_INTO_NUMBER"),
             LedgerCentsSql("m.OUT_MONTH_MONEY"), sum("MONEY_OUT_NUMBER"));
}

// Verified records that no month row holds count against a month ledger
// of nothing.
QString OutsideMonthsSql() {
    // The sums are negated so that each uncovered account and day reads as a ledger of 0 less its
    // records. The caller files these under the date's calendar month.
    return QStringLiteral(
               "SELECT r.MONEY_ACCOUNT_ID, r.MONEY_DATE, -%2, -%3 FROM KX_INTO_OUT_MONEY_TABLE r "
               "WHERE r.STATUS = '%1' AND NOT EXISTS (SELECT 1 FROM KX_MONEY_MONTH_TABLE m WHERE "
               "m.MONEY_ACCOUNT_ID = r.MONEY_ACCOUNT_ID AND r.MONEY_DATE BETWEEN "
               "m.MONEY_START_DATE AND m.MONEY_END_DATE) GROUP BY r.MONEY_ACCOUNT_ID, r.MONEY_DATE")
        .arg(kVerified, CentsSumSql(QStringLiteral("r.MONEY_INTO_NUMBER")),
             CentsSumSql(QStringLiteral("r.MONEY_OUT_NUMBER")));
}

QString DaysSql() {
    // Emulates a full outer join: the union of account and day keys, left-joined to both sides. IS
    // matches NULL keys too. A day with records but no day row gives minus the records; a day row
    // without records gives its own amounts.
    return QStringLiteral(
               "WITH records AS (SELECT MONEY_ACCOUNT_ID AS a, MONEY_DATE AS d, %2 AS i, %3 AS o "
               "FROM KX_INTO_OUT_MONEY_TABLE WHERE STATUS = '%1' GROUP BY 1, 2), "
               "days AS (SELECT MONEY_ACCOUNT_ID AS a, MONEY_DAY_DATE AS d, %4 AS i, %5 AS o FROM "
               "KX_MONEY_DAY_TABLE GROUP BY 1, 2), "
               "both_ AS (SELECT a, d FROM records UNION SELECT a, d FROM days) "
               "SELECT both_.a, both_.d, ifnull(days.i, 0) - ifnull(records.i, 0), "
               "ifnull(days.o, 0) - ifnull(records.o, 0) FROM both_ "
               "LEFT JOIN records ON records.a IS both_.a AND records.d IS both_.d "
               "LEFT JOIN days ON days.a IS both_.a AND days.d IS both_.d")
        .arg(kVerified, CentsSumSql(QStringLiteral("MONEY_INTO_NUMBER")),
             CentsSumSql(QStringLiteral("MONEY_OUT_NUMBER")),
             CentsSumSql(QStringLiteral("INTO_DAY_MONEY")),
             CentsSumSql(QStringLiteral("OUT_DAY_MONEY")));
}

QString Text(const QVariant& value) {
    return value.toString();
}

// A sum or difference the engine worked out in cents.
sys::Money Amount(const QVariant& value) {
    return MoneyOfCents(value);
}

} // namespace

QList<TLedgerDisagreement> LedgerDisagreements(const QString& path,
                                               const std::optional<TAccountDays>& lostAt) {
    // The month ranges are all collected first, so that day rows and lostAt dates can be mapped to
    // ledger months.
    Months months;
    struct Sums {
        sys::Money MonthInto;
        sys::Money MonthOut;
        int Days = 0;
        sys::Money DayInto;
        sys::Money DayOut;
    };
    // A QMap keyed by (account, month) keeps the result in account order, then in month-name text
    // order.
    QMap<std::pair<QString, QString>, Sums> sums;
    const QList<QVariantList> monthRows = db::FileRows(path, MonthsSql());
    for (const QVariantList& row : monthRows)
        months[Text(row[0])].append({Text(row[1]), Text(row[2]), Text(row[3])});
    // Month rows sharing an account and month name add into one entry.
    for (const QVariantList& row : monthRows) {
        Sums& month = sums[{Text(row[0]), Text(row[1])}];
        month.MonthInto += Amount(row[4]);
        month.MonthOut += Amount(row[5]);
    }
    for (const QVariantList& row : db::FileRows(path, OutsideMonthsSql())) {
        // An uncovered day adds into its calendar month's entry, even if a month row carries the
        // same name.
        Sums& month = sums[{Text(row[0]), CalendarMonth(Text(row[1]))}];
        month.MonthInto += Amount(row[2]);
        month.MonthOut += Amount(row[3]);
    }
    for (const QVariantList& row : db::FileRows(path, DaysSql())) {
        const sys::Money into = Amount(row[2]);
        const sys::Money out = Amount(row[3]);
        // Days whose day row agrees are skipped, so Days counts only disagreeing days.
        if (into.IsZero() && out.IsZero())
            continue;
        Sums& month = sums[{Text(row[0]), MonthOf(months, Text(row[0]), Text(row[1]))}];
        ++month.Days;
        month.DayInto += into;
        month.DayOut += out;
    }
    QSet<std::pair<QString, QString>> wanted;
    if (lostAt) {
        for (const auto& [account, date] : *lostAt)
            wanted.insert({account, MonthOf(months, account, date)});
    }
    QHash<QString, QString> names;
    for (const QVariantList& row :
         db::FileRows(path, QStringLiteral("SELECT MONEY_ACCOUNT_ID, MONEY_ACCOUNT_NAME FROM "
                                           "KX_MONEY_ACCOUNT_TABLE ORDER BY MONEY_ACCOUNT_ID")))
        names.insert(Text(row[0]), Text(row[1]));
    QList<TLedgerDisagreement> disagreements;
    for (auto at = sums.cbegin(); at != sums.cend(); ++at) {
        const Sums& month = at.value();
        // Entries created by agreeing month rows with no disagreeing days are dropped.
        if (month.MonthInto.IsZero() && month.MonthOut.IsZero() && month.Days == 0)
            continue;
        if (lostAt && !wanted.contains(at.key()))
            continue;
        disagreements.append({at.key().first, names.value(at.key().first), at.key().second,
                              month.MonthInto, month.MonthOut, month.Days, month.DayInto,
                              month.DayOut});
    }
    return disagreements;
}

namespace {

// "借入金额多 12.50，贷出金额少 3.00" for the ledger against the records.
QString Differences(sys::Money into, sys::Money out) {
    // Into 12.50 and out -3.00 give "借入金额多 12.50，贷出金额少 3.00"; when both are zero, both parts are
    // removed and the result is empty.
    QStringList parts{DifferencePart(QStringLiteral("借入金额"), into),
                      DifferencePart(QStringLiteral("贷出金额"), out)};
    parts.removeAll(QString());
    return parts.join(QStringLiteral("，"));
}

} // namespace

QStringList LedgerDisagreementLines(const QList<TLedgerDisagreement>& disagreements) {
    if (disagreements.isEmpty())
        return {};
    QStringList lines{
        QStringLiteral("以下资金账号的台账与保留下来的已审核记录不一致（台账金额减去记录金额），"),
        QStringLiteral("台账没有重新计算，台账中手工录入的金额也算在内，"),
        QStringLiteral("请核对后在“资金账号台账录入编辑”中修改：")};
    for (const TLedgerDisagreement& month : disagreements) {
        lines << QStringLiteral("资金账号 ") + month.AccountId +
                     (month.AccountName.isEmpty() ? QString() : u' ' + month.AccountName) + u' ' +
                     month.Month + QStringLiteral("：");
        // The month line appears only when the month ledger itself differs.
        if (const QString differences = Differences(month.MonthInto, month.MonthOut);
            !differences.isEmpty())
            lines << kIndent + QStringLiteral("月台账") + differences;
        if (month.Days > 0) {
            const QString differences = Differences(month.DayInto, month.DayOut);
            // Days can disagree while their differences cancel out, for example +5.00 on one day
            // and -5.00 on another. Then only the count of days is shown.
            lines << kIndent + QStringLiteral("日台账 %1 天不一致").arg(month.Days) +
                         (differences.isEmpty() ? QString()
                                                : QStringLiteral("，合计") + differences);
        }
    }
    return lines;
}

} // namespace kx
