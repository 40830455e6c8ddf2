/*
 * Maps a date to its ledger month for a given closing day and formats the result as the text and
 * date strings the SQL callers use. LedgerMonthOf does the arithmetic, ClosingDay reads the stored
 * option, and GetLedgerMonth joins the two. The last two functions convert between that option and
 * the closing-day dialog's list.
 */
#include "cashbook/base/ledgermonth.h"

#include "core/options.h"
#include "core/textfunctions.h"
#include "platform/sys/dateformat.h"

#include <algorithm>
#include <cmath>

namespace kx::cashbook {
namespace {

QString MonthTextOf(const QDate& firstDay) {
    // The year is padded to four digits and the month to two, e.g. September 2008 becomes
    // "2008年09月".
    return QStringLiteral("%1年%2月")
        .arg(firstDay.year(), 4, 10, QLatin1Char('0'))
        .arg(firstDay.month(), 2, 10, QLatin1Char('0'));
}

// Day `day` of the month starting at firstDay, or its last day when shorter.
QDate DayOrLast(const QDate& firstDay, int day) {
    // Example: from 1 Feb 2023 with day 31, min(31, 28) = 28 gives 28 Feb.
    return firstDay.addDays(std::min(day, firstDay.daysInMonth()) - 1);
}

int RoundedDay(const QString& text) {
    // std::lround rounds halves away from zero, so "27.5" becomes 28.
    return static_cast<int>(std::lround(NumberTextToFloat(text)));
}

} // namespace

TLedgerMonth LedgerMonthOf(const QDate& date, int closingDay) {
    const QDate firstDay(date.year(), date.month(), 1);
    if (closingDay < 1 || closingDay > 31)
        return {MonthTextOf(firstDay), firstDay, DayOrLast(firstDay, 31)};
    // Past the closing day the date belongs to the next month. Example: 20 Jan 2023 with closing
    // day 15 gives 16 Jan to 15 Feb, labelled "2023年02月".
    if (date.day() > closingDay) {
        const QDate nextFirst = firstDay.addMonths(1);
        return {MonthTextOf(nextFirst), DayOrLast(firstDay, closingDay).addDays(1),
                DayOrLast(nextFirst, closingDay)};
    }
    const QDate priorFirst = firstDay.addMonths(-1);
    // The month starts the day after the prior month's closing day. That day falls past the prior
    // month's end when the prior month is as short as the closing day or shorter, and then the
    // month starts on the 1st. Example: 10 Mar 2023 with closing day 15 starts on 16 Feb; with
    // closing day 30, February has only 28 days, so it starts on 1 Mar.
    const QDate start =
        closingDay < priorFirst.daysInMonth() ? priorFirst.addDays(closingDay) : firstDay;
    return {MonthTextOf(firstDay), start, DayOrLast(firstDay, closingDay)};
}

int ClosingDay() {
    return RoundedDay(GetOptionText(QStringLiteral("GACCOUNT_DAY")));
}

QString SqlDateText(const QDate& date) {
    return date.toString(QStringLiteral("MM/dd/yyyy"));
}

bool GetLedgerMonth(const QString& dateText, QString& monthText, QString& startDate,
                    QString& endDate) {
    const TLedgerMonth month = LedgerMonthOf(sys::StrToDate(dateText), ClosingDay());
    monthText = month.MonthText;
    startDate = SqlDateText(month.StartDate);
    endDate = SqlDateText(month.EndDate);
    return true;
}

int ClosingDayItemIndex(const QString& optionText) {
    const int day = RoundedDay(optionText);
    // Example: "28" selects index 27, while 0 or 32 selects nothing.
    return day >= 1 && day <= 31 ? day - 1 : -1;
}

QString ClosingDayOptionText(const QString& itemText) {
    const QString text = itemText.trimmed();
    const qsizetype mark = text.indexOf(QStringLiteral("号"));
    // Example: "28号" stores "28". The blank item has no mark and stores "0".
    return QString::number(mark < 0 ? 0 : RoundedDay(text.left(mark)));
}

} // namespace kx::cashbook
