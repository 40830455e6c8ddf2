/*
 * Builds what the ledger window and its entry windows need for each of the two ledgers: rule
 * arrays, print fields, the duplicate check, update statements and the list statement. It also
 * holds helpers for month texts, cell and status bar colours, the note column's width and the
 * balance. LedgerNames holds the per-ledger names as two statics built once. The duplicate check,
 * update statements and list statement take their table and field names from it, while RuleRows
 * writes its field names out itself.
 */
#include "cashbook/ledgers/ledgerviews.h"

#include "cashbook/base/cashbooktables.h"
#include "cashbook/base/unverifiedcolors.h"
#include "core/sqlfunctions.h"
#include "platform/db/datasets/updatesql.h"
#include "platform/sys/amountreader.h"

#include <algorithm>

namespace kx::cashbook {
namespace {

// The fixed length of every rule and print array: the day view fills 15 rules (14 shown plus
// MONEY_ACCOUNT_ID), the month view all 17.
constexpr int kRuleEntries = 17;
// Digit count and cell width used only for money rules in financial format.
constexpr int kMoneyDigits = 12;
constexpr int kMoneyCellWidth = 21;

// Appended to each ledger's stored columns, so the update statements write the note and audit
// stamps too.
const QStringList kAuditColumns = {"NOTE",        "EDIT_NAME",   "EDIT_DATE",  "CREATE_NAME",
                                   "CREATE_DATE", "VERIFY_NAME", "VERIFY_DATE"};

// One row of the rule tables: field, caption, type, required, find kind
// and footer; every searchable field is written as A.field.
struct TRuleRow {
    const char* Field;
    QString Caption;
    // 'C', 'D' or 'N'; 'N' marks an amount, which RuleOf makes a money rule.
    char Type;
    bool Required;
    // Empty when the field is not searchable; RuleOf then gives it no table alias.
    const char* Find;
    // A fixed text, or "@Count" / "@Sum" for the period and amount columns.
    const char* Footer;
};

const TRuleRow kStatusRow = {"STATUS", "状态", 'C', false, "B", "合计:"};
const TRuleRow kAccountRow = {"MONEY_ACCOUNT_NAME", "资金账号", 'C', true, "", ""};
const TRuleRow kTailRows[] = {{"NOTE", "备注", 'C', false, "T", ""},
                              {"VERIFY_NAME", "审核人员", 'C', false, "T", ""},
                              {"VERIFY_DATE", "审核日期", 'D', false, "D", ""},
                              {"CREATE_NAME", "建档人员", 'C', false, "T", ""},
                              {"CREATE_DATE", "建档日期", 'D', false, "D", ""},
                              {"EDIT_NAME", "修改人员", 'C', false, "T", ""},
                              {"EDIT_DATE", "修改日期", 'D', false, "D", ""}};

TFieldsData RuleOf(const TRuleRow& row, bool financialFormat) {
    TFieldsData rule;
    rule.FieldName = QString::fromUtf8(row.Field);
    rule.DisplayLabel = row.Caption;
    rule.TypeCode = QString(QChar::fromLatin1(row.Type));
    rule.Visible = true;
    rule.Required = row.Required;
    rule.FindKind = QString::fromUtf8(row.Find);
    // Only searchable fields get the alias, matching the "A" of the list statement.
    if (!rule.FindKind.isEmpty())
        rule.TableAlias = QStringLiteral("A");
    rule.FooterValue = QString::fromUtf8(row.Footer);
    // The status search offers the two statuses as its choices.
    if (rule.FindKind == u"B")
        rule.FindKey = QStringLiteral("已审核;未审核");
    rule.Money = row.Type == 'N';
    // Without financial format an amount is still money but gets no digit cell, digit count or
    // width.
    if (row.Type == 'N' && financialFormat) {
        rule.MoneyCell = true;
        rule.DigitCount = kMoneyDigits;
        rule.DisplayWidth = kMoneyCellWidth;
    }
    return rule;
}

// Aggregate initialisation, so the values must stay in TLedgerNames member order.
TLedgerNames DayNames() {
    return {QStringLiteral("KX_MONEY_DAY_TABLE"),
            QStringLiteral("MONEY_DAY_DATE"),
            QStringLiteral("PRIOR_DAY_MONEY"),
            QStringLiteral("INTO_DAY_MONEY"),
            QStringLiteral("OUT_DAY_MONEY"),
            QStringLiteral("TODAY_DAY_MONEY"),
            QStringLiteral(" ORDER BY A.MONEY_DAY_DATE,B.ORDER_ID"),
            QStringLiteral("GQueryFieldData"),
            QStringLiteral("IntoOutMoneyAccountForm1"),
            QStringList{"STATUS", "MONEY_DAY_DATE", "MONEY_ACCOUNT_ID", "PRIOR_DAY_MONEY",
                        "INTO_DAY_MONEY", "OUT_DAY_MONEY", "TODAY_DAY_MONEY"} +
                kAuditColumns};
}

TLedgerNames MonthNames() {
    return {QStringLiteral("KX_MONEY_MONTH_TABLE"),
            QStringLiteral("MONEY_MONTH"),
            QStringLiteral("PRIOR_MONTH_MONEY"),
            QStringLiteral("INTO_MONTH_MONEY"),
            QStringLiteral("OUT_MONTH_MONEY"),
            QStringLiteral("TODAY_MONTH_MONEY"),
            QStringLiteral(" ORDER BY A.MONEY_MONTH,B.ORDER_ID"),
            QStringLiteral("GQueryDetailFieldData"),
            QStringLiteral("IntoOutMoneyAccountForm2"),
            QStringList{"STATUS", "MONEY_MONTH", "MONEY_ACCOUNT_ID", "MONEY_START_DATE",
                        "MONEY_END_DATE", "PRIOR_MONTH_MONEY", "INTO_MONTH_MONEY",
                        "OUT_MONTH_MONEY", "TODAY_MONTH_MONEY"} +
                kAuditColumns};
}

// The order matters: LedgerPrintFields prints the first 14 (day) or 16 (month) rules by position.
std::vector<TRuleRow> RuleRows(TLedgerView view) {
    const QStringList captions = LedgerFigureCaptions(view);
    std::vector<TRuleRow> rows = {kStatusRow};
    if (view == TLedgerView::Day) {
        // The captions come in carried over, in, out, balance order, matching the four amount
        // fields.
        rows.insert(rows.end(), {{"MONEY_DAY_DATE", "借贷日期", 'D', true, "D", "@Count"},
                                 kAccountRow,
                                 {"PRIOR_DAY_MONEY", captions[0], 'N', false, "T", "@Sum"},
                                 {"INTO_DAY_MONEY", captions[1], 'N', false, "T", "@Sum"},
                                 {"OUT_DAY_MONEY", captions[2], 'N', false, "T", "@Sum"},
                                 {"TODAY_DAY_MONEY", captions[3], 'N', false, "T", "@Sum"}});
    } else {
        rows.insert(rows.end(), {{"MONEY_MONTH", "台账年月", 'C', true, "T", "@Count"},
                                 kAccountRow,
                                 {"MONEY_START_DATE", "起始日期", 'D', true, "D", ""},
                                 {"MONEY_END_DATE", "终止日期", 'D', true, "D", ""},
                                 {"PRIOR_MONTH_MONEY", captions[0], 'N', false, "T", "@Sum"},
                                 {"INTO_MONTH_MONEY", captions[1], 'N', false, "T", "@Sum"},
                                 {"OUT_MONTH_MONEY", captions[2], 'N', false, "T", "@Sum"},
                                 {"TODAY_MONTH_MONEY", captions[3], 'N', false, "T", "@Sum"}});
    }
    // The note and audit rows close both views.
    rows.insert(rows.end(), std::begin(kTailRows), std::end(kTailRows));
    return rows;
}

TCheckFieldsData Link(const QString& field, const QString& kind) {
    // The field name is used for both of the link's first two entries.
    return TCheckFieldsData{field, field, {}, {}, kind};
}

} // namespace

const TLedgerNames& LedgerNames(TLedgerView view) {
    // Function statics, built on the first call and kept, so the returned reference stays valid.
    static const TLedgerNames day = DayNames();
    static const TLedgerNames month = MonthNames();
    return view == TLedgerView::Day ? day : month;
}

QStringList LedgerFigureCaptions(TLedgerView view) {
    if (view == TLedgerView::Day)
        return {QStringLiteral("前日结转"), QStringLiteral("本日借入"), QStringLiteral("本日贷出"),
                QStringLiteral("本日结存")};
    return {QStringLiteral("前月结转"), QStringLiteral("本月借入"), QStringLiteral("本月贷出"),
            QStringLiteral("本月结存")};
}

TFieldsDataArray LedgerFieldsData(TLedgerView view, bool financialFormat) {
    TFieldsDataArray rules;
    for (const TRuleRow& row : RuleRows(view))
        rules.Append(RuleOf(row, financialFormat));
    // Added after every shown rule; it is given its own name as its label.
    TFieldsData accountId;
    accountId.FieldName = QStringLiteral("MONEY_ACCOUNT_ID");
    accountId.DisplayLabel = accountId.FieldName;
    accountId.TypeCode = QStringLiteral("C");
    rules.Append(accountId);
    // Pads the day array with two empty entries; the month array already has 17.
    rules.SetLength(kRuleEntries);
    return rules;
}

TPrintFieldsArray LedgerPrintFields(TLedgerView view, const TFieldsDataArray& rules) {
    // The counts of rules from RuleRows, so the trailing MONEY_ACCOUNT_ID rule and the padding are
    // not printed; rules must come from LedgerFieldsData of the same view.
    const int printed = view == TLedgerView::Day ? 14 : 16;
    TPrintFieldsArray fields(kRuleEntries);
    for (int i = 0; i < printed; ++i)
        fields[static_cast<std::size_t>(i)] = {rules[i].FieldName, rules[i].DisplayLabel,
                                               QStringLiteral("D"), true, true};
    return fields;
}

TCheckDataArray LedgerDuplicateCheck(TLedgerView view) {
    const bool day = view == TLedgerView::Day;
    const TLedgerNames& names = LedgerNames(view);
    TCheckData check;
    // The day key is linked as a date, the month key (text such as "2008年09月") as characters.
    check.Links[0] = Link(names.PeriodField, day ? QStringLiteral("D") : QStringLiteral("C"));
    check.Links[1] = Link(QStringLiteral("MONEY_ACCOUNT_ID"), QStringLiteral("C"));
    check.NumberField = names.PeriodField;
    check.Message = day ? kDayDuplicateMessage : kMonthDuplicateMessage;
    // Ends in "WHERE " for the linked conditions to follow.
    check.BaseSelect = "SELECT " + names.PeriodField + " FROM " + names.Table + " WHERE ";
    check.MustNotExist = true;
    check.NoRenumber = true;
    return {check};
}

void WriteLedgerUpdateStatements(TLedgerView view, db::TUpdateSQL& update) {
    const TLedgerNames& names = LedgerNames(view);
    QStringList parameters;
    QStringList assignments;
    for (const QString& column : names.Columns) {
        parameters.append(':' + column);
        // Every assignment but the last ends in a comma: columns A and B give "A = :A," and "B =
        // :B".
        assignments.append(column + " = :" + column + (column == names.Columns.last() ? "" : ","));
    }
    // Keyed by the OLD_ values, so a row whose period or account was edited is still found by what
    // is stored.
    const QString where = "where " + names.PeriodField + " = :OLD_" + names.PeriodField +
                          " and MONEY_ACCOUNT_ID = :OLD_MONEY_ACCOUNT_ID";
    update.InsertSQL().SetLines({"insert into " + names.Table, "(" + names.Columns.join(", ") + ")",
                                 "values", "(" + parameters.join(", ") + ")"});
    update.ModifySQL().SetLines(QStringList{"update " + names.Table, "set"} + assignments +
                                QStringList{where});
    update.DeleteSQL().SetLines({"delete from " + names.Table, where});
}

TBoundSql LedgerListSql(TLedgerView view, const TBoundSql& condition,
                        const QString& accountFilter) {
    // The join drops rows whose account is no longer in the account table; DISTINCT guards against
    // repeats from the join, and B.ORDER_ID is selected for the view's OrderBy.
    QString sql = "SELECT DISTINCT B.ORDER_ID,B.MONEY_ACCOUNT_NAME,A.* FROM " +
                  LedgerNames(view).Table +
                  " A,KX_MONEY_ACCOUNT_TABLE B WHERE A.MONEY_ACCOUNT_ID = B.MONEY_ACCOUNT_ID";
    if (!condition.Text.isEmpty())
        sql += " AND " + condition.Text;
    if (!accountFilter.isEmpty())
        sql += " AND " + accountFilter;
    // Only the condition brings bound values; the account filter carries its id quoted in the
    // text.
    return {sql, condition.Values};
}

QString LedgerAccountFilter(bool accountChosen, const QString& accountId) {
    return accountChosen ? " (A.MONEY_ACCOUNT_ID = " + QuotedStr(accountId) + ") " : QString();
}

QString LedgerMonthText(const QDate& date) {
    // 2008-09-05 gives "2008年09月", the month zero-padded.
    return date.toString(QStringLiteral("yyyy")) + u'年' + date.toString(QStringLiteral("MM")) +
           u'月';
}

QString PickedMonthText(const QString& year, const QString& month) {
    // Joined as given with no padding, so month "9" gives "2008年9月", which does not match
    // LedgerMonthText.
    return year + u'年' + month + u'月';
}

void LedgerCellColors(const QString& status, ui::TColor& brush, ui::TColor& font) {
    // brush and font go in as the cell's colours and come back as ApplyUnverifiedColors leaves
    // them.
    TStatusCellColors colors{brush, font};
    ApplyUnverifiedColors(status, THighlightRule::HighlightOnly, colors);
    brush = colors.Brush;
    font = colors.Font;
}

ui::TColor LedgerStatusBarColor(const QString& status) {
    constexpr ui::TColor kVerifiedBarColor = 12902881;
    // Every status but kStatusUnverified gets the fixed verified colour.
    return status == kStatusUnverified ? kUnverifiedColor : kVerifiedBarColor;
}

int NoteColumnWidth(const TNoteRoom& room) {
    const int allInView = room.Visible - room.Others - room.Line;
    if (allInView >= room.Least)
        return std::min(room.Own, allInView);
    const int toEdge = room.Visible - room.Left - room.Line;
    return toEdge >= room.Least ? toEdge : room.Own;
}

sys::Money LedgerBalance(const QString& prior, const QString& into, const QString& out) {
    const auto typed = [](const QString& text) {
        // An empty or unreadable text counts as 0: "100", "30" and "abc" give 130.
        return sys::ReadAmount(text).Value.value_or(sys::Money());
    };
    return typed(prior) + typed(into) - typed(out);
}

} // namespace kx::cashbook
