#include "cashbook/ledgers/ledgerposting.h"

#include "cashbook/base/cashbooktables.h"
#include "cashbook/base/ledgermonth.h"
#include "cashbook/ledgers/ledgerfigures.h"
#include "cashbook/ledgers/verifiedsumsmemory.h"
#include "core/appstate.h"
#include "core/datamodule.h"
#include "core/filefunctions.h"
#include "core/messages.h"
#include "core/sqlfunctions.h"
#include "platform/db/database/database.h"
#include "platform/db/database/session.h"
#include "platform/db/sql/dberrors.h"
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
    sys::Money In, Out, Delta;
    bool Post = false;
};

QString IsoDateText(const QDate& date) {
    return date.toString(Qt::ISODate);
}

TPosting PostingOf(const QString& dateText, const QString& accountId, const QString& accountName,
                   sys::Money into, sys::Money out, bool post) {
    TPosting p;
    p.A = accountId;
    p.N = accountName;
    p.T = dateText;
    const QDate date = sys::StrToDate(dateText);
    const TLedgerMonth month = LedgerMonthOf(date, ClosingDay());
    p.M = month.MonthText;
    p.S = SqlDateText(month.StartDate);
    p.E = SqlDateText(month.EndDate);
    p.Day = IsoDateText(date);
    p.Start = IsoDateText(month.StartDate);
    p.End = IsoDateText(month.EndDate);
    p.In = post ? into : -into;
    p.Out = post ? out : -out;
    p.Delta = p.In - p.Out;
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

// Empty when the statement ran; otherwise the failure as the user is to be
// told it.
QString Run(const QString& sql, const QVariantList& values, const QString& errorText) {
    if (ExecSqlBound(kDatabaseName, sql, values))
        return {};
    return WithDataFolderWriteFault(errorText);
}

// The statements of one ledger, the month or the day ledger: they differ
// only in the table, its key column, the word in its amount columns and
// the key columns a new row takes.
struct TLedger {
    QString Error;
    // The changes of the key's row: in, out and balance (+ ?, 2 each).
    QString ChangeRow;
    // The rows after the key: carried balance and balance.
    QString ShiftLater;
    QString InsertRow;
    TLedgerView View;
    // The key's row's figures and the dates it covers (the day's own twice).
    QString ReadRow;
};

TLedger LedgerOf(TLedgerView view, const QString& table, const QString& key, const QString& word,
                 const QString& newRowKeys, const QString& dates, const QString& error) {
    // %1 the table, %2 its key column, %3 the word; a text may lack some.
    const auto text = [&](const char* sql) {
        return QString::fromLatin1(sql)
            .replace(QLatin1String("%1"), table)
            .replace(QLatin1String("%2"), key)
            .replace(QLatin1String("%3"), word);
    };
    // STATUS, the keys, the four amounts and who made the row when.
    const QStringList places(1 + newRowKeys.count(u',') + 1 + 6, QStringLiteral("?"));
    return {error,
            text("UPDATE %1 SET INTO_%3_MONEY = ROUND(INTO_%3_MONEY + ?, 2),OUT_%3_MONEY = "
                 "ROUND(OUT_%3_MONEY + ?, 2),TODAY_%3_MONEY = ROUND(TODAY_%3_MONEY + ?, 2) "
                 "WHERE %2 = ? AND MONEY_ACCOUNT_ID = ?"),
            text("UPDATE %1 SET PRIOR_%3_MONEY = ROUND(PRIOR_%3_MONEY + ?, 2),TODAY_%3_MONEY = "
                 "ROUND(TODAY_%3_MONEY + ?, 2) WHERE %2 > ? AND MONEY_ACCOUNT_ID = ?"),
            text("INSERT INTO %1(STATUS,") + newRowKeys +
                text(",PRIOR_%3_MONEY,INTO_%3_MONEY,OUT_%3_MONEY,TODAY_%3_MONEY,CREATE_NAME,"
                     "CREATE_DATE) VALUES(") +
                places.join(u',') + u')',
            view,
            text("SELECT PRIOR_%3_MONEY,INTO_%3_MONEY,OUT_%3_MONEY,TODAY_%3_MONEY,") + dates +
                text(" FROM %1 WHERE MONEY_ACCOUNT_ID = ? AND %2 = ?")};
}

const TLedger& MonthLedger() {
    static const TLedger ledger =
        LedgerOf(TLedgerView::Month, QStringLiteral("KX_MONEY_MONTH_TABLE"),
                 QStringLiteral("MONEY_MONTH"), QStringLiteral("MONTH"),
                 QStringLiteral("MONEY_MONTH,MONEY_ACCOUNT_ID,MONEY_START_DATE,MONEY_END_DATE"),
                 QStringLiteral("MONEY_START_DATE,MONEY_END_DATE"), kMonthError);
    return ledger;
}

const TLedger& DayLedger() {
    static const TLedger ledger = LedgerOf(
        TLedgerView::Day, QStringLiteral("KX_MONEY_DAY_TABLE"), QStringLiteral("MONEY_DAY_DATE"),
        QStringLiteral("DAY"), QStringLiteral("MONEY_DAY_DATE,MONEY_ACCOUNT_ID"),
        QStringLiteral("MONEY_DAY_DATE,MONEY_DAY_DATE"), kDayError);
    return ledger;
}

// Posts into the row of the key (the month text or the day), making it when
// a verification finds none, then moves the rows after it. The engine adds
// in binary, so each changed balance is rounded to the cent in the
// statement itself; otherwise a verification and its take-back would leave
// residues such as -2.27e-13 in the ledger rows. Empty when done; otherwise
// the failure as the user is to be told it.
QString Stage(const TLedger& ledger, const TPosting& p, bool rowFound, const QString& key,
              const QVariantList& newRowKeys) {
    QString failure;
    if (rowFound || !p.Post) {
        failure =
            Run(ledger.ChangeRow, {p.In.ToStored(), p.Out.ToStored(), p.Delta.ToStored(), key, p.A},
                ledger.Error);
    } else {
        const sys::Money prior = CarriedLedgerBalance(ledger.View, p.A, key);
        const sys::Money today = prior + p.Delta;
        const QVariantList values =
            QVariantList{kStatusUnverified} + newRowKeys +
            QVariantList{prior.ToStored(), p.In.ToStored(), p.Out.ToStored(),
                         today.ToStored(), AppUserName,     IsoDateText(sys::StrToDate(AppToday))};
        failure = Run(ledger.InsertRow, values, ledger.Error);
    }
    if (!failure.isEmpty())
        return failure;
    return Run(ledger.ShiftLater, {p.Delta.ToStored(), p.Delta.ToStored(), key, p.A}, ledger.Error);
}

// Where the key's row, posted into, disagrees with the verified records,
// this posting's record counted as stamped; empty when it agrees. A row
// that disagreed before still does: posting adds to both sides alike.
QString Disagreement(const TLedger& ledger, const TPosting& p, const QString& key,
                     TVerifiedSumsMemory& memory) {
    const QList<QVariantList> rows = Rows(ledger.ReadRow, {p.A, key});
    if (rows.isEmpty())
        return {};
    const QVariantList& row = rows[0];
    const auto amount = [&row](int column) {
        return sys::Money::FromStored(row.value(column).toDouble());
    };
    const TLedgerFigures stored{amount(0), amount(1), amount(2), amount(3)};
    const TLedgerRowKey rowKey{
        ledger.View, p.A, key, row.value(4).toString(), row.value(5).toString(), {}};
    TVerifiedSums sums = memory.Sums(rowKey);
    sums += {p.In, p.Out};
    const QList<TLedgerDifference> differences =
        LedgerDifferences(ledger.View, stored, LedgerFiguresOf(rowKey, sums));
    if (differences.isEmpty())
        return {};
    const QString indent = QStringLiteral("\n　　");
    return LedgerRowName(ledger.View, p.N, key) + QStringLiteral("：") + indent +
           DifferenceLines(differences).join(indent);
}

// The note the user is to be given after the posting: the rows it went into that
// disagree with the verified records; empty when none does.
QString DisagreementNote(const TPosting& p, TVerifiedSumsMemory& memory) {
    QStringList rows{Disagreement(MonthLedger(), p, p.M, memory),
                     Disagreement(DayLedger(), p, p.Day, memory)};
    rows.removeAll(QString());
    if (rows.isEmpty())
        return {};
    return (p.Post ? QStringLiteral("该记录的金额已记入台账")
                   : QStringLiteral("该记录的金额已从台账中减去")) +
           QStringLiteral(
               "，但以下台账与已审核的记录不一致，请在“资金账号台账录入编辑”中核对：\n") +
           rows.join(u'\n');
}

// Done, with what disagrees, when every step succeeded; otherwise what
// refused or failed. The check runs before the stamp: it counts the
// record's amounts as not yet stamped.
TPostingResult PostInOpenTransaction(const TPosting& p, const TStampRecord& stampRecord,
                                     TVerifiedSumsMemory& memory) {
    bool monthRowFound = false;
    bool dayRowFound = false;
    TPostingResult result;
    result.Refusal = Refusal(p, monthRowFound, dayRowFound);
    if (!result.Refusal.isEmpty())
        return result;
    result.Failure = Stage(MonthLedger(), p, monthRowFound, p.M, {p.M, p.A, p.Start, p.End});
    if (result.Failure.isEmpty())
        result.Failure = Stage(DayLedger(), p, dayRowFound, p.Day, {p.Day, p.A});
    if (!result.Failure.isEmpty())
        return result;
    QString note = DisagreementNote(p, memory);
    if (stampRecord && !stampRecord())
        return result;
    result.Done = true;
    result.Disagreement = std::move(note);
    return result;
}

// Starts the posting's transaction; false, with the failure in result,
// when another program holds the books.
bool StartedAlone(db::TDatabase& database, TPostingResult& result) {
    try {
        database.StartExclusiveTransaction();
        return true;
    } catch (const db::EDBEngineError& error) {
        if (!db::IsBusy(error))
            throw;
    }
    result.Failure = WithBooksInUse(kMonthError);
    return false;
}

} // namespace

TPostingResult PostMoneyToLedgers(const QString& dateText, const QString& accountId,
                                  const QString& accountName, sys::Money into, sys::Money out,
                                  bool post, const TStampRecord& stampRecord) {
    db::TDatabase* database = db::TSession::Default().OpenDatabase(kDatabaseName);
    const bool ownTransaction = !database->InTransaction();
    TPostingResult result;
    // Held alone from the start, the books take the whole posting or none of
    // it: a commit that waited for another program's read would fail after
    // the record's stamp was shown.
    if (ownTransaction && !StartedAlone(*database, result))
        return result;
    try {
        TVerifiedSumsMemory memory(*database);
        // The closing day is read inside the transaction, so that its read
        // takes no lock of the file of its own.
        result = PostInOpenTransaction(PostingOf(dateText, accountId, accountName, into, out, post),
                                       stampRecord, memory);
        if (ownTransaction)
            result.Done ? database->Commit() : database->Rollback();
    } catch (...) {
        if (ownTransaction)
            database->Rollback();
        throw;
    }
    return result;
}

void TellPostingResult(const TPostingResult& result) {
    if (!result.Refusal.isEmpty())
        ShowPromptMessage(result.Refusal);
    if (!result.Failure.isEmpty())
        ShowErrorMessage(result.Failure);
    if (!result.Disagreement.isEmpty())
        ShowPromptMessage(result.Disagreement);
}

} // namespace kx::cashbook
