/*
 * Builds what the record drill-down windows need: bound conditions on the in/out records (an
 * account's verified records on one day or over a date range, or a subject's subtree joined with a
 * find condition), the labels above the records, the ordered select, and the record data set's
 * fields. The two ledger conditions share one text prefix and one value map, so each binds ACCOUNT
 * and STATUS and then adds its own date parameters. AddDrillDownFields has to run on the closed
 * data set before it opens. CalculateBalance then fills the calculated balance for the current
 * record.
 */
#include "cashbook/records/drilldownrecords.h"

#include "cashbook/base/cashbooktables.h"
#include "cashbook/records/recordcolumns.h"
#include "cashbook/records/recordfields.h"
#include "core/options.h"
#include "core/sqlfunctions.h"
#include "platform/db/datasets/dataset.h"
#include "platform/db/datasets/fieldtypes.h"
#include "platform/sys/money.h"

namespace kx::cashbook {
namespace {

// The key column has the same name in the records and in the names list. The result is read from
// the names list's column named like the field, so that list must carry a column of the field's
// own name.
void AddLookupField(QObject* owner, db::TDataSet& records, const QString& name, const QString& key,
                    db::TDataSet* names) {
    db::TField* field = AddRecordField(owner, records, name, db::ftString, 20, db::fkLookup);
    field->SetKeyFields(key);
    field->SetLookupKeyFields(key);
    field->SetLookupResultField(name);
    field->SetLookupDataSet(names);
}

// It ends in " AND " so that each ledger condition can append its date clause directly.
// AccountValues binds the ACCOUNT and STATUS placeholders used here.
const QString kVerifiedOfAccount =
    QStringLiteral("MONEY_ACCOUNT_ID = :ACCOUNT AND STATUS = :STATUS AND ");

QVariantMap AccountValues(const QString& accountId) {
    return {{QStringLiteral("ACCOUNT"), accountId}, {QStringLiteral("STATUS"), kStatusVerified}};
}

// Dates are stored as ISO text.
QString StoredDate(const QDate& date) {
    return date.toString(Qt::ISODate);
}

} // namespace

TBoundSql LedgerDayCondition(const QString& accountId, const QDate& day) {
    QVariantMap values = AccountValues(accountId);
    values.insert(QStringLiteral("DAY"), StoredDate(day));
    return {kVerifiedOfAccount + "MONEY_DATE = :DAY", values};
}

// Both bounds are inclusive. The dates are bound as ISO text, which sorts in the same order as the
// dates themselves.
TBoundSql LedgerMonthCondition(const QString& accountId, const QDate& start, const QDate& end) {
    QVariantMap values = AccountValues(accountId);
    values.insert(QStringLiteral("START"), StoredDate(start));
    values.insert(QStringLiteral("END"), StoredDate(end));
    return {kVerifiedOfAccount + "MONEY_DATE >= :START AND MONEY_DATE <= :END", values};
}

TBoundSql SubjectRecordsCondition(const QString& subjectId, const TBoundSql& findCondition) {
    // When no subtree clause comes back, the find condition is used unchanged. When both exist,
    // the joined text keeps the find condition's bound values, since the subtree clause brings
    // none of its own.
    const QString subtree = MoneyTypeCodeClause(subjectId);
    if (subtree.isEmpty())
        return findCondition;
    if (findCondition.Text.isEmpty())
        return subtree;
    return {subtree + " AND " + findCondition.Text, findCondition.Values};
}

QString LedgerDayLabel(const QString& accountName, const QString& dayText) {
    return accountName + "  " + dayText;
}

QString LedgerMonthLabel(const QString& accountName, const QString& startText,
                         const QString& endText) {
    return accountName + "  " + startText + "<--->" + endText;
}

QString SubjectRecordsLabel(const QString& conditionText, const QString& subjectName) {
    // The find condition's text comes first, so the label reads as that condition narrowed to the
    // subject.
    return conditionText + QStringLiteral(" 并且 资金借贷科目 等于 ") + subjectName;
}

TBoundSql DrillDownSelect(const TBoundSql& condition) {
    // Without any condition every record qualifies, as at the root with
    // all data.
    const QString where = condition.Text.isEmpty() ? QString() : " WHERE " + condition.Text;
    // MONEY_ID breaks ties between records of the same date. The condition's values pass through
    // unchanged, so its placeholders stay bound in the full statement.
    return {"SELECT * FROM KX_INTO_OUT_MONEY_TABLE" + where + " ORDER BY MONEY_DATE,MONEY_ID",
            condition.Values};
}

void AddDrillDownFields(QObject* owner, db::TDataSet& records, db::TDataSet* subjectNames,
                        db::TDataSet* accountNames) {
    // The two name columns become lookups and the balance becomes a calculated float. Every other
    // column is a stored data field whose type and size come from RecordColumnType.
    for (const QString& name : RecordFieldDesignOrder()) {
        if (name == kSubjectName) {
            AddLookupField(owner, records, name, QStringLiteral("MONEY_TYPE_ID"), subjectNames);
        } else if (name == kAccountName) {
            AddLookupField(owner, records, name, QStringLiteral("MONEY_ACCOUNT_ID"), accountNames);
        } else if (name == kBalance) {
            AddRecordField(owner, records, name, db::ftFloat, 0, db::fkCalculated);
        } else {
            const TRecordColumnType type = RecordColumnType(name);
            AddRecordField(owner, records, name, type.Type, type.Size, db::fkData);
        }
    }
}

void CalculateBalance(db::TDataSet& records) {
    // Reads the current record. For example, money in 150.00 and money out 40.00 store a balance
    // of 110.00.
    const auto amount = [&records](const char* column) {
        return records.FieldByName(QString::fromLatin1(column))->AsMoney();
    };
    records.FieldByName(kBalance)->SetAsMoney(amount("MONEY_INTO_NUMBER") -
                                              amount("MONEY_OUT_NUMBER"));
}

} // namespace kx::cashbook
