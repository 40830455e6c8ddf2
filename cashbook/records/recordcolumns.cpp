/*
 * Turns the stored slot rows into the column rules, print entries and sort choices of the records
 * list, the drill-down windows and the statistics. Each builder clears the rule array and the
 * print list. It then writes through a TColumnWriter in display order: status first, one rule per
 * slot row in row order, then fixed columns such as the subject name and the audit columns. Slot
 * captions go into the shared AppFieldCaptions map, and the statistics builder reads that map back
 * for its amount captions. OrderFieldsByLayout reorders a field name list to follow the slots.
 */
#include "cashbook/records/recordcolumns.h"

#include "cashbook/base/cashbooktables.h"
#include "cashbook/records/recordfields.h"
#include "core/appstate.h"
#include "core/textfunctions.h"
#include "platform/db/datasets/dataset.h"

#include <algorithm>
#include <cmath>

namespace kx {
namespace {

using cashbook::kAccountName;
using cashbook::kBalance;
using cashbook::kSubjectName;

// Each array is cleared to these sizes first. TColumnWriter grows an array by one for each entry
// written past its end.
constexpr int kRuleCount = 38;
constexpr int kListPrintCount = 38;
constexpr int kDrillDownPrintCount = 48;
constexpr int kStatisticsPrintCount = 10;
// Amounts drawn in digit cells get 11 digits in a column 21 wide.
constexpr int kMoneyDigits = 11;
constexpr int kMoneyCellWidth = 21;

const QString kStatus = QStringLiteral("STATUS");
const QString kRecordId = QStringLiteral("MONEY_ID");
const QString kAmountIn = QStringLiteral("MONEY_INTO_NUMBER");
const QString kAmountOut = QStringLiteral("MONEY_OUT_NUMBER");
// The status choices offered by the find dialog, separated by ';'.
const QString kStatusItems = cashbook::kStatusUnverified + u';' + cashbook::kStatusVerified;

struct TAuditColumn {
    const char* FieldName;
    const char* Caption;
    const char* TypeCode;
    const char* FindKind;
};

// Type codes follow FieldTypeCode's letters, and the find kinds are "T" for typed and "D" for
// date.
const TAuditColumn kAuditColumns[] = {
    {"VERIFY_NAME", "审核人员", "C", "T"}, {"VERIFY_DATE", "审核日期", "D", "D"},
    {"CREATE_NAME", "建档人员", "C", "T"}, {"CREATE_DATE", "建档日期", "D", "D"},
    {"EDIT_NAME", "修改人员", "C", "T"},   {"EDIT_DATE", "修改日期", "D", "D"},
};

bool IsAmount(const QString& column) {
    return column == kAmountIn || column == kAmountOut;
}

int SlotWidth(const QString& storedWidth) {
    // The stored width is text, rounded to the nearest whole number; for example, "12.6" gives 13.
    return static_cast<int>(std::lround(NumberTextToFloat(storedWidth)));
}

// Empties every entry, keeping room for everything the rows may need.
template <class Array> void ClearEntries(Array& array, int count) {
    // Shrinking to 0 first drops the old entries, so the second call leaves count default entries
    // rather than keeping the earlier ones.
    array.SetLength(0);
    array.SetLength(count);
}

void ClearPrint(TPrintFieldsArray& printFields, int count) {
    printFields.assign(static_cast<std::size_t>(count), TPrintFields{});
}

void DrawInDigitCells(TFieldsData& rule) {
    rule.MoneyCell = true;
    rule.DigitCount = kMoneyDigits;
    rule.DisplayWidth = kMoneyCellWidth;
}

// The footer cell under status carries the totals caption of the footer row.
TFieldsData StatusRule() {
    TFieldsData rule;
    rule.FieldName = kStatus;
    rule.DisplayLabel = QStringLiteral("状态");
    rule.DisplayWidth = 8;
    rule.TypeCode = QStringLiteral("C");
    rule.Visible = true;
    rule.FooterValue = QStringLiteral("合计");
    return rule;
}

TFieldsData SearchableStatusRule() {
    TFieldsData rule = StatusRule();
    rule.Required = true;
    // Find kind "B" with the status choices as its key. The rule is also marked required.
    rule.FindKind = QStringLiteral("B");
    rule.FindKey = kStatusItems;
    return rule;
}

// The rule of one slot as every builder starts it.
TFieldsData SlotRule(const TMoneyFieldSlot& slot) {
    TFieldsData rule;
    rule.FieldName = slot.FieldName;
    rule.DisplayLabel = slot.DisplayName;
    rule.DisplayWidth = SlotWidth(slot.DisplayWidth);
    rule.TypeCode = FieldTypeCode(slot.FieldType);
    rule.Visible = true;
    // Only columns whose stored type is Integer or Float get a sum footer.
    if (rule.TypeCode == QLatin1String("N"))
        rule.FooterValue = QStringLiteral("@Sum");
    return rule;
}

// The slot rule of a window whose find dialog offers the slots.
TFieldsData SearchableSlotRule(const TMoneyFieldSlot& slot, bool financialFormat) {
    TFieldsData rule = SlotRule(slot);
    rule.FindKind = slot.FindType;
    // The account name is looked up rather than stored, so its find goes against MONEY_ACCOUNT_ID
    // with find kind "ESB".
    if (slot.FieldName == kAccountName) {
        rule.FindKind = QStringLiteral("ESB");
        rule.FindKey = QStringLiteral("MONEY_ACCOUNT_ID");
    }
    // In financial format both amounts become numeric and typed-find with a sum footer, whatever
    // their stored type.
    if (financialFormat && IsAmount(slot.FieldName)) {
        rule.TypeCode = QStringLiteral("N");
        rule.FindKind = QStringLiteral("T");
        rule.FooterValue = QStringLiteral("@Sum");
        DrawInDigitCells(rule);
    }
    return rule;
}

// The balance is no column of the records table, so no find dialog offers
// it: a condition on it could not run.
TFieldsData BalanceRule(const TMoneyFieldSlot* amountOutSlot, bool financialFormat) {
    TFieldsData rule;
    rule.FieldName = kBalance;
    rule.DisplayLabel = QStringLiteral("资金余额");
    // The balance column takes the amount-out slot's width, or 0 when there is no such slot.
    rule.DisplayWidth = amountOutSlot ? SlotWidth(amountOutSlot->DisplayWidth) : 0;
    rule.TypeCode = QStringLiteral("N");
    rule.FooterValue = QStringLiteral("@Sum");
    rule.Visible = true;
    rule.Money = true;
    if (financialFormat)
        DrawInDigitCells(rule);
    return rule;
}

TFieldsData SubjectNameRule() {
    TFieldsData rule;
    rule.FieldName = kSubjectName;
    rule.DisplayLabel = QStringLiteral("账款类别");
    rule.TypeCode = QStringLiteral("C");
    rule.Visible = true;
    return rule;
}

TFieldsData AuditRule(const TAuditColumn& column, bool withFindKind) {
    TFieldsData rule;
    rule.FieldName = QString::fromLatin1(column.FieldName);
    rule.DisplayLabel = QString::fromUtf8(column.Caption);
    rule.TypeCode = QString::fromLatin1(column.TypeCode);
    if (withFindKind)
        rule.FindKind = QString::fromLatin1(column.FindKind);
    rule.Visible = true;
    return rule;
}

TPrintFields PrintEntry(const QString& fieldName, const QString& caption, const char* dataSet,
                        bool inMaster, bool inDetail) {
    return {fieldName, caption, QString::fromLatin1(dataSet), inMaster, inDetail};
}

// A column the user captioned otherwise, or that the ledger captioned as a
// loan, still prints in the templates written with the records' own caption.
TPrintFields KnownByOwnCaption(TPrintFields entry) {
    const QString own = cashbook::DefaultSlotCaption(entry.FieldName);
    // Nothing is added when the column has no default caption or is already captioned with it.
    if (!own.isEmpty() && own != entry.Caption)
        entry.OtherCaptions = {own};
    return entry;
}

TPrintFields SlotPrintEntry(const TMoneyFieldSlot& slot, const char* dataSet, bool inMaster,
                            bool inDetail) {
    return KnownByOwnCaption(
        PrintEntry(slot.FieldName, slot.DisplayName, dataSet, inMaster, inDetail));
}

// The first slot row for the column, or null when the slots do not include it.
const TMoneyFieldSlot* FindSlot(const TMoneyFieldSlots& slotRows, const QString& column) {
    const auto found =
        std::find_if(slotRows.begin(), slotRows.end(),
                     [&](const TMoneyFieldSlot& slot) { return slot.FieldName == column; });
    return found == slotRows.end() ? nullptr : &*found;
}

// Writes rules and print entries one after the other.
class TColumnWriter {
public:
    // Both counters start at 0, so writing begins at the front of the cleared arrays. Entries past
    // the last one written keep their cleared values.
    TColumnWriter(const TFieldsDataArray& fields, TPrintFieldsArray& printFields)
        : fields_(fields), printFields_(printFields) {}

    void AddRule(const TFieldsData& rule) {
        if (nextRule_ >= fields_.Count())
            fields_.SetLength(nextRule_ + 1);
        fields_[nextRule_++] = rule;
    }
    void AddPrint(const TPrintFields& entry) {
        if (nextPrint_ >= static_cast<int>(printFields_.size()))
            printFields_.resize(static_cast<std::size_t>(nextPrint_ + 1));
        printFields_[static_cast<std::size_t>(nextPrint_++)] = entry;
    }

private:
    const TFieldsDataArray& fields_;
    TPrintFieldsArray& printFields_;
    int nextRule_ = 0;
    int nextPrint_ = 0;
};

} // namespace

// Reads every row from the first in the data set's own order, which the caller's query decides,
// and leaves the cursor at the end. All values stay text; orders and widths are parsed later.
TMoneyFieldSlots ReadFieldSlots(db::TDataSet& slotRows) {
    TMoneyFieldSlots rows;
    const auto text = [&slotRows](const char* column) {
        return slotRows.FieldByName(QString::fromLatin1(column))->AsString();
    };
    for (slotRows.First(); !slotRows.Eof(); slotRows.Next())
        rows.append({text("FIELD_NAME"), text("FIELD_DISPLAY_NAME"), text("FIELD_TYPE"),
                     text("FIELD_FIND_TYPE"), text("FIELD_ORDER_TYPE"), text("FIELD_WIDTH"),
                     text("FIELD_DISPLAY_WIDTH"), text("FIELD_ORDER")});
    return rows;
}

// The order in which the record data set's fields are created. The free columns follow in date,
// text and number groups, with the note between the text and number groups.
QStringList RecordFieldDesignOrder() {
    QStringList order = {kStatus,
                         kRecordId,
                         QStringLiteral("MONEY_DATE"),
                         kSubjectName,
                         kAccountName,
                         kAmountIn,
                         kAmountOut,
                         QStringLiteral("MONEY_DEPT_NAME"),
                         QStringLiteral("MONEY_EMPLOYEE_NAME")};
    order += cashbook::RecordFreeColumns(cashbook::TFreeColumns::Date);
    order += cashbook::RecordFreeColumns(cashbook::TFreeColumns::Text);
    order += QStringLiteral("MONEY_TEXT_NOTE");
    order += cashbook::RecordFreeColumns(cashbook::TFreeColumns::Number);
    order += {QStringLiteral("VERIFY_NAME"),
              QStringLiteral("VERIFY_DATE"),
              QStringLiteral("EDIT_NAME"),
              QStringLiteral("EDIT_DATE"),
              QStringLiteral("CREATE_NAME"),
              QStringLiteral("CREATE_DATE"),
              QStringLiteral("MONEY_RECORD_ID"),
              QStringLiteral("MONEY_TYPE_ID"),
              kBalance,
              QStringLiteral("MONEY_ACCOUNT_ID"),
              QStringLiteral("CHARGE_OUGHT_ID")};
    return order;
}

QString FieldTypeCode(const QString& fieldType) {
    // Any other type, an empty one included, maps to "C".
    if (fieldType == QLatin1String("Integer") || fieldType == QLatin1String("Float"))
        return QStringLiteral("N");
    if (fieldType == QLatin1String("Date"))
        return QStringLiteral("D");
    return QStringLiteral("C");
}

void RememberFieldCaptions(const QString& column, const QString& caption, TCaptionScope scope) {
    // Built once. Free columns are always recorded, amounts only in FreeColumnsAndAmounts scope,
    // and anything else is ignored. A later call for the same column overwrites the caption.
    static const QStringList kFreeColumns =
        cashbook::RecordFreeColumns(cashbook::TFreeColumns::Date) +
        cashbook::RecordFreeColumns(cashbook::TFreeColumns::Number) +
        cashbook::RecordFreeColumns(cashbook::TFreeColumns::Text);
    const bool amount = scope == TCaptionScope::FreeColumnsAndAmounts && IsAmount(column);
    if (amount || kFreeColumns.contains(column))
        AppFieldCaptions[column] = caption;
}

void BuildListColumns(const TMoneyFieldSlots& slotRows, bool financialFormat,
                      const TFieldsDataArray& fields, TPrintFieldsArray& printFields,
                      TSortChoices& sort) {
    // With n slot rows the list writes n + 8 rules: status, the slots, the subject name and six
    // audit columns.
    ClearEntries(fields, kRuleCount);
    ClearPrint(printFields, kListPrintCount);
    sort = {};
    TColumnWriter out(fields, printFields);
    out.AddRule(SearchableStatusRule());
    out.AddPrint(PrintEntry(kStatus, QStringLiteral("状态"), "D", true, true));
    for (const TMoneyFieldSlot& slot : slotRows) {
        TFieldsData rule = SearchableSlotRule(slot, financialFormat);
        if (slot.FieldName == kRecordId)
            rule.FooterValue = QStringLiteral("@Count");
        // The list's query is the one the entry window writes: every number
        // of a record is an amount, kept to the cent.
        rule.Money = rule.TypeCode == QLatin1String("N");
        out.AddRule(rule);
        RememberFieldCaptions(slot.FieldName, slot.DisplayName, TCaptionScope::FreeColumns);
        // Only slots marked "是" become sort choices, in slot order.
        if (slot.OrderType == QStringLiteral("是")) {
            // The account name is looked up, not stored: sort by the code.
            sort.Captions.append(slot.DisplayName);
            sort.Fields.append(slot.FieldName == kAccountName ? QStringLiteral("MONEY_ACCOUNT_ID")
                                                              : slot.FieldName);
        }
        out.AddPrint(SlotPrintEntry(slot, "D", true, true));
    }
    const TFieldsData subject = SubjectNameRule();
    out.AddRule(subject);
    // The subject name prints from data set "M"; every other list column prints from "D".
    out.AddPrint(PrintEntry(subject.FieldName, subject.DisplayLabel, "M", true, true));
    for (const TAuditColumn& column : kAuditColumns) {
        const TFieldsData rule = AuditRule(column, true);
        out.AddRule(rule);
        out.AddPrint(PrintEntry(rule.FieldName, rule.DisplayLabel, "D", true, true));
    }
}

// The drill-down rules offer no find kinds, and their print entries appear only in the detail
// part. The balance follows the amount-out slot directly.
void BuildDrillDownColumns(const TMoneyFieldSlots& slotRows, bool financialFormat,
                           const TFieldsDataArray& fields, TPrintFieldsArray& printFields) {
    ClearEntries(fields, kRuleCount);
    ClearPrint(printFields, kDrillDownPrintCount);
    TColumnWriter out(fields, printFields);
    out.AddRule(StatusRule());
    out.AddPrint(PrintEntry(kStatus, QStringLiteral("状态"), "M", false, true));
    const TMoneyFieldSlot* amountOut = FindSlot(slotRows, kAmountOut);
    const TFieldsData balance = BalanceRule(amountOut, financialFormat);
    for (const TMoneyFieldSlot& slot : slotRows) {
        TFieldsData rule = SlotRule(slot);
        if (slot.FieldName == kRecordId)
            rule.FooterValue = QStringLiteral("@Count");
        if (financialFormat && IsAmount(slot.FieldName)) {
            rule.TypeCode = QStringLiteral("N");
            rule.FooterValue = QStringLiteral("@Sum");
            DrawInDigitCells(rule);
        }
        out.AddRule(rule);
        out.AddPrint(SlotPrintEntry(slot, "M", false, true));
        RememberFieldCaptions(slot.FieldName, slot.DisplayName, TCaptionScope::FreeColumns);
        if (slot.FieldName == kAmountOut) {
            out.AddRule(balance);
            out.AddPrint(PrintEntry(kBalance, balance.DisplayLabel, "M", false, true));
        }
    }
    // Without a slot for the amount out the balance still shows, last.
    if (!amountOut) {
        out.AddRule(balance);
        out.AddPrint(PrintEntry(kBalance, balance.DisplayLabel, "M", false, true));
    }
    out.AddRule(SubjectNameRule());
    for (const TAuditColumn& column : kAuditColumns) {
        const TFieldsData rule = AuditRule(column, false);
        out.AddRule(rule);
        out.AddPrint(PrintEntry(rule.FieldName, rule.DisplayLabel, "M", false, true));
    }
}

// Subject name and balance follow the amount-out slot. Print entries are not written through the
// writer; the last lines set entries 0 to 3 directly, and the other entries stay cleared.
void BuildStatisticsColumns(const TMoneyFieldSlots& slotRows, bool financialFormat,
                            const TFieldsDataArray& fields, TPrintFieldsArray& printFields) {
    ClearEntries(fields, kRuleCount);
    ClearPrint(printFields, kStatisticsPrintCount);
    TColumnWriter rules(fields, printFields);
    rules.AddRule(SearchableStatusRule());
    const TMoneyFieldSlot* amountOut = FindSlot(slotRows, kAmountOut);
    TFieldsData subject = SubjectNameRule();
    subject.FooterValue = QStringLiteral("合计");
    const TFieldsData balance = BalanceRule(amountOut, financialFormat);
    for (const TMoneyFieldSlot& slot : slotRows) {
        // The results are sums of amounts: their footers add them in cents.
        TFieldsData rule = SearchableSlotRule(slot, financialFormat);
        rule.Money = rule.TypeCode == QLatin1String("N");
        rules.AddRule(rule);
        RememberFieldCaptions(slot.FieldName, slot.DisplayName,
                              TCaptionScope::FreeColumnsAndAmounts);
        if (slot.FieldName == kAmountOut) {
            rules.AddRule(subject);
            rules.AddRule(balance);
        }
    }
    // Without a slot for the amount out the result columns still show.
    if (!amountOut) {
        rules.AddRule(subject);
        rules.AddRule(balance);
    }
    for (const TAuditColumn& column : kAuditColumns)
        rules.AddRule(AuditRule(column, true));

    // When no slot has given the amounts a caption yet, defaults are filled in before the print
    // entries read them.
    if (AppFieldCaptions.value(kAmountIn).isEmpty())
        AppFieldCaptions[kAmountIn] = QStringLiteral("借入金额");
    if (AppFieldCaptions.value(kAmountOut).isEmpty())
        AppFieldCaptions[kAmountOut] = QStringLiteral("贷出金额");
    printFields[0] = PrintEntry(kSubjectName, subject.DisplayLabel, "D", true, true);
    printFields[1] = KnownByOwnCaption(
        PrintEntry(kAmountIn, AppFieldCaptions.value(kAmountIn), "D", true, true));
    printFields[2] = KnownByOwnCaption(
        PrintEntry(kAmountOut, AppFieldCaptions.value(kAmountOut), "D", true, true));
    printFields[3] = PrintEntry(kBalance, balance.DisplayLabel, "D", true, true);
}

// Slot k in row order moves to index k + 1. Example: order A,B,C,D,E with slots E then A. E moves
// to index 2, giving A,B,E,C,D. Then A is removed and inserted at index 3, giving B,E,C,A,D. A
// slot field missing from the order is skipped but still uses up its position.
QStringList OrderFieldsByLayout(const QStringList& fieldOrder, const TMoneyFieldSlots& slotRows) {
    QStringList order = fieldOrder;
    // A field moved to a position is taken out first and then put in, the
    // fields between shifting by one; a position past the end is the last.
    const auto moveTo = [&order](const QString& field, qsizetype position) {
        const qsizetype from = order.indexOf(field);
        if (from < 0)
            return;
        order.removeAt(from);
        order.insert(std::min(position, order.size()), field);
    };
    qsizetype slotNumber = 0;
    for (const TMoneyFieldSlot& slot : slotRows)
        moveTo(slot.FieldName, ++slotNumber + 1);
    // After the slot moves, the balance is put directly after the amount out, wherever that
    // landed.
    if (order.contains(kBalance) && order.contains(kAmountOut)) {
        order.removeAll(kBalance);
        order.insert(order.indexOf(kAmountOut) + 1, kBalance);
    }
    return order;
}

} // namespace kx
