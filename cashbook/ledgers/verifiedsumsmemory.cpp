#include "cashbook/ledgers/verifiedsumsmemory.h"

#include "cashbook/base/cashbooktables.h"
#include "core/ledgeragreement.h"
#include "core/moneysql.h"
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
        .arg(kSpans, sign, VerifiedCentsSql(record + QStringLiteral(".MONEY_INTO_NUMBER")),
             VerifiedCentsSql(record + QStringLiteral(".MONEY_OUT_NUMBER")), record,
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
    return {QStringLiteral(
                "CREATE TEMP TABLE %1(account COLLATE CP936, first_day, last_day, into_sum INTEGER "
                "NOT NULL, out_sum INTEGER NOT NULL, PRIMARY KEY(account, first_day, last_day))")
                .arg(kSpans),
            QStringLiteral("CREATE TEMP TABLE %1(version INTEGER NOT NULL, records_root INTEGER)")
                .arg(kMark),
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
    // Whether the connection has what it keeps, and the file's state: the
    // version of the other connections' commits, and the records table's
    // first page, which a rebuilt table (as the repair makes) moves.
    const QVariantList state =
        database_
            .KeptRows(QStringLiteral("SELECT (SELECT count(*) FROM temp.sqlite_master WHERE "
                                     "(type = 'table' AND name IN (?, ?)) OR (type = 'trigger' "
                                     "AND tbl_name = ? AND name IN (?, ?, ?))), (SELECT "
                                     "data_version FROM pragma_data_version()), (SELECT rootpage "
                                     "FROM main.sqlite_master WHERE type = 'table' AND name = ?)"),
                      {kSpans, kMark, kRecords, kTriggers[0], kTriggers[1], kTriggers[2], kRecords})
            .value(0);
    const TFileState now{state.value(1).toLongLong(), state.value(2).toLongLong()};
    const QVariantList kept =
        state.value(0).toInt() == 2 + kTriggers.size()
            ? database_
                  .KeptRows(QStringLiteral("SELECT version, records_root, (SELECT count(*) FROM "
                                           "temp.%1) FROM temp.%2")
                                .arg(kSpans, kMark),
                            {})
                  .value(0)
            : QVariantList();
    // A records table made anew may keep triggers that no longer fire.
    if (kept.isEmpty() || kept.value(1).toLongLong() != now.RecordsRoot) {
        Make();
        Forget(now);
    } else if (kept.value(0).toLongLong() != now.Version || kept.value(2).toInt() >= kMaxSpans) {
        Forget(now);
    }
}

void TVerifiedSumsMemory::Make() {
    for (const QString& trigger : kTriggers)
        database_.KeptExec(QStringLiteral("DROP TRIGGER IF EXISTS temp.%1").arg(trigger), {});
    for (const QString& table : {kSpans, kMark})
        database_.KeptExec(QStringLiteral("DROP TABLE IF EXISTS temp.%1").arg(table), {});
    for (const QString& statement : MakingStatements())
        database_.KeptExec(statement, {});
}

void TVerifiedSumsMemory::Forget(const TFileState& now) {
    database_.KeptExec(QStringLiteral("DELETE FROM temp.%1").arg(kSpans), {});
    database_.KeptExec(QStringLiteral("DELETE FROM temp.%1").arg(kMark), {});
    database_.KeptExec(
        QStringLiteral("INSERT INTO temp.%1(version, records_root) VALUES(?, ?)").arg(kMark),
        {now.Version, now.RecordsRoot});
}

TVerifiedSums TVerifiedSumsMemory::Sums(const TLedgerRowKey& row) {
    const QVariantList span{row.AccountId, row.Start, row.End};
    const QList<QVariantList> kept = database_.KeptRows(
        QStringLiteral("SELECT into_sum, out_sum FROM temp.%1 WHERE account = ? AND first_day "
                       "= ? AND last_day = ?")
            .arg(kSpans),
        span);
    if (!kept.isEmpty())
        return {MoneyOfCents(kept[0].value(0)), MoneyOfCents(kept[0].value(1))};
    const TVerifiedSums sums = ReadVerifiedSums(row);
    database_.KeptExec(
        QStringLiteral("INSERT INTO temp.%1(account, first_day, last_day, into_sum, out_sum) "
                       "VALUES(?, ?, ?, ?, ?)")
            .arg(kSpans),
        span + QVariantList{sums.Into.Cents(), sums.Out.Cents()});
    return sums;
}

} // namespace kx::cashbook
