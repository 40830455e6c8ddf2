#include "cashbook/ledgers/verifiedsumsmemory.h"

#include "cashbook/base/cashbooktables.h"
#include "core/ledgeragreement.h"
#include "platform/db/database/database.h"

#include <QStringList>

namespace kx::cashbook {
namespace {

// The spans kept, and the version of the other connections' commits they
// hold for.
const QString kSpans = QStringLiteral("kx_verified_sums");
const QString kMark = QStringLiteral("kx_verified_sums_mark");
const QString kRecords = QStringLiteral("KX_INTO_OUT_MONEY_TABLE");
const QStringList kTriggers = {QStringLiteral("kx_verified_sums_insert"),
                               QStringLiteral("kx_verified_sums_update"),
                               QStringLiteral("kx_verified_sums_delete")};

// Each record changed runs through every span kept: a few months and days
// are what a run of verifications posts into.
constexpr int kMaxSpans = 64;

// Adds ('+') or takes ('-') the record ("new" or "old") from the spans that
// hold it, when it is verified; its account and date compare as the sums'
// own query compares them.
QString ChangeSpans(const QString& record, QChar sign) {
    return QStringLiteral("UPDATE %1 SET into_sum = into_sum %2 %3, out_sum = out_sum %2 "
                          "%4 WHERE %5.STATUS = '%6' AND %5.MONEY_ACCOUNT_ID = account AND "
                          "%5.MONEY_DATE BETWEEN first_day AND last_day;")
        .arg(kSpans, sign, VerifiedAmountSql(record + QStringLiteral(".MONEY_INTO_NUMBER")),
             VerifiedAmountSql(record + QStringLiteral(".MONEY_OUT_NUMBER")), record,
             kStatusVerified);
}

QStringList MakingStatements() {
    const QString newRecord = QStringLiteral("new");
    const QString oldRecord = QStringLiteral("old");
    // Only a verified record, before or after, changes a sum: the others,
    // as a deletion of outdated records makes many, run no statement.
    const QString trigger =
        QStringLiteral("CREATE TEMP TRIGGER %1 AFTER %2 ON main.%3 WHEN %4 BEGIN %5 END");
    const QString newVerified = QStringLiteral("new.STATUS = '%1'").arg(kStatusVerified);
    const QString oldVerified = QStringLiteral("old.STATUS = '%1'").arg(kStatusVerified);
    return {
        QStringLiteral(
            "CREATE TEMP TABLE %1(account COLLATE CP936, first_day, last_day, into_sum REAL NOT "
            "NULL, out_sum REAL NOT NULL, PRIMARY KEY(account, first_day, "
            "last_day))")
            .arg(kSpans),
        QStringLiteral("CREATE TEMP TABLE %1(version INTEGER NOT NULL)").arg(kMark),
        trigger.arg(kTriggers[0], QStringLiteral("INSERT"), kRecords, newVerified,
                    ChangeSpans(newRecord, u'+')),
        trigger.arg(kTriggers[1],
                    QStringLiteral("UPDATE OF STATUS, MONEY_ACCOUNT_ID, MONEY_DATE, "
                                   "MONEY_INTO_NUMBER, MONEY_OUT_NUMBER"),
                    kRecords, oldVerified + QStringLiteral(" OR ") + newVerified,
                    ChangeSpans(oldRecord, u'-') + ChangeSpans(newRecord, u'+')),
        trigger.arg(kTriggers[2], QStringLiteral("DELETE"), kRecords, oldVerified,
                    ChangeSpans(oldRecord, u'-'))};
}

} // namespace

TVerifiedSumsMemory::TVerifiedSumsMemory(db::TDatabase& database) : database_(database) {
    const QList<QVariantList> made = database_.KeptRows(
        QStringLiteral("SELECT count(*) FROM temp.sqlite_master WHERE (type = 'table' AND name "
                       "IN (?, ?)) OR (type = 'trigger' AND tbl_name = ? AND name IN (?, ?, ?))"),
        {kSpans, kMark, kRecords, kTriggers[0], kTriggers[1], kTriggers[2]});
    const qint64 version = database_.KeptRows(QStringLiteral("PRAGMA data_version"), {})
                               .value(0)
                               .value(0)
                               .toLongLong();
    if (made.value(0).value(0).toInt() != 2 + kTriggers.size()) {
        Make();
        Forget(version);
        return;
    }
    const QList<QVariantList> kept = database_.KeptRows(
        QStringLiteral("SELECT version, (SELECT count(*) FROM temp.%1) FROM temp.%2")
            .arg(kSpans, kMark),
        {});
    if (kept.value(0).value(0).toLongLong() != version ||
        kept.value(0).value(1).toInt() >= kMaxSpans)
        Forget(version);
}

void TVerifiedSumsMemory::Make() {
    // A rebuilt records table took its triggers with it: all is made anew.
    for (const QString& trigger : kTriggers)
        database_.KeptExec(QStringLiteral("DROP TRIGGER IF EXISTS temp.%1").arg(trigger), {});
    for (const QString& table : {kSpans, kMark})
        database_.KeptExec(QStringLiteral("DROP TABLE IF EXISTS temp.%1").arg(table), {});
    for (const QString& statement : MakingStatements())
        database_.KeptExec(statement, {});
}

void TVerifiedSumsMemory::Forget(qint64 version) {
    database_.KeptExec(QStringLiteral("DELETE FROM temp.%1").arg(kSpans), {});
    database_.KeptExec(QStringLiteral("DELETE FROM temp.%1").arg(kMark), {});
    database_.KeptExec(QStringLiteral("INSERT INTO temp.%1(version) VALUES(?)").arg(kMark),
                       {version});
}

TVerifiedSums TVerifiedSumsMemory::Sums(const TLedgerRowKey& row) {
    const QVariantList span{row.AccountId, row.Start, row.End};
    const QList<QVariantList> kept = database_.KeptRows(
        QStringLiteral("SELECT into_sum, out_sum FROM temp.%1 WHERE account = ? AND first_day "
                       "= ? AND last_day = ?")
            .arg(kSpans),
        span);
    if (!kept.isEmpty())
        return {sys::Money::FromStored(kept[0].value(0).toDouble()),
                sys::Money::FromStored(kept[0].value(1).toDouble())};
    const TVerifiedSums sums = ReadVerifiedSums(row);
    database_.KeptExec(
        QStringLiteral("INSERT INTO temp.%1(account, first_day, last_day, into_sum, out_sum) "
                       "VALUES(?, ?, ?, ?, ?)")
            .arg(kSpans),
        span + QVariantList{sums.Into.ToStored(), sums.Out.ToStored()});
    return sums;
}

} // namespace kx::cashbook
