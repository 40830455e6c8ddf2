#include "frame/admin/deletion/outdateddeletion.h"

#include "core/datamodule.h"
#include "core/moneysql.h"
#include "core/sqlfunctions.h"
#include "platform/db/database/database.h"

#include <QRegularExpression>

namespace kx {

QString CheckDeletionYear(const QString& yearText) {
    const QString year = yearText.trimmed();
    if (year.isEmpty())
        return QStringLiteral("必须输入删除数据的年份");
    // Only four digits make a year the records and ledgers can be of.
    static const QRegularExpression fourDigits(QStringLiteral("^[0-9]{4}$"));
    if (!fourDigits.match(year).hasMatch())
        return QStringLiteral("错误的年份,正确的年份如2000年是:\"2000\"");
    return QString();
}

namespace {

// Whether the row (a record or a day ledger row, by its table or alias and
// date column) is of the year: the year of the month ledger row of its
// account that holds its date, else its calendar year. With a closing day
// a ledger month begins in the year before, and its records go with it.
QString InLedgerYearSql(const QString& row, const QString& dateColumn) {
    const QString held =
        QStringLiteral("SELECT 1 FROM KX_MONEY_MONTH_TABLE m WHERE m.MONEY_ACCOUNT_ID = "
                       "%1.MONEY_ACCOUNT_ID AND %1.%2 BETWEEN m.MONEY_START_DATE AND "
                       "m.MONEY_END_DATE AND SUBSTRING(m.MONEY_MONTH FROM 1 FOR 4) ")
            .arg(row, dateColumn);
    // A ledger month of the year begins in it or in the year before: only
    // the rows of those two years look for their month.
    return QStringLiteral("((EXTRACT(YEAR FROM %1.%2) = :YEAR AND NOT EXISTS (%3<> :MONTHYEAR)) "
                          "OR (EXTRACT(YEAR FROM %1.%2) = :YEAR - 1 AND EXISTS (%3= :MONTHYEAR)))")
        .arg(row, dateColumn, held);
}

QVariantMap YearValues(const QString& year) {
    return {{QStringLiteral("YEAR"), year.toInt()}, {QStringLiteral("MONTHYEAR"), year}};
}

// The name of an account (its id when it has no row) with a ledger row that
// stays after rows of the year and whose carried balance is not the balance
// of the account's latest earlier row that stays, in the day or the month
// ledger; balances compare in cents by the program's one rule, as posting
// carries them. g counts the rows of the year up to a row.
QString BrokenCarrySql() {
    return QStringLiteral(
               "WITH ledger_rows AS (SELECT d.MONEY_ACCOUNT_ID AS a, 'D' AS ledger, "
               "d.MONEY_DAY_DATE AS "
               "k, ifnull(d.PRIOR_DAY_MONEY, 0) AS prior, ifnull(d.TODAY_DAY_MONEY, 0) AS today, "
               "ifnull(") +
           InLedgerYearSql(QStringLiteral("d"), QStringLiteral("MONEY_DAY_DATE")) +
           QStringLiteral(
               ", 0) AS gone FROM KX_MONEY_DAY_TABLE d UNION ALL SELECT MONEY_ACCOUNT_ID, 'M', "
               "MONEY_MONTH, ifnull(PRIOR_MONTH_MONEY, 0), ifnull(TODAY_MONTH_MONEY, 0), "
               "ifnull(SUBSTRING(MONEY_MONTH FROM 1 FOR 4) = :MONTHYEAR, 0) FROM "
               "KX_MONEY_MONTH_TABLE), "
               "counted AS (SELECT *, sum(gone) OVER (PARTITION BY a, ledger ORDER BY k) AS g "
               "FROM ledger_rows), "
               "kept AS (SELECT a, prior, g, lag(today) OVER w AS earlier, lag(g) OVER w AS "
               "earlierG FROM counted WHERE NOT gone WINDOW w AS (PARTITION BY a, ledger ORDER "
               "BY k)) "
               "SELECT ifnull(n.MONEY_ACCOUNT_NAME, kept.a) FROM kept LEFT JOIN "
               "KX_MONEY_ACCOUNT_TABLE n ON n.MONEY_ACCOUNT_ID = kept.a WHERE kept.earlierG IS "
               "NOT NULL AND kept.g > kept.earlierG AND ") +
           CentsSql(QStringLiteral("kept.earlier")) + QStringLiteral(" <> ") +
           CentsSql(QStringLiteral("kept.prior")) + QStringLiteral(" ORDER BY kept.a LIMIT 1");
}

} // namespace

QString YearDeletionRefusal(const QString& year) {
    const QString account =
        GetSqlFirstValue(kDatabaseName, TBoundSql(BrokenCarrySql(), YearValues(year.trimmed())));
    if (account.isEmpty())
        return {};
    return QStringLiteral("资金账号 %1 在%2年之前和之后都有台帐资料，删除%2年的资料后，"
                          "之后台帐的结转金额就接不上之前台帐的余额，不能删除。\n"
                          "请从最早的年份开始删除")
        .arg(account, year.trimmed());
}

QList<TBoundSql> DeletionStatements(TDeleteOption option, const QString& value) {
    switch (option) {
    case TDeleteOption::Year: {
        const QString year = value.trimmed();
        return {
            {QStringLiteral("DELETE FROM KX_INTO_OUT_MONEY_TABLE WHERE ") +
                 InLedgerYearSql(QStringLiteral("KX_INTO_OUT_MONEY_TABLE"),
                                 QStringLiteral("MONEY_DATE")),
             YearValues(year)},
            {QStringLiteral("DELETE FROM KX_MONEY_DAY_TABLE WHERE ") +
                 InLedgerYearSql(QStringLiteral("KX_MONEY_DAY_TABLE"),
                                 QStringLiteral("MONEY_DAY_DATE")),
             YearValues(year)},
            {QStringLiteral("DELETE FROM KX_MONEY_MONTH_TABLE WHERE  SUBSTRING(MONEY_MONTH FROM 1  "
                            "FOR 4) = :YEAR"),
             {{QStringLiteral("YEAR"), year}}},
        };
    }
    case TDeleteOption::Account: {
        const QVariantMap account = {{QStringLiteral("ACCOUNT"), value}};
        return {
            {QStringLiteral(
                 "DELETE FROM KX_INTO_OUT_MONEY_TABLE WHERE MONEY_ACCOUNT_ID  = :ACCOUNT"),
             account},
            {QStringLiteral("DELETE FROM KX_MONEY_DAY_TABLE WHERE  MONEY_ACCOUNT_ID = :ACCOUNT"),
             account},
            {QStringLiteral("DELETE FROM KX_MONEY_MONTH_TABLE WHERE  MONEY_ACCOUNT_ID = :ACCOUNT"),
             account},
        };
    }
    case TDeleteOption::Employees:
        return {QStringLiteral("DELETE FROM KX_EMPLOYEE_TABLE")};
    case TDeleteOption::AllData:
        return {
            QStringLiteral("DELETE FROM KX_INTO_OUT_MONEY_TABLE"),
            QStringLiteral("DELETE FROM KX_MONEY_MONTH_TABLE"),
            QStringLiteral("DELETE FROM KX_MONEY_DAY_TABLE"),
            QStringLiteral("DELETE FROM KX_INTO_OUT_MONEY_SUM_TABLE"),
            QStringLiteral("DELETE FROM KX_EMPLOYEE_TABLE"),
        };
    }
    return {};
}

namespace {

// True when every statement ran and the transaction was committed.
bool DeleteInOneTransaction(db::TDatabase& database, const QList<TBoundSql>& statements,
                            const std::function<bool(const TBoundSql& sql)>& exec) {
    database.StartTransaction();
    try {
        for (const TBoundSql& sql : statements) {
            if (!exec(sql)) {
                database.Rollback();
                return false;
            }
        }
        database.Commit();
        return true;
    } catch (...) {
        database.Rollback();
        throw;
    }
}

} // namespace

bool RunDeletion(db::TDatabase& database, const QList<TBoundSql>& statements,
                 const std::function<bool(const TBoundSql& sql)>& exec,
                 const std::function<void()>& pack) {
    // Every failure, of the statements or of the engine, ends in the one
    // error message the caller shows.
    try {
        if (!DeleteInOneTransaction(database, statements, exec))
            return false;
        pack();
        return true;
    } catch (...) {
        return false;
    }
}

} // namespace kx
