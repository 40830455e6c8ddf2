/*
 * Turns what a repair's salvage could not read into lines the user can act on. A lost row is named
 * by the column users know its table by when an index kept that value, else by its row id, and the
 * values the index kept follow in brackets. Stretches of unreadable rows are named by the record
 * numbers around them. RepairCheckLines puts together the report's checks: the settings and
 * company lines from SettingsLostLines, one line per table whose shipped rows came back, and the
 * ledger check when the records or either ledger lost rows. The checks end with a dashed line
 * whenever there are any.
 */
#include "frame/admin/lostrecords.h"

#include "core/ledgeragreement.h"
#include "platform/db/database/databasesalvage.h"

#include <optional>

namespace kx {
namespace {

const QString kSettingsTable = QStringLiteral("SYS_ID_TABLE");
const QString kCompanyTable = QStringLiteral("SYS_COMPANY_TABLE");
const QString kRecordsTable = QStringLiteral("KX_INTO_OUT_MONEY_TABLE");
const QString kDayLedgerTable = QStringLiteral("KX_MONEY_DAY_TABLE");
const QString kMonthLedgerTable = QStringLiteral("KX_MONEY_MONTH_TABLE");
const QString kChecksEnd = QString(51, u'-');

// The column a user knows a table's rows by, with its caption.
struct NamingColumn {
    const char* Table;
    const char* Column;
    const char* Caption;
};

// Looked up case-insensitively by NamingColumnOf, and the first match wins; a table not listed is
// named by row id only.
constexpr NamingColumn kNamingColumns[] = {
    {"KX_INTO_OUT_MONEY_TABLE", "MONEY_ID", "记录编号"},
    {"KX_EMPLOYEE_TABLE", "EMPLOYEE_ID", "员工编号"},
    {"SYS_ID_TABLE", "NAME_ID", "设置"},
    {"SYS_USER_TABLE", "USE_ID", "用户编号"},
};

// The record's date and account, when an index keeps them.
constexpr NamingColumn kRecordDetails[] = {
    {"KX_INTO_OUT_MONEY_TABLE", "MONEY_DATE", ""},
    {"KX_INTO_OUT_MONEY_TABLE", "MONEY_ACCOUNT_ID", "资金账号 "},
};

// A null value gives an empty string, and callers treat an empty result as no value at all. Reals
// keep 15 significant digits, and blobs show as upper-case hex.
QString ValueText(const db::TStoredValue& value) {
    using TKind = db::TStoredValue::TKind;
    switch (value.Kind) {
    case TKind::Null:
        return QString();
    case TKind::Integer:
        return QString::number(value.Integer);
    case TKind::Real:
        return QString::number(value.Real, 'g', 15);
    case TKind::Text:
        return QString::fromUtf8(value.Bytes);
    case TKind::Blob:
        return QString::fromLatin1(value.Bytes.toHex().toUpper());
    }
    return QString();
}

const NamingColumn* NamingColumnOf(const QString& table) {
    for (const NamingColumn& naming : kNamingColumns) {
        if (table.compare(QLatin1String(naming.Table), Qt::CaseInsensitive) == 0)
            return &naming;
    }
    return nullptr;
}

const db::TSalvagedTable* Table(const QList<db::TSalvagedTable>& tables, const QString& name) {
    for (const db::TSalvagedTable& table : tables) {
        if (table.Name == name)
            return &table;
    }
    return nullptr;
}

// A table not in the list counts as having lost nothing.
bool Missing(const QList<db::TSalvagedTable>& tables, const QString& name) {
    const db::TSalvagedTable* table = Table(tables, name);
    return table && RowsMissing(table->Rows);
}

// The accounts and days of the records lost, when every one of them is
// known and the ledgers lost nothing: only their months can have changed.
std::optional<TAccountDays> LostAccountDays(const QList<db::TSalvagedTable>& tables) {
    // A stretch of unreadable rows or an unknown loss means the lost records cannot all be listed.
    // A ledger that lost rows may disagree in any month. In either case nullopt asks for every
    // account month to be checked.
    const db::TSalvagedTable* records = Table(tables, kRecordsTable);
    if (!records || !records->Rows.Lost.isEmpty() || records->Rows.NotFound ||
        Missing(tables, kDayLedgerTable) || Missing(tables, kMonthLedgerTable))
        return std::nullopt;
    TAccountDays days;
    for (const db::TLostRow& row : records->Rows.Named) {
        const auto account = row.Values.constFind(QStringLiteral("MONEY_ACCOUNT_ID"));
        const auto date = row.Values.constFind(QStringLiteral("MONEY_DATE"));
        // A single named record without its account or date also widens the check to every month.
        if (account == row.Values.cend() || date == row.Values.cend())
            return std::nullopt;
        days.append({QString::fromUtf8(account->Bytes), QString::fromUtf8(date->Bytes)});
    }
    return days;
}

// What an index kept of a lost row beside the name it is known by: the
// record's date and account in the words of its window and, for a row
// known only by its position, any other column by the column's name.
QStringList RecordDetails(const QString& table, const db::TLostRow& row, bool named) {
    QStringList details;
    QStringList captioned;
    // Each detail column of this table goes into captioned even when its value is empty, so the
    // loop below never repeats it by column name. The date's caption is empty, so a record gives
    // "2015-03-05，资金账号 001" when both were kept.
    for (const NamingColumn& detail : kRecordDetails) {
        if (table.compare(QLatin1String(detail.Table), Qt::CaseInsensitive) != 0)
            continue;
        captioned << QString::fromLatin1(detail.Column);
        const auto value = row.Values.constFind(captioned.last());
        if (value != row.Values.cend() && !ValueText(*value).isEmpty())
            details << QString::fromUtf8(detail.Caption) + ValueText(*value);
    }
    for (auto value = row.Values.cbegin(); value != row.Values.cend(); ++value) {
        // Only a row with no naming value lists its other kept columns, because a named row is
        // already found by its name.
        if (!named && !captioned.contains(value.key()) && !ValueText(*value).isEmpty())
            details << value.key() + QStringLiteral("：") + ValueText(*value);
    }
    return details;
}

} // namespace

QString LostRowText(const QString& table, const db::TLostRow& row) {
    const NamingColumn* naming = NamingColumnOf(table);
    const QString column = naming ? QString::fromLatin1(naming->Column) : QString();
    const auto name = row.Values.constFind(column);
    // Both the naming column and a non-empty value are needed: a record whose index kept no
    // MONEY_ID falls back to "记录号" and its row id.
    const bool named = naming && name != row.Values.cend() && !ValueText(*name).isEmpty();
    const QStringList details = RecordDetails(table, row, named);
    const QString head = named ? QString::fromUtf8(naming->Caption) + u' ' + ValueText(*name)
                               : QStringLiteral("记录号 %1").arg(row.RowId);
    return head +
           (details.isEmpty() ? QString() : u'（' + details.join(QStringLiteral("，")) + u'）');
}

QStringList LostRowsLines(const QString& table, const db::TSalvagedRows& rows) {
    QStringList lines;
    for (const db::TLostRow& row : rows.Named)
        lines << LostRowText(table, row);
    // The warning goes in only when there are named rows before it and stretches after it.
    // Stretches alone need no heading.
    if (!rows.Named.isEmpty() && !rows.Lost.isEmpty())
        lines << QStringLiteral("以下范围内可能还有不能读出的记录：");
    for (const db::TUnreadableRows& stretch : rows.Lost)
        lines << UnreadableText(stretch);
    return lines;
}

bool RowsMissing(const db::TSalvagedRows& rows) {
    return !rows.Lost.isEmpty() || !rows.Named.isEmpty() || rows.NotFound;
}

QStringList SettingsLostLines(const QList<db::TSalvagedTable>& tables, bool companyRowKept) {
    QStringList lines;
    for (const db::TSalvagedTable& table : tables) {
        if (!RowsMissing(table.Rows))
            continue;
        // Setting names are listed only when no stretch was unreadable, since a stretch may hide
        // further lost settings. Rows whose NAME_ID was empty are dropped.
        if (table.Name.compare(kSettingsTable, Qt::CaseInsensitive) == 0) {
            QStringList names;
            for (const db::TLostRow& row : table.Rows.Named)
                names << ValueText(row.Values.value(QStringLiteral("NAME_ID")));
            names.removeAll(QString());
            lines << QStringLiteral("软件设置有记录没有能读出") +
                         (names.isEmpty() || !table.Rows.Lost.isEmpty()
                              ? QString()
                              : QStringLiteral("（%1）").arg(names.join(QStringLiteral("、")))) +
                         QStringLiteral("，这些设置已回到软件安装时的设置（不自动编号）：")
                  << QStringLiteral("请在“系统管理”菜单的“编号方式设置修改”中检查编号方式，")
                  << QStringLiteral("在“资金账号台账录入编辑”中检查台帐年月日期设置。");
        }
        // The company row can be lost from the salvage and still be in the file, so the lines
        // depend on the file's query and not on the salvage alone.
        if (table.Name.compare(kCompanyTable, Qt::CaseInsensitive) == 0 && !companyRowKept)
            lines << QStringLiteral("单位资料没有能读出，单位名称已不在窗口标题上：")
                  << QStringLiteral("请在“单位部门资料录入编辑”中重新填写单位的注册资料。");
    }
    return lines;
}

QStringList RepairCheckLines(const QList<db::TSalvagedTable>& tables, const QString& file) {
    // Reads the repaired file directly; an error from the query propagates to the caller.
    const bool companyRowKept =
        db::FileRows(file, QStringLiteral("SELECT 1 FROM SYS_COMPANY_TABLE WHERE "
                                          "COMPANY_ID = 'G001'"))
            .size() > 0;
    QStringList lines = SettingsLostLines(tables, companyRowKept);
    for (const db::TSalvagedTable& table : tables) {
        if (table.FirstRowsBack > 0)
            lines << table.Name +
                         QStringLiteral(" 有 %1 条软件自带的记录没有读出，已按软件自带的内容补回")
                             .arg(table.FirstRowsBack);
    }
    if (Missing(tables, kRecordsTable) || Missing(tables, kDayLedgerTable) ||
        Missing(tables, kMonthLedgerTable))
        lines << LedgerDisagreementLines(LedgerDisagreements(file, LostAccountDays(tables)));
    if (!lines.isEmpty())
        lines << kChecksEnd;
    return lines;
}

QString UnreadableText(const db::TUnreadableRows& rows) {
    // After and Before bound the stretch, and either may be unknown; with neither bound known, the
    // whole table is named.
    if (rows.After && rows.Before)
        return QStringLiteral("记录号 %1 与 %2 之间的记录").arg(*rows.After).arg(*rows.Before);
    if (rows.After)
        return QStringLiteral("记录号 %1 以后的记录").arg(*rows.After);
    if (rows.Before)
        return QStringLiteral("记录号 %1 以前的记录").arg(*rows.Before);
    return QStringLiteral("全部记录");
}

} // namespace kx
