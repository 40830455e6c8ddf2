/*
 * Builds the cash book's free record columns and default field slots, gives the captions used for
 * them, and seeds SYS_MONEY_FIELD_TABLE. DefaultFieldSlots is the one list behind both
 * DefaultSlotCaption's lookup and the INSERT statements SeedDefaultFieldSlots runs.
 * LedgerSlotCaption checks a caption against that list to decide whether the ledger's wording
 * replaces it.
 */
#include "cashbook/base/cashbooktables.h"

#include "core/datamodule.h"
#include "core/sqlfunctions.h"

namespace kx::cashbook {

QStringList RecordFreeColumns(TFreeColumns kind) {
    // Appends 1 to count to the prefix, e.g. ("MONEY_DATE_FIELD", 2) gives MONEY_DATE_FIELD1 and
    // MONEY_DATE_FIELD2.
    const auto numbered = [](const char* prefix, int count) {
        QStringList columns;
        for (int n = 1; n <= count; ++n)
            columns.append(QString::fromLatin1(prefix) + QString::number(n));
        return columns;
    };
    switch (kind) {
    case TFreeColumns::Text:
        return numbered("MONEY_TEXT_FIELD", 7);
    case TFreeColumns::Date:
        return numbered("MONEY_DATE_FIELD", 2);
    case TFreeColumns::Number:
        return numbered("MONEY_NUMBER_FIELD", 3);
    }
    // Reached only for a value outside the three enumerators, such as a cast integer.
    return {};
}

// A fresh array is built on every call, so each DefaultSlotCaption lookup rebuilds all eight rows.
std::array<TMoneyFieldSlot, 8> DefaultFieldSlots() {
    const QString string = QStringLiteral("String");
    const QString typed = QStringLiteral("T");
    const QString listed = QStringLiteral("DT");
    // A record number of twelve digits needs fourteen characters of the
    // list's width to show whole in the grid's font.
    return {{
        {1, QStringLiteral("MONEY_ID"), QStringLiteral("记录编号"), string, typed, 20, 14},
        {2, QStringLiteral("MONEY_DATE"), QStringLiteral("借贷日期"), QStringLiteral("Date"),
         QStringLiteral("D"), 17, 17},
        {3, QStringLiteral("MONEY_TEXT_FIELD1"), QStringLiteral("摘要"), string, listed, 20, 20},
        {5, QStringLiteral("MONEY_ACCOUNT_NAME"), QStringLiteral("资金账号"), string, listed, 20,
         20},
        {6, QStringLiteral("MONEY_INTO_NUMBER"), QStringLiteral("借入金额"),
         QStringLiteral("Float"), typed, 0, 10},
        {7, QStringLiteral("MONEY_OUT_NUMBER"), QStringLiteral("贷出金额"), QStringLiteral("Float"),
         typed, 0, 10},
        {8, QStringLiteral("MONEY_EMPLOYEE_NAME"), QStringLiteral("经办人员"), string, listed, 20,
         20},
        {21, QStringLiteral("MONEY_TEXT_NOTE"), QStringLiteral("备注"), string, typed, 160, 80},
    }};
}

// The match is exact and case-sensitive, and the first matching slot wins. An unlisted name gives
// an empty string.
QString DefaultSlotCaption(const QString& fieldName) {
    for (const TMoneyFieldSlot& slot : DefaultFieldSlots())
        if (slot.FieldName == fieldName)
            return slot.DisplayName;
    return {};
}

QString LedgerSlotCaption(const QString& fieldName, const QString& caption) {
    // A caption that differs from the default is returned as it is. Only the two amount columns,
    // while they still carry their default captions, get the ledger's wording.
    if (caption != DefaultSlotCaption(fieldName))
        return caption;
    if (fieldName == QLatin1String("MONEY_INTO_NUMBER"))
        return QStringLiteral("借款金额");
    if (fieldName == QLatin1String("MONEY_OUT_NUMBER"))
        return QStringLiteral("贷款金额");
    return caption;
}

namespace {

QString InsertSlotSql(const TMoneyFieldSlot& slot) {
    // All seven placeholders are filled in one arg call, so a "%n" inside a name or caption is not
    // expanded again. Text values go through QuotedStr, and numbers go in as plain digits.
    return QStringLiteral("INSERT INTO SYS_MONEY_FIELD_TABLE(FIELD_NAME,FIELD_DISPLAY_NAME,"
                          "FIELD_TYPE,FIELD_FIND_TYPE,FIELD_WIDTH,FIELD_DISPLAY_WIDTH,"
                          "FIELD_ORDER) VALUES(%1,%2,%3,%4,%5,%6,%7)")
        .arg(QuotedStr(slot.FieldName), QuotedStr(slot.DisplayName), QuotedStr(slot.FieldType),
             QuotedStr(slot.FindType), QString::number(slot.Width),
             QString::number(slot.DisplayWidth), QString::number(slot.Order));
}

} // namespace

// All eight rows or none: a half-seeded table would never be seeded again.
bool SeedDefaultFieldSlots() {
    // Any existing row, even a single one, leaves the table and the layouts untouched and returns
    // false.
    if (GetSqlFirstFloat(kDatabaseName,
                         QStringLiteral("SELECT COUNT(FIELD_NAME) FROM SYS_MONEY_FIELD_TABLE")) > 0)
        return false;
    QStringList statements;
    for (const TMoneyFieldSlot& slot : DefaultFieldSlots())
        statements.append(InsertSlotSql(slot));
    // Layouts kept while the slots were missing, e.g. after an earlier
    // seeding failed, would hide the slots' columns.
    for (const char* layouts : {"SYS_MONEY_INTO_OUT_TABLE", "SYS_MONEY_INTO_OUT_QUERY_TABLE",
                                "SYS_SHOW_INTO_OUT_MONEY_TABLE"})
        statements.append(QStringLiteral("DELETE FROM ") + QLatin1String(layouts));
    // The layout deletes share the transaction with the inserts, so layouts are dropped only when
    // the slots are written too.
    return ExecSqlInOneTransaction(kDatabaseName, statements);
}

} // namespace kx::cashbook
