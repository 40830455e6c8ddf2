#pragma once
// The field slots of the record and employee layouts. A layout is a row of
// 21 numbered slots; a defined slot is one row of its slot table, mapping
// one column of a fixed pool onto a caption, an input mode and a sort flag.
// The slot dialog offers the pool as categories ("1字符字段" and so on); the
// rules here are the ones both layouts share: which category stands for
// which column and what a row of it is written with, how the input-mode box
// follows the category, and the checks and the write behind the dialog's
// OK. Key columns (the record number, the name, the note) stand in one slot
// only; their slots always hold them.

#include <QList>
#include <QString>
#include <QStringList>

namespace kx {

namespace db {
class TQuery;
}

namespace fieldslots {

inline const QString kTypedInput = QStringLiteral("直接输入");
inline const QString kChosenInput = QStringLiteral("选择输入");
inline const QString kFreeSlotCaption = QStringLiteral("未定义");

// What the input-mode box does: stay enabled with its item (Free), take
// "直接输入" (Typed) or "选择输入" (Chosen) and lock, or lock with its item
// (Kept).
enum class TModeRule { Free, Typed, Chosen, Kept };

struct TSlotCategory {
    QString Name; // as the dialog lists it
    QString Column;
    QString FieldType; // "String", "Date" or "Float"
    int FieldWidth = 0;
    int DisplayWidth = 0;
    QString FindType;                     // before the input mode: "T", "D" or "DT"
    TModeRule OnChoose = TModeRule::Free; // the user picks the category
    TModeRule OnOpen = TModeRule::Free;   // the dialog opens on a slot of the column
    int KeySlot = 0;                      // a key column's own slot; 0 for the others
    QString KeyRefusal;                   // the key category outside its slot
};

// A slot table and the categories of its pool, in the dialog's order.
struct TSlotTable {
    QString Table;
    QList<TSlotCategory> Categories;

    QStringList Names() const;
    const TSlotCategory* ByName(const QString& name) const;
    const TSlotCategory* ByColumn(const QString& column) const;
    // The slot holds a key column, by its column or by its number.
    bool IsKeySlot(const QString& column, int slot) const;
};

// How the input-mode box follows a category text the user picked or typed:
// a date is chosen, a number typed, whatever the rest of the text says.
TModeRule ModeRuleForText(const TSlotTable& table, const QString& text);

// How the dialog opens on a slot's column and find type.
struct TDialogStart {
    QString Category; // empty for an undefined slot
    bool CategoryEnabled = true;
    QString Mode;
    bool ModeEnabled = true;
};
TDialogStart DialogStart(const TSlotTable& table, const QString& column, const QString& findType);

// The find type a row of the category is written with: its own, or "DT"
// for a text category entered by choice.
QString WrittenFindType(const TSlotCategory& category, const QString& inputMode);

// What the dialog holds when its OK is pressed.
struct TSlotEntry {
    QString Order;     // the slot number as text, "1" to "21"
    QString FieldName; // the slot's column when the dialog opened; empty when undefined
    QString Caption;   // as typed; trimmed here
    QString Category;
    QString InputMode;
    bool Sortable = false;
};

// Where a refusal sends the focus.
enum class TSlotControl { None, Caption, Category, InputMode };

// The slot as stored; an undefined slot has the caption "未定义" and every
// other value empty.
struct TStoredSlot {
    QString FieldName;
    QString DisplayName;
    QString FieldType;
    QString FindType;
    QString FieldWidth;
    QString DisplayWidth;
};

struct TSlotOutcome {
    bool Done = false; // the slot's row was written or deleted
    QString Refusal;   // the prompt to show when not done
    TSlotControl Focus = TSlotControl::None;
    TStoredSlot Stored;
};

// The dialog's OK on a live query over the database "RUReravezDataBase":
// undefines the slot when the caption is empty, else writes the slot's row.
// Every check runs before anything is written; the slot's old row goes and
// its new one is written in one transaction, so a refusal or an error
// leaves the table as it was. Only the slot's own row is ever deleted: a
// slot that opens on a column another slot holds leaves that row alone.
// Errors of the database reach the caller after the rollback; the query is
// left closed to edits.
TSlotOutcome SaveFieldSlot(const TSlotTable& table, db::TQuery& query, const TSlotEntry& entry);

} // namespace fieldslots
} // namespace kx
