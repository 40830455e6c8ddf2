/*
 * Turns what a salvage reported as lost into report lines a user can follow, and adds what the
 * user must check after a repair. LostRowText picks a phrasing by table: records, day and month
 * ledgers, the company and its departments, users, or a table with a naming column. It builds the
 * line from the values an index kept of each lost row and falls back to the row's record number.
 * LostRowsLines and LostTableLines stack those lines under a heading and close each part with
 * kReportPartEnd. LossNames reads account and company names from the repaired file so codes show
 * as names. RepairCheckLines adds lines for lost settings or a lost company row, shipped rows put
 * back, and ledger disagreements, which come from LedgerCheck unless an answer taken earlier is
 * passed in.
 */
#include "frame/admin/repair/lostrecords.h"

#include "core/ledgeragreement.h"
#include "platform/db/database/filerows.h"
#include "platform/db/salvage/databasesalvage.h"
#include "platform/db/sql/dberrors.h"

#include <QRegularExpression>

#include <algorithm>
#include <optional>

namespace kx {
namespace {

// LostRowText and SettingsLostLines match these names in any letter case through Is, but Table and
// Missing match them exactly.
const QString kSettingsTable = QStringLiteral("SYS_ID_TABLE");
const QString kCompanyTable = QStringLiteral("SYS_COMPANY_TABLE");
const QString kUsersTable = QStringLiteral("SYS_USER_TABLE");
const QString kRecordsTable = QStringLiteral("KX_INTO_OUT_MONEY_TABLE");
const QString kDayLedgerTable = QStringLiteral("KX_MONEY_DAY_TABLE");
const QString kMonthLedgerTable = QStringLiteral("KX_MONEY_MONTH_TABLE");
// The company's own row; the other rows of its table are departments.
const QString kCompanyRow = QStringLiteral("G001");

// The column a user knows the rows of a table by, with its caption.
struct NamingColumn {
    const char* Table;
    const char* Column;
    const char* Caption;
};

// Checked by LostRowText only after the records, ledger, company and user tables, so a table
// listed both there and here gets its special wording.
constexpr NamingColumn kNamingColumns[] = {
    {"KX_EMPLOYEE_TABLE", "EMPLOYEE_ID", "员工编号"},
    {"SYS_ID_TABLE", "NAME_ID", "设置"},
    {"KX_MONEY_ACCOUNT_TABLE", "MONEY_ACCOUNT_ID", "资金账号"},
};

// Each table by the book the user knows its rows in.
struct BookOfTable {
    const char* Table;
    const char* Book;
};

// Scanned in order by BookName, and the first case-insensitive match wins; an unlisted table falls
// through to the code-list pattern, then to its own name.
constexpr BookOfTable kBooks[] = {
    {"SYS_USER_TABLE", "用户资料"},
    {"SYS_COMPOSE_TABLE", "程序分组"},
    {"SYS_PROGRAM_TABLE", "程序列表"},
    {"SYS_RIGHT_TABLE", "用户权限"},
    {"SYS_ID_TABLE", "软件设置"},
    {"SYS_COMPANY_TABLE", "单位部门资料"},
    {"SYS_MONEY_INTO_OUT_TABLE", "资金借贷记录表格的列设置"},
    {"SYS_SHOW_INTO_OUT_MONEY_TABLE", "资金借贷记录选择表格的列设置"},
    {"SYS_MONEY_INTO_OUT_QUERY_TABLE", "资金借贷数据统计表格的列设置"},
    {"SYS_INTO_OUT_ACCOUNT_TABLE", "资金账号台账表格的列设置"},
    {"SYS_EMPLOYEE_DBGRID_TABLE", "员工资料表格的列设置"},
    {"SYS_SELECT_EMPLOYEE_FILE_TABLE", "员工电子文档表格的列设置"},
    {"SYS_SELECT_EMPLOYEE_PICTURE_TABLE", "员工图片表格的列设置"},
    {"KX_MONEY_INTO_OUT_TYPE_TABLE", "资金借贷科目"},
    {"KX_MONEY_ACCOUNT_TABLE", "资金账号"},
    {"KX_INTO_OUT_MONEY_TABLE", "资金借贷记录"},
    {"KX_MONEY_DAY_TABLE", "日台账"},
    {"KX_MONEY_MONTH_TABLE", "月台账"},
    {"KX_INTO_OUT_MONEY_SUM_TABLE", "资金借贷数据统计结果"},
    {"SYS_MONEY_FIELD_TABLE", "资金借贷记录字段设置"},
    {"SYS_EMPLOYEE_FIELD_TABLE", "员工资料字段设置"},
    {"KX_EMPLOYEE_TABLE", "员工资料"},
    {"KX_EMPLOYEE_MASTER_FILE_TABLE", "员工电子文档"},
    {"KX_EMPLOYEE_MASTER_PICTURE_TABLE", "员工图片"},
    {"SYS_PRINT_NAME_TABLE", "报表模板目录"},
    {"SYS_PRINT_DATA_TABLE", "报表模板内容"},
    {"SYS_PRINT_TABLE", "报表边距设置"},
};

// Null gives an empty string, which every caller here treats as "not kept". Reals keep 15
// significant digits, so 0.1 shows as "0.1", and blobs show as upper-case hex, so bytes 0A FF give
// "0AFF".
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
    // Reached only for a kind value outside the listed ones.
    return QString();
}

bool Is(const QString& table, const QString& name) {
    return table.compare(name, Qt::CaseInsensitive) == 0;
}

// The value an index kept of the row's column; empty when none did.
QString Kept(const db::TLostRow& row, const char* column) {
    // Looks the column up by the exact spelling given.
    return ValueText(row.Values.value(QLatin1String(column)));
}

// "（a，b）" of the details that are there.
QString Details(QStringList details) {
    // Empty details are dropped, so {"2015-03-05", ""} gives "（2015-03-05）" and {"", ""} gives an
    // empty string, leaving the head alone.
    details.removeAll(QString());
    return details.isEmpty() ? QString() : u'（' + details.join(QStringLiteral("，")) + u'）';
}

QString WithCaption(const QString& caption, const QString& value) {
    return value.isEmpty() ? QString() : caption + u' ' + value;
}

// The head of a row's line: its name, else its record number.
QString Head(const QString& name, const db::TLostRow& row) {
    return name.isEmpty() ? QStringLiteral("记录号 %1").arg(row.RowId) : name;
}

// A record by its 记录编号, its date and its fund account's code, as the
// records list shows them.
QString RecordText(const db::TLostRow& row) {
    // With only MONEY_ID and the account kept, this gives "记录编号 X（资金账号 001）"; with neither kept,
    // it gives "记录号 17" for row 17.
    return Head(WithCaption(QStringLiteral("记录编号"), Kept(row, "MONEY_ID")), row) +
           Details({Kept(row, "MONEY_DATE"),
                    WithCaption(QStringLiteral("资金账号"), Kept(row, "MONEY_ACCOUNT_ID"))});
}

// A ledger row by its day or month and its fund account, named as the
// ledger window names it, or by its code where no name is known.
QString LedgerText(const db::TLostRow& row, bool day, const TLossNames& names) {
    // The account is shown by its name from names.Accounts, or by its code when no name is known.
    const QString account = Kept(row, "MONEY_ACCOUNT_ID");
    const QString period = Kept(row, day ? "MONEY_DAY_DATE" : "MONEY_MONTH");
    // When neither value was kept, the ledger kind alone would tell nothing, so the record number
    // is used instead.
    if (account.isEmpty() && period.isEmpty())
        return Head({}, row);
    return (day ? QStringLiteral("日台账") : QStringLiteral("月台账")) +
           Details({period, WithCaption(QStringLiteral("资金账号"),
                                        names.Accounts.value(account, account))});
}

// The company by its name, where known; a department by its code and the
// unit it belongs to.
QString CompanyText(const db::TLostRow& row, const TLossNames& names) {
    const QString id = Kept(row, "COMPANY_ID");
    if (id.isEmpty())
        return Head({}, row);
    // When no company name is known, the empty detail is dropped and the line is just "单位资料".
    if (id == kCompanyRow)
        return QStringLiteral("单位资料") + Details({names.Companies.value(id)});
    // The parent unit is named where known, else shown by its code.
    const QString above = Kept(row, "PRIOR_ID");
    return QStringLiteral("部门 ") + id +
           Details({WithCaption(QStringLiteral("上级"), names.Companies.value(above, above))});
}

QString UserText(const db::TLostRow& row, const TLossNames& names) {
    // Users are never read from the file by LossNames, so the user's name comes only from the
    // names the caller passed in.
    const QString id = Kept(row, "USE_ID");
    return Head(WithCaption(QStringLiteral("用户编号"), id), row) +
           Details({id.isEmpty() ? QString() : names.Users.value(id)});
}

// Returns the first table whose name matches exactly, or null.
const db::TSalvagedTable* Table(const QList<db::TSalvagedTable>& tables, const QString& name) {
    for (const db::TSalvagedTable& table : tables) {
        if (table.Name == name)
            return &table;
    }
    return nullptr;
}

bool Missing(const QList<db::TSalvagedTable>& tables, const QString& name) {
    const db::TSalvagedTable* table = Table(tables, name);
    // A table absent from the list counts as not missing.
    return table && RowsMissing(table->Rows);
}

// The accounts and days of the records lost, when every one of them is
// known and the ledgers lost nothing: only their months can have changed.
std::optional<TAccountDays> LostAccountDays(const QList<db::TSalvagedTable>& tables) {
    // The list is given up when any lost record lies in an unnamed stretch, when whether rows are
    // missing cannot be told, or when either ledger lost rows.
    const db::TSalvagedTable* records = Table(tables, kRecordsTable);
    if (!records || !records->Rows.Lost.isEmpty() || records->Rows.NotFound ||
        Missing(tables, kDayLedgerTable) || Missing(tables, kMonthLedgerTable))
        return std::nullopt;
    TAccountDays days;
    for (const db::TLostRow& row : records->Rows.Named) {
        const auto account = row.Values.constFind(QStringLiteral("MONEY_ACCOUNT_ID"));
        const auto date = row.Values.constFind(QStringLiteral("MONEY_DATE"));
        // One named row without its account or date voids the whole list, since its day cannot be
        // known.
        if (account == row.Values.cend() || date == row.Values.cend())
            return std::nullopt;
        days.append({QString::fromUtf8(account->Bytes), QString::fromUtf8(date->Bytes)});
    }
    return days;
}

} // namespace

QString BookName(const QString& table) {
    for (const BookOfTable& book : kBooks) {
        if (Is(table, QLatin1String(book.Table)))
            return QString::fromUtf8(book.Book);
    }
    // The code lists of the records' and the employees' text fields.
    static const QRegularExpression codeList(
        QStringLiteral("^KX_(MONEY|EMPLOYEE)_TEXT_FIELD(\\d+)_TABLE$"),
        QRegularExpression::CaseInsensitiveOption);
    // For example, "kx_money_text_field3_table" gives "资金借贷记录文字字段3的代码表". The digits are kept as
    // written, so "07" stays "07".
    if (const QRegularExpressionMatch match = codeList.match(table); match.hasMatch())
        return (match.captured(1).compare(QLatin1String("MONEY"), Qt::CaseInsensitive) == 0
                    ? QStringLiteral("资金借贷记录")
                    : QStringLiteral("员工资料")) +
               QStringLiteral("文字字段%1的代码表").arg(match.captured(2));
    return table;
}

TLossNames LossNames(const QString& file, TLossNames known) {
    // Rows with an empty name are skipped, so the code stays shown. insert replaces a name the
    // caller knew with the one the file holds.
    const auto read = [&](const QString& sql, QHash<QString, QString>& names) {
        try {
            for (const QVariantList& row : db::FileRows(file, sql)) {
                if (!row.value(1).toString().isEmpty())
                    names.insert(row.value(0).toString(), row.value(1).toString());
            }
        } catch (const db::EDBEngineError&) {
            // A table that does not read names nothing: its codes stand.
        }
    };
    // Only accounts and companies are read from the file here; the caller's user names pass
    // through unchanged.
    read(QStringLiteral("SELECT MONEY_ACCOUNT_ID, MONEY_ACCOUNT_NAME FROM KX_MONEY_ACCOUNT_TABLE"),
         known.Accounts);
    read(QStringLiteral("SELECT COMPANY_ID, COMPANY_NAME FROM SYS_COMPANY_TABLE"), known.Companies);
    return known;
}

QString LostRowText(const QString& table, const db::TLostRow& row, const TLossNames& names) {
    // The tests run in a fixed order: records, ledgers, company, users, then the naming columns.
    if (Is(table, kRecordsTable))
        return RecordText(row);
    if (Is(table, kDayLedgerTable) || Is(table, kMonthLedgerTable))
        return LedgerText(row, Is(table, kDayLedgerTable), names);
    if (Is(table, kCompanyTable))
        return CompanyText(row, names);
    if (Is(table, kUsersTable))
        return UserText(row, names);
    for (const NamingColumn& naming : kNamingColumns) {
        if (Is(table, QLatin1String(naming.Table)))
            return Head(WithCaption(QString::fromUtf8(naming.Caption), Kept(row, naming.Column)),
                        row);
    }
    return Head({}, row);
}

QStringList LostRowsLines(const QString& table, const db::TSalvagedRows& rows,
                          const TLossNames& names) {
    QStringList lines;
    for (const db::TLostRow& row : rows.Named)
        lines << LostRowText(table, row, names);
    // The bridging line appears only when both named rows and unnamed stretches exist; stretches
    // alone stand without it.
    if (!rows.Named.isEmpty() && !rows.Lost.isEmpty())
        lines << QStringLiteral("以下范围内可能还有不能读出的记录：");
    for (const db::TUnreadableRows& stretch : rows.Lost)
        lines << UnreadableText(stretch);
    return lines;
}

QStringList LostTableLines(const db::TSalvagedTable& table, const TLossNames& names) {
    return QStringList{LostTableHeading(table.Name)} << LostRowsLines(table.Name, table.Rows, names)
                                                     << kReportPartEnd;
}

QString LostTableHeading(const QString& table) {
    return BookName(table) + QStringLiteral("已修复，以下记录损坏不能读出：");
}

// Tables of first keep their order, and tables met only in then are appended. For a table in both,
// the named rows and stretches are concatenated as they are. Kept comes from the later pass, Whole
// holds only if both passes were whole, NotFound holds if either pass set it, and FirstRowsBack is
// summed.
QList<db::TSalvagedTable> MergedLosses(QList<db::TSalvagedTable> first,
                                       const QList<db::TSalvagedTable>& then) {
    for (const db::TSalvagedTable& table : then) {
        const auto same = std::find_if(first.begin(), first.end(), [&](const auto& earlier) {
            return earlier.Name == table.Name;
        });
        if (same == first.end()) {
            first.append(table);
            continue;
        }
        same->Rows.Named << table.Rows.Named;
        same->Rows.Lost << table.Rows.Lost;
        same->Rows.Kept = table.Rows.Kept;
        same->Rows.Whole = same->Rows.Whole && table.Rows.Whole;
        same->Rows.NotFound = same->Rows.NotFound || table.Rows.NotFound;
        same->FirstRowsBack += table.FirstRowsBack;
    }
    return first;
}

bool RowsMissing(const db::TSalvagedRows& rows) {
    // NotFound counts as missing, so a table whose losses cannot be told is still reported.
    return !rows.Lost.isEmpty() || !rows.Named.isEmpty() || rows.NotFound;
}

QStringList SettingsLostLines(const QList<db::TSalvagedTable>& tables, bool companyRowKept) {
    QStringList lines;
    for (const db::TSalvagedTable& table : tables) {
        if (!RowsMissing(table.Rows))
            continue;
        if (Is(table.Name, kSettingsTable)) {
            QStringList names;
            for (const db::TLostRow& row : table.Rows.Named)
                names << ValueText(row.Values.value(QStringLiteral("NAME_ID")));
            names.removeAll(QString());
            // The lost settings' names are listed only when every loss is named; with an unnamed
            // stretch, more settings could be gone, so no list is shown.
            lines << QStringLiteral("软件设置有记录没有能读出") +
                         (names.isEmpty() || !table.Rows.Lost.isEmpty()
                              ? QString()
                              : QStringLiteral("（%1）").arg(names.join(QStringLiteral("、")))) +
                         QStringLiteral("，这些设置已回到软件安装时的设置（不自动编号）：")
                  << QStringLiteral("请在“系统管理”菜单的“编号方式设置修改”中检查编号方式，")
                  << QStringLiteral("在“资金账号台账录入编辑”中检查台帐年月日期设置。");
        }
        // Reached only when the company table lost rows and the file no longer holds the company
        // row, so lost departments alone say nothing here.
        if (Is(table.Name, kCompanyTable) && !companyRowKept)
            lines << QStringLiteral("单位资料没有能读出，单位名称已不在窗口标题上：")
                  << QStringLiteral("请在“单位部门资料录入编辑”中重新填写单位的注册资料。");
    }
    return lines;
}

std::optional<QList<TLedgerDisagreement>> LedgerCheck(const QList<db::TSalvagedTable>& tables,
                                                      const QString& file) {
    // Answers none when none of the three tables lost anything.
    if (!Missing(tables, kRecordsTable) && !Missing(tables, kDayLedgerTable) &&
        !Missing(tables, kMonthLedgerTable))
        return std::nullopt;
    return LedgerDisagreements(file, LostAccountDays(tables));
}

QStringList RepairCheckLines(const QList<db::TSalvagedTable>& tables, const QString& file,
                             const TLedgerCheckAnswer& ledgers) {
    // Queried on the repaired file itself, and any engine error propagates to the caller.
    const bool companyRowKept =
        db::FileRows(file, QStringLiteral("SELECT 1 FROM SYS_COMPANY_TABLE WHERE "
                                          "COMPANY_ID = 'G001'"))
            .size() > 0;
    QStringList lines = SettingsLostLines(tables, companyRowKept);
    for (const db::TSalvagedTable& table : tables) {
        // Counted for every table, including those that lost nothing the user can see.
        if (table.FirstRowsBack > 0)
            lines << BookName(table.Name) +
                         QStringLiteral("有 %1 条软件自带的记录没有读出，已按软件自带的内容补回")
                             .arg(table.FirstRowsBack);
    }
    // A ledger answer given by the caller replaces a fresh LedgerCheck; when the answer is none,
    // no ledger lines are added.
    if (const std::optional<QList<TLedgerDisagreement>> disagreements =
            ledgers ? ledgers() : LedgerCheck(tables, file))
        lines << LedgerDisagreementLines(*disagreements);
    // The end line is added only when something was said, so a repair with nothing to check yields
    // an empty list.
    if (!lines.isEmpty())
        lines << kReportPartEnd;
    return lines;
}

QString UnreadableText(const db::TUnreadableRows& rows) {
    // After 10 and Before 20 gives "记录号 10 与 20 之间的记录"; with neither bound known, the stretch is
    // the whole table.
    if (rows.After && rows.Before)
        return QStringLiteral("记录号 %1 与 %2 之间的记录").arg(*rows.After).arg(*rows.Before);
    if (rows.After)
        return QStringLiteral("记录号 %1 以后的记录").arg(*rows.After);
    if (rows.Before)
        return QStringLiteral("记录号 %1 以前的记录").arg(*rows.Before);
    return QStringLiteral("全部记录");
}

} // namespace kx
