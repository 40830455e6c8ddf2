/*
 * Builds the record slot table once: one field kind for each free text, date and number column of
 * the record pool, in that order, then the fixed kinds from the id to the note. Each kind fixes
 * the type, widths, find type and input modes its slot row is written with. The lookups by kind
 * name or by column both search this one table.
 */
#include "cashbook/slots/fieldkinds.h"

#include "cashbook/base/cashbooktables.h"

namespace kx {
namespace {

using fieldslots::TModeRule;
using fieldslots::TSlotCategory;
using fieldslots::TSlotTable;

// The type names and find types written into slot rows; the account, department and employee kinds
// use kPicked, the date kinds kDated, and the others kTyped.
const QString kString = QStringLiteral("String");
const QString kDate = QStringLiteral("Date");
const QString kNumber = QStringLiteral("Float");
const QString kTyped = QStringLiteral("T");
const QString kPicked = QStringLiteral("DT");
const QString kDated = QStringLiteral("D");

TSlotCategory Kind(const QString& name, const QString& column, const QString& type, int width,
                   int displayWidth, const QString& findType, TModeRule onChoose = TModeRule::Free,
                   TModeRule onOpen = TModeRule::Free) {
    // Every kind starts with no key slot and no refusal text; only the id and note kinds set them
    // afterwards.
    return {name, column, type, width, displayWidth, findType, onChoose, onOpen, 0, {}};
}

TSlotTable MakeTable() {
    using cashbook::RecordFreeColumns;
    using cashbook::TFreeColumns;
    TSlotTable table;
    table.Table = cashbook::SYS_MONEY_FIELD_TABLE;
    QList<TSlotCategory>& kinds = table.Categories;
    const QStringList texts = RecordFreeColumns(TFreeColumns::Text);
    for (int n = 1; n <= texts.size(); ++n) {
        // Text columns after the fifth are wider: the 6th gets width 160 and display width 80,
        // while the 1st to 5th get 50 and 20.
        const bool wide = n > 5;
        kinds.append(Kind(QStringLiteral("%1字符字段").arg(n), texts[n - 1], kString,
                          wide ? 160 : 50, wide ? 80 : 20, kTyped));
    }
    const QStringList dates = RecordFreeColumns(TFreeColumns::Date);
    for (int n = 1; n <= dates.size(); ++n)
        kinds.append(Kind(QStringLiteral("%1日期字段").arg(n), dates[n - 1], kDate, 0, 10, kDated,
                          TModeRule::Chosen, TModeRule::Kept));
    const QStringList numbers = RecordFreeColumns(TFreeColumns::Number);
    for (int n = 1; n <= numbers.size(); ++n)
        kinds.append(Kind(QStringLiteral("%1数据字段").arg(n), numbers[n - 1], kNumber, 0, 10,
                          kTyped, TModeRule::Typed));
    TSlotCategory id = Kind(QStringLiteral("编号字段"), QStringLiteral("MONEY_ID"), kString, 20, 16,
                            kTyped, TModeRule::Typed, TModeRule::Typed);
    // The id kind is tied to slot 1; the refusal text says only the first field may be the id
    // field.
    id.KeySlot = 1;
    id.KeyRefusal = QStringLiteral("第一个字段才能是\"编号字段\"");
    kinds.append(id);
    kinds.append(Kind(QStringLiteral("借贷日期字段"), QStringLiteral("MONEY_DATE"), kDate, 0, 10,
                      kDated, TModeRule::Chosen, TModeRule::Kept));
    kinds.append(Kind(QStringLiteral("资金账号字段"), QStringLiteral("MONEY_ACCOUNT_NAME"), kString,
                      20, 20, kPicked, TModeRule::Chosen, TModeRule::Kept));
    kinds.append(Kind(QStringLiteral("借款字段"), QStringLiteral("MONEY_INTO_NUMBER"), kNumber, 0,
                      10, kTyped));
    kinds.append(Kind(QStringLiteral("贷款字段"), QStringLiteral("MONEY_OUT_NUMBER"), kNumber, 0,
                      10, kTyped));
    kinds.append(Kind(QStringLiteral("部门字段"), QStringLiteral("MONEY_DEPT_NAME"), kString, 20,
                      20, kPicked, TModeRule::Chosen, TModeRule::Chosen));
    kinds.append(Kind(QStringLiteral("人员字段"), QStringLiteral("MONEY_EMPLOYEE_NAME"), kString,
                      20, 20, kPicked, TModeRule::Chosen, TModeRule::Chosen));
    TSlotCategory note = Kind(QStringLiteral("备注字段"), QStringLiteral("MONEY_TEXT_NOTE"),
                              kString, 160, 80, kTyped, TModeRule::Typed, TModeRule::Typed);
    // The note kind is tied to slot 21; its refusal text says only the last field may be the note
    // field.
    note.KeySlot = 21;
    note.KeyRefusal = QStringLiteral("最后一个字段才能是\"备注字段\"");
    kinds.append(note);
    return table;
}

} // namespace

const TSlotTable& RecordFieldSlots() {
    // A function-local static, so the table is built on the first call and shared afterwards.
    static const TSlotTable table = MakeTable();
    return table;
}

QString FieldKindColumn(const QString& kind) {
    const TSlotCategory* found = RecordFieldSlots().ByName(kind);
    // A name that matches no kind gives an empty column.
    return found ? found->Column : QString();
}

const TSlotCategory* FieldKindDefaults(const QString& column) {
    // A null pointer for any column outside the table.
    return RecordFieldSlots().ByColumn(column);
}

} // namespace kx
