/*
 * Supplies the statements and values the set-up window works from, all run against
 * SYS_MONEY_FIELD_TABLE through kDatabaseName. Slots 1 and kNoteSlot are addressed by their fixed
 * column and the others by FIELD_ORDER, while PreviewPlacement maps a column and find type to an
 * entry-window control through PreviewControlFor and EntryControlFor.
 */
#include "cashbook/slots/slotsetup.h"

#include "cashbook/records/entrylayout.h"
#include "core/datamodule.h"
#include "core/sqlfunctions.h"
#include "platform/db/database/query.h"
#include "platform/db/datasets/field.h"

namespace kx {
namespace {

// PreviewPlacement rejects slot 1, whose record-number preview keeps its own place.
constexpr int kFirstPreviewSlot = 2;

bool IsTextColumn(const QString& column) {
    // Any column whose name starts with MONEY_TEXT_FIELD counts as a text column.
    return column.startsWith(QLatin1String("MONEY_TEXT_FIELD"));
}

} // namespace

QString SlotRowSql(int slot) {
    const QString select = QStringLiteral("SELECT * FROM SYS_MONEY_FIELD_TABLE WHERE ");
    if (slot == 1)
        return select + QStringLiteral("FIELD_NAME = 'MONEY_ID'");
    if (slot == kNoteSlot)
        return select + QStringLiteral("FIELD_NAME = 'MONEY_TEXT_NOTE'");
    // For example, slot 5 gives "... WHERE FIELD_ORDER = 5".
    return select + QStringLiteral("FIELD_ORDER = %1").arg(slot);
}

TSlotOffer SlotWithoutRow(int slot) {
    switch (slot) {
    case 1:
        return {QStringLiteral("MONEY_ID"), QStringLiteral("记录编号"), QStringLiteral("T")};
    case 2:
        return {QStringLiteral("MONEY_DATE"), QStringLiteral("帐款日期"), QStringLiteral("T")};
    case kNoteSlot:
        return {QStringLiteral("MONEY_TEXT_NOTE"), QStringLiteral("备注"), QStringLiteral("T")};
    default:
        // Any other slot gets empty strings, so the dialog opens on an undefined slot.
        return {};
    }
}

std::optional<TPreviewPlacement> PreviewPlacement(const QString& column, const QString& findType,
                                                  int slot) {
    const TEntryControlRule* rule = PreviewControlFor(column, findType);
    // No placement when no control matches or the slot lies outside 2 to kEntrySlotCount.
    if (!rule || slot < kFirstPreviewSlot || slot > kEntrySlotCount)
        return std::nullopt;
    TPreviewPlacement placement{rule->Name, QString(), PreviewSlotRect(slot)};
    // The other control of a text column is looked up in the opposite input mode, "T" when the
    // chosen rule is a button edit and "DT" otherwise, and named in Hidden.
    if (IsTextColumn(column))
        placement.Hidden =
            EntryControlFor(column, rule->ButtonEdit ? QStringLiteral("T") : QStringLiteral("DT"))
                ->Name;
    return placement;
}

bool HasAccountSlot() {
    // Any row naming MONEY_ACCOUNT_NAME makes the first value non-empty.
    return !GetSqlFirstValue(kDatabaseName, QStringLiteral("SELECT  FIELD_NAME  FROM  "
                                                           "SYS_MONEY_FIELD_TABLE WHERE "
                                                           "FIELD_NAME = 'MONEY_ACCOUNT_NAME'"))
                .isEmpty();
}

QStringList FieldSlotTableRows() {
    const std::unique_ptr<db::TQuery> query = OpenSqlQuery(
        kDatabaseName, QStringLiteral("SELECT * FROM SYS_MONEY_FIELD_TABLE ORDER BY FIELD_NAME"));
    QStringList rows;
    for (query->First(); !query->Eof(); query->Next()) {
        QStringList values;
        for (const db::TField* field : query->Fields())
            values.append(field->AsString());
        // Each row becomes its field values joined with '|', in the query's field order.
        rows.append(values.join(u'|'));
    }
    return rows;
}

} // namespace kx
