/*
 * Carries out the slot rules against the slot table through bound SQL and the dialog's query.
 * SaveFieldSlot runs its checks in order, an empty caption first, then a missing category or mode,
 * a key category outside its slot, a caption another slot shows and a column another slot holds,
 * and returns at the first that fails with a TSlotOutcome naming the prompt and the input to
 * focus. Only then does it write: the slot's old row goes when its column changed, and the
 * column's row is edited or appended, inside a transaction opened here only when none is running.
 */
#include "frame/slots/fieldslots.h"

#include "core/datamodule.h"
#include "core/sqlfunctions.h"
#include "core/textfunctions.h"
#include "platform/db/database/database.h"
#include "platform/db/database/query.h"
#include "platform/db/datasets/field.h"

#include <algorithm>

namespace kx::fieldslots {
namespace {

// The prompt for a failed delete or write; it sends the focus nowhere.
const QString kSaveError = QStringLiteral("设置保存错误");

TSlotOutcome Refuse(const QString& text, TSlotControl focus = TSlotControl::None) {
    TSlotOutcome outcome;
    outcome.Refusal = text;
    outcome.Focus = focus;
    return outcome;
}

TSlotOutcome Undefined() {
    TSlotOutcome outcome;
    outcome.Done = true;
    outcome.Stored.DisplayName = kFreeSlotCaption;
    return outcome;
}

// A double, compared with KeySlot and with the stored FIELD_ORDER and bound into SQL as a number.
double SlotNumber(const TSlotEntry& entry) {
    return NumberTextToFloat(entry.Order);
}

// The row the slot itself holds: its column in its own slot number. The
// column may stand in another slot instead (a record slot opens on its
// usual column even when another slot holds it), and that row is not this
// slot's. Its places take OwnRowValues.
const QString kOwnRowCondition =
    QStringLiteral("FIELD_NAME = :OWN_COLUMN AND FIELD_ORDER = :OWN_SLOT");

// The slot number is bound as a number, not as the entry's text.
QVariantMap OwnRowValues(const TSlotEntry& entry) {
    return {{QStringLiteral("OWN_COLUMN"), entry.FieldName},
            {QStringLiteral("OWN_SLOT"), SlotNumber(entry)}};
}

bool DeleteOwnRow(const TSlotTable& table, const TSlotEntry& entry) {
    // Only the table name is joined into the text; the column and slot number go as bound values.
    return ExecSqlText(kDatabaseName, {"DELETE FROM " + table.Table + " WHERE " + kOwnRowCondition,
                                       OwnRowValues(entry)});
}

// Another slot already shows the caption. The slot's own row does not
// count: its caption goes with it when the slot changes its column.
bool CaptionTaken(const TSlotTable& table, const TSlotEntry& entry, const QString& caption,
                  const QString& column) {
    // Rows of the chosen column are left out too: that column's row is the one written next, with
    // this caption.
    QVariantMap values = OwnRowValues(entry);
    values.insert(QStringLiteral("CAPTION"), caption);
    values.insert(QStringLiteral("COLUMN"), column);
    // For slot 3 moving from column A to column B with caption X, a row of column C captioned X
    // counts; A's row in slot 3 and any row of B do not.
    return GetSqlFirstFloat(kDatabaseName,
                            {"SELECT Count(FIELD_NAME) FROM " + table.Table +
                                 " WHERE FIELD_DISPLAY_NAME = :CAPTION AND FIELD_NAME <> :COLUMN "
                                 "AND NOT (" +
                                 kOwnRowCondition + ")",
                             values}) > 0;
}

// The refusal of a key category outside its own slot; empty when it fits.
QString KeyRefusal(const TSlotTable& table, const TSlotEntry& entry) {
    const TSlotCategory* category = table.ByName(entry.Category);
    // No refusal for an unknown category (refused later as a category error), a non-key category,
    // or the category's own slot number.
    if (!category || category->KeySlot == 0 || category->KeySlot == SlotNumber(entry))
        return {};
    return category->KeyRefusal;
}

TStoredSlot StoredRow(const TSlotCategory& category, const QString& caption,
                      const QString& findType) {
    // Braced in TStoredSlot's member order; the two widths become decimal text.
    return {category.Column,
            caption,
            category.FieldType,
            findType,
            QString::number(category.FieldWidth),
            QString::number(category.DisplayWidth)};
}

// A key column's row keeps the order it is stored with: the list windows
// order their columns by it.
void FillRow(db::TQuery& query, const TStoredSlot& row, const TSlotEntry& entry, bool keepOrder) {
    query.FieldByName("FIELD_NAME")->SetAsString(row.FieldName);
    query.FieldByName("FIELD_DISPLAY_NAME")->SetAsString(row.DisplayName);
    query.FieldByName("FIELD_TYPE")->SetAsString(row.FieldType);
    query.FieldByName("FIELD_WIDTH")->SetAsString(row.FieldWidth);
    query.FieldByName("FIELD_DISPLAY_WIDTH")->SetAsString(row.DisplayWidth);
    // The sort flag is stored as one of two fixed words.
    query.FieldByName("FIELD_ORDER_TYPE")
        ->SetAsString(entry.Sortable ? QStringLiteral("是") : QStringLiteral("否"));
    query.FieldByName("FIELD_FIND_TYPE")->SetAsString(row.FindType);
    // WriteRow asks to keep the order only for an existing key row; an appended row always gets
    // the slot number.
    if (!keepOrder)
        query.FieldByName("FIELD_ORDER")->SetAsString(entry.Order);
}

// The slot's old row goes when it changes its column; then the query's row
// is written. False when the old row could not be deleted.
bool WriteRow(const TSlotTable& table, db::TQuery& query, const TStoredSlot& row,
              const TSlotEntry& entry, bool keyColumn) {
    // The old row goes only when the slot had a column and picked another; keeping the column
    // edits the row in place. The delete reaches the old column in this slot's number only.
    if (row.FieldName != entry.FieldName && !entry.FieldName.isEmpty() &&
        !DeleteOwnRow(table, entry))
        return false;
    // The query is open on the chosen column's rows; with none, a new row is appended.
    const bool exists = !query.IsEmpty();
    if (exists)
        query.Edit();
    else
        query.Append();
    FillRow(query, row, entry, keyColumn && exists);
    query.Post();
    return true;
}

bool WriteRowInTransaction(const TSlotTable& table, db::TQuery& query, const TStoredSlot& row,
                           const TSlotEntry& entry, bool keyColumn) {
    db::TDatabase* database = query.Database();
    // Joins a transaction the caller already runs; only one opened here is committed or rolled
    // back here.
    const bool ownTransaction = !database->InTransaction();
    if (ownTransaction)
        database->StartTransaction();
    bool written = false;
    try {
        written = WriteRow(table, query, row, entry, keyColumn);
    } catch (...) {
        // An exception mid-write can leave the query editing or inserting; the pending row is
        // cancelled before the rollback, and the exception goes on to the caller.
        if (query.State() == db::dsInsert || query.State() == db::dsEdit)
            query.Cancel();
        if (ownTransaction)
            database->Rollback();
        throw;
    }
    if (ownTransaction)
        written ? database->Commit() : database->Rollback();
    return written;
}

} // namespace

QStringList TSlotTable::Names() const {
    QStringList names;
    for (const TSlotCategory& category : Categories)
        names.append(category.Name);
    return names;
}

const TSlotCategory* TSlotTable::ByName(const QString& name) const {
    const auto found = std::find_if(Categories.begin(), Categories.end(),
                                    [&](const TSlotCategory& each) { return each.Name == name; });
    // The first category of that name, or nullptr; ByColumn searches the same way by column.
    return found == Categories.end() ? nullptr : &*found;
}

const TSlotCategory* TSlotTable::ByColumn(const QString& column) const {
    const auto found =
        std::find_if(Categories.begin(), Categories.end(),
                     [&](const TSlotCategory& each) { return each.Column == column; });
    return found == Categories.end() ? nullptr : &*found;
}

bool TSlotTable::IsKeySlot(const QString& column, int slot) const {
    return std::any_of(Categories.begin(), Categories.end(), [&](const TSlotCategory& each) {
        // True for a key category whose column is the given one or whose own slot is this number;
        // with KeySlot 1, slot 1 counts whatever its column.
        return each.KeySlot != 0 && (each.Column == column || each.KeySlot == slot);
    });
}

TModeRule ModeRuleForText(const TSlotTable& table, const QString& text) {
    // Checked by containment before any lookup; a text with neither word that names no category
    // leaves the box Free.
    if (text.contains(QStringLiteral("日期字段")))
        return TModeRule::Chosen;
    if (text.contains(QStringLiteral("数据字段")))
        return TModeRule::Typed;
    const TSlotCategory* category = table.ByName(text);
    return category ? category->OnChoose : TModeRule::Free;
}

TDialogStart DialogStart(const TSlotTable& table, const QString& column, const QString& findType) {
    TDialogStart start;
    // A mode from the find type first, chosen for "DT" or "D" and typed for anything else; the
    // category's OnOpen may override it below.
    start.Mode = findType == QLatin1String("DT") || findType == QLatin1String("D") ? kChosenInput
                                                                                   : kTypedInput;
    const TSlotCategory* category = table.ByColumn(column);
    if (!category)
        return start;
    start.Category = category->Name;
    start.CategoryEnabled = category->KeySlot == 0;
    switch (category->OnOpen) {
    case TModeRule::Free:
        break;
    case TModeRule::Typed:
        start.Mode = kTypedInput;
        start.ModeEnabled = false;
        break;
    case TModeRule::Chosen:
        start.Mode = kChosenInput;
        start.ModeEnabled = false;
        break;
    case TModeRule::Kept:
        start.ModeEnabled = false;
        break;
    }
    return start;
}

QString WrittenFindType(const TSlotCategory& category, const QString& inputMode) {
    // Only a String category entered by choice becomes "DT", and one whose own find type is "D"
    // keeps it: find type "T" chosen gives "DT", typed gives "T".
    if (inputMode == kChosenInput && category.FieldType == QLatin1String("String") &&
        category.FindType != QLatin1String("D"))
        return QStringLiteral("DT");
    return category.FindType;
}

TSlotOutcome SaveFieldSlot(const TSlotTable& table, db::TQuery& query, const TSlotEntry& entry) {
    // A caption of spaces alone counts as empty and undefines the slot.
    const QString caption = entry.Caption.trimmed();
    if (caption.isEmpty()) {
        // The slot number is truncated to an int for the key check.
        if (table.IsKeySlot(entry.FieldName, static_cast<int>(SlotNumber(entry))))
            return Refuse(QStringLiteral("该字段是关键字段,必须输入字段名称"),
                          TSlotControl::Caption);
        // A slot that had no column has no row; it is undefined with nothing deleted.
        if (!entry.FieldName.isEmpty() && !DeleteOwnRow(table, entry))
            return Refuse(kSaveError);
        return Undefined();
    }
    if (entry.Category.trimmed().isEmpty())
        return Refuse(QStringLiteral("必须选择一个字段"), TSlotControl::Category);
    if (entry.InputMode.trimmed().isEmpty())
        return Refuse(QStringLiteral("必须选择输入方式"), TSlotControl::InputMode);
    const QString keyRefusal = KeyRefusal(table, entry);
    if (!keyRefusal.isEmpty())
        return Refuse(keyRefusal, TSlotControl::Category);

    const TSlotCategory* category = table.ByName(entry.Category);
    // An unknown category leaves the column empty for the caption check; it is refused once the
    // query is open.
    const QString column = category ? category->Column : QString();
    if (CaptionTaken(table, entry, caption, column))
        return Refuse(QStringLiteral("字段名称重复"), TSlotControl::Caption);
    // Reopened on the chosen column at each save; the row found here is the one WriteRow edits.
    query.Close();
    SetBoundSql(query, {"SELECT * FROM " + table.Table + " WHERE FIELD_NAME = :COLUMN",
                        {{QStringLiteral("COLUMN"), column}}});
    query.Open();
    if (!category)
        return Refuse(QStringLiteral("字段类别错误"));
    const bool keyColumn = category->KeySlot != 0;
    // A non-key column whose row stands in another slot number is refused with that row's caption:
    // a column held by slot 5 cannot be saved from slot 3.
    if (!query.IsEmpty() && !keyColumn &&
        NumberTextToFloat(query.FieldByName("FIELD_ORDER")->AsString()) != SlotNumber(entry))
        return Refuse(QStringLiteral("该字段已被定义为：") +
                      query.FieldByName("FIELD_DISPLAY_NAME")->AsString() +
                      QStringLiteral("\r\n不能重复定义"));

    const TStoredSlot row =
        StoredRow(*category, caption, WrittenFindType(*category, entry.InputMode));
    if (!WriteRowInTransaction(table, query, row, entry, keyColumn))
        return Refuse(kSaveError);
    TSlotOutcome outcome;
    outcome.Done = true;
    outcome.Stored = row;
    return outcome;
}

} // namespace kx::fieldslots
