#include "cashbook/ledgers/ledgerposting.h"

#include "cashbook/base/cashbooktables.h"
#include "cashbook/base/ledgermonth.h"
#include "core/appstate.h"
#include "core/datamodule.h"
#include "core/filefunctions.h"
#include "core/messages.h"
#include "core/moneytext.h"
#include "core/sqlfunctions.h"
#include "platform/db/database/database.h"
#include "platform/db/database/session.h"
#include "platform/sys/dateformat.h"

#include <QVariantList>

namespace kx::cashbook {
namespace {

const QString kCrLf = QStringLiteral("\r\n");
const QString kLfCr = QStringLiteral("\n\r");
const QString kMonthError = QStringLiteral("修改资金进出台帐数据库时发生错误");
const QString kDayError = QStringLiteral("修改资金进出日台帐数据库时发生错误");
const QString kVerifiedRefusal =
    QStringLiteral("台帐数据库中该年月该资金账号的台帐记录是已审核的，不能审核该项收支记录");

// What one posting reads and writes. The statements bind these values, so
// no text a user typed reaches the SQL text; the 'MM/DD/YYYY' texts are
// kept for the messages only.
struct TPosting {
    QString A, N, T, M, S, E;
    // The record's day and its ledger month's first and last day, as stored.
    QString Day, Start, End;
    // Signed: negative when a verification is taken back.
    double In, Out, Delta;
    bool Post;
};

QString StoredDate(const QDate& date) {
    return date.toString(Qt::ISODate);
}

TPosting PostingOf(const QString& dateText, const QString& accountId, const QString& accountName,
                   const QString& intoText, const QString& outText, bool post) {
    TPosting p;
    p.A = accountId;
    p.N = accountName;
    p.T = dateText;
    const QDate date = sys::StrToDate(dateText);
    const TLedgerMonth month = LedgerMonthOf(date, ClosingDay());
    p.M = month.MonthText;
    p.S = SqlDateText(month.StartDate);
    p.E = SqlDateText(month.EndDate);
    p.Day = StoredDate(date);
    p.Start = StoredDate(month.StartDate);
    p.End = StoredDate(month.EndDate);
    const double in = RoundMoney(MoneyTextToFloat(intoText));
    const double out = RoundMoney(MoneyTextToFloat(outText));
    const double sign = post ? 1 : -1;
    p.In = sign * in;
    p.Out = sign * out;
    p.Delta = sign * MoneyTextToFloat(FormatRoundNumber(2, QString(), in - out));
    p.Post = post;
    return p;
}

QList<QVariantList> Rows(const QString& sql, const QVariantList& values) {
    return GetSqlRowsBound(kDatabaseName, sql, values);
}

// The message of the first check that refuses the posting; empty when all
// pass. The flags tell whether a month row holds the date and whether the
// day has its row.
QString Refusal(const TPosting& p, bool& monthRowFound, bool& dayRowFound) {
    // One read gives both how many month rows hold the date and the one row
    // the posting goes on.
    const QList<QVariantList> monthRows =
        Rows(QStringLiteral("SELECT MONEY_MONTH,STATUS FROM KX_MONEY_MONTH_TABLE WHERE "
                            "MONEY_ACCOUNT_ID = ? AND MONEY_START_DATE <= ? AND "
                            "MONEY_END_DATE >= ?"),
             {p.A, p.Day, p.Day});
    const auto count = monthRows.size();
    if (count >= 2)
        return QStringLiteral("帐款日期:") + p.T + kLfCr + QStringLiteral("资金账号:") + p.N +
               kCrLf + QStringLiteral("该日期包含在 ") + QString::number(count) +
               QStringLiteral(" 个台帐记录里,请先修改这些台帐的起始和结束日期范围");
    monthRowFound = count == 1;
    if (monthRowFound) {
        const QString rowMonth = monthRows[0].value(0).toString();
        if (rowMonth != p.M)
            return QStringLiteral("帐款日期:") + p.T + kLfCr + QStringLiteral("资金账号:") + p.N +
                   kCrLf + QStringLiteral("台帐年月:") + p.M + kCrLf +
                   QStringLiteral("该帐款日期在台帐里记录包含在台帐年月 ") + rowMonth +
                   QStringLiteral(" 里") + kCrLf + QStringLiteral("请先修改台帐里的台帐年月");
        if (monthRows[0].value(1).toString() == kStatusVerified)
            return QStringLiteral("资金账号:") + p.N + kCrLf + QStringLiteral("台帐年月:") + p.M +
                   kCrLf + kVerifiedRefusal;
    } else if (p.Post) {
        const QList<QVariantList> sameMonth =
            Rows(QStringLiteral("SELECT MONEY_START_DATE,MONEY_END_DATE FROM "
                                "KX_MONEY_MONTH_TABLE WHERE MONEY_ACCOUNT_ID = ? AND "
                                "MONEY_MONTH = ?"),
                 {p.A, p.M});
        if (!sameMonth.isEmpty()) {
            const QVariantList& row = sameMonth[0];
            return QStringLiteral("资金账号:") + p.N + kCrLf + QStringLiteral("台帐年月:") + p.M +
                   kCrLf + QStringLiteral("日期范围 ") + p.S + QStringLiteral(" <----> ") + p.E +
                   kCrLf + QStringLiteral("台帐年月:") + p.M + kCrLf + QStringLiteral("日期范围 ") +
                   row.value(0).toString() + QStringLiteral(" <----> ") + row.value(1).toString() +
                   kCrLf +
                   QStringLiteral("同一台帐年月,不同的日期范围,不能审核记录,"
                                  "请修改台帐里面的该台帐年月的日期范围");
        }
    }
    const QList<QVariantList> dayRow = Rows(QStringLiteral("SELECT STATUS FROM KX_MONEY_DAY_TABLE "
                                                           "WHERE MONEY_ACCOUNT_ID = ? AND "
                                                           "MONEY_DAY_DATE = ?"),
                                            {p.A, p.Day});
    dayRowFound = !dayRow.isEmpty();
    if (dayRowFound && dayRow[0].value(0).toString() == kStatusVerified)
        return QStringLiteral("资金账号:") + p.N + kCrLf + QStringLiteral("台帐日期:") + p.T +
               kCrLf + kVerifiedRefusal;
    return {};
}

bool Run(const QString& sql, const QVariantList& values, const QString& errorText) {
    if (ExecSqlBound(kDatabaseName, sql, values))
        return true;
    ShowErrorMessage(WithDataFolderWriteFault(errorText));
    return false;
}

// The balance a new row carries: the latest earlier row's balance of the
// same account, 0 when it has none. The statement reads a table's key
// column ("MONEY_MONTH", "MONEY_DAY_DATE") and its balance column.
double CarriedBalance(const QString& table, const QString& key, const QString& balance,
                      const QString& before, const QString& account) {
    const QList<QVariantList> rows =
        Rows(QStringLiteral("SELECT %3 FROM %1 WHERE MONEY_ACCOUNT_ID = ? AND %2 = (SELECT "
                            "MAX(%2) FROM %1 WHERE %2 < ? AND MONEY_ACCOUNT_ID = ?)")
                 .arg(table, key, balance),
             {account, before, account});
    return rows.isEmpty() ? 0 : RoundMoney(rows[0].value(0).toDouble());
}

QVariantList NewRowValues(const TPosting& p, const QVariantList& keys, double prior) {
    const double today = RoundMoney(p.Delta + prior);
    return QVariantList{kStatusUnverified} + keys +
           QVariantList{prior, p.In,        p.Out,
                        today, AppUserName, StoredDate(sys::StrToDate(AppToday))};
}

// The engine adds in binary, so each changed balance is rounded to the cent
// in the statement itself; otherwise a verification and its take-back
// would leave residues such as -2.27e-13 in the ledger rows.
bool MonthStage(const TPosting& p, bool monthRowFound) {
    if (monthRowFound || !p.Post) {
        if (!Run(QStringLiteral("UPDATE KX_MONEY_MONTH_TABLE SET INTO_MONTH_MONEY = "
                                "ROUND(INTO_MONTH_MONEY + ?, 2),OUT_MONTH_MONEY = "
                                "ROUND(OUT_MONTH_MONEY + ?, 2),TODAY_MONTH_MONEY = "
                                "ROUND(TODAY_MONTH_MONEY + ?, 2) WHERE MONEY_MONTH = ? AND "
                                "MONEY_ACCOUNT_ID = ?"),
                 {p.In, p.Out, p.Delta, p.M, p.A}, kMonthError))
            return false;
    } else {
        const double prior =
            CarriedBalance(QStringLiteral("KX_MONEY_MONTH_TABLE"), QStringLiteral("MONEY_MONTH"),
                           QStringLiteral("TODAY_MONTH_MONEY"), p.M, p.A);
        if (!Run(QStringLiteral("INSERT INTO KX_MONEY_MONTH_TABLE(STATUS,MONEY_MONTH,"
                                "MONEY_ACCOUNT_ID,MONEY_START_DATE,MONEY_END_DATE,"
                                "PRIOR_MONTH_MONEY,INTO_MONTH_MONEY,OUT_MONTH_MONEY,"
                                "TODAY_MONTH_MONEY,CREATE_NAME,CREATE_DATE) "
                                "VALUES(?,?,?,?,?,?,?,?,?,?,?)"),
                 NewRowValues(p, {p.M, p.A, p.Start, p.End}, prior), kMonthError))
            return false;
    }
    return Run(QStringLiteral("UPDATE KX_MONEY_MONTH_TABLE SET PRIOR_MONTH_MONEY = "
                              "ROUND(PRIOR_MONTH_MONEY + ?, 2),TODAY_MONTH_MONEY = "
                              "ROUND(TODAY_MONTH_MONEY + ?, 2) WHERE MONEY_MONTH > ? AND "
                              "MONEY_ACCOUNT_ID = ?"),
               {p.Delta, p.Delta, p.M, p.A}, kMonthError);
}

bool DayStage(const TPosting& p, bool dayRowFound) {
    if (dayRowFound || !p.Post) {
        if (!Run(QStringLiteral("UPDATE KX_MONEY_DAY_TABLE SET INTO_DAY_MONEY = "
                                "ROUND(INTO_DAY_MONEY + ?, 2),OUT_DAY_MONEY = "
                                "ROUND(OUT_DAY_MONEY + ?, 2),TODAY_DAY_MONEY = "
                                "ROUND(TODAY_DAY_MONEY + ?, 2) WHERE MONEY_DAY_DATE = ? AND "
                                "MONEY_ACCOUNT_ID = ?"),
                 {p.In, p.Out, p.Delta, p.Day, p.A}, kDayError))
            return false;
    } else {
        const double prior =
            CarriedBalance(QStringLiteral("KX_MONEY_DAY_TABLE"), QStringLiteral("MONEY_DAY_DATE"),
                           QStringLiteral("TODAY_DAY_MONEY"), p.Day, p.A);
        if (!Run(QStringLiteral("INSERT INTO KX_MONEY_DAY_TABLE(STATUS,MONEY_DAY_DATE,"
                                "MONEY_ACCOUNT_ID,PRIOR_DAY_MONEY,INTO_DAY_MONEY,OUT_DAY_MONEY,"
                                "TODAY_DAY_MONEY,CREATE_NAME,CREATE_DATE) "
                                "VALUES(?,?,?,?,?,?,?,?,?)"),
                 NewRowValues(p, {p.Day, p.A}, prior), kDayError))
            return false;
    }
    return Run(QStringLiteral("UPDATE KX_MONEY_DAY_TABLE SET PRIOR_DAY_MONEY = "
                              "ROUND(PRIOR_DAY_MONEY + ?, 2),TODAY_DAY_MONEY = "
                              "ROUND(TODAY_DAY_MONEY + ?, 2) WHERE MONEY_DAY_DATE > ? AND "
                              "MONEY_ACCOUNT_ID = ?"),
               {p.Delta, p.Delta, p.Day, p.A}, kDayError);
}

bool PostInOpenTransaction(const TPosting& p, const TStampRecord& stampRecord) {
    bool monthRowFound = false;
    bool dayRowFound = false;
    const QString refusal = Refusal(p, monthRowFound, dayRowFound);
    if (!refusal.isEmpty()) {
        ShowPromptMessage(refusal);
        return false;
    }
    return MonthStage(p, monthRowFound) && DayStage(p, dayRowFound) &&
           (!stampRecord || stampRecord());
}

} // namespace

bool PostMoneyToLedgers(const QString& dateText, const QString& accountId,
                        const QString& accountName, const QString& intoText, const QString& outText,
                        bool post, const TStampRecord& stampRecord) {
    db::TDatabase* database = db::TSession::Default().OpenDatabase(kDatabaseName);
    const bool ownTransaction = !database->InTransaction();
    if (ownTransaction)
        database->StartTransaction();
    bool done = false;
    try {
        // The closing day is read inside the transaction, so that its read
        // takes no lock of the file of its own.
        done = PostInOpenTransaction(
            PostingOf(dateText, accountId, accountName, intoText, outText, post), stampRecord);
    } catch (...) {
        if (ownTransaction)
            database->Rollback();
        throw;
    }
    if (ownTransaction)
        done ? database->Commit() : database->Rollback();
    return done;
}

} // namespace kx::cashbook
