/*
 * Computes where the record entry window puts its prepared controls and slot captions, from the
 * stored slot rows. A fixed rule list names each control, the column and find type it serves, and
 * the first slot it accepts. A builder starts with every control out of sight and every slot
 * captioned as free, then places the note row and each slot row's control in turn. A final pass
 * hides free labels, widens text and account controls over the free slots and moves the note row
 * up. Each LayoutEntryFields call uses a fresh builder.
 */
#include "cashbook/records/entrylayout.h"

#include "cashbook/records/recordfields.h"
#include "core/textfunctions.h"

#include <algorithm>

namespace kx {
namespace {

using cashbook::kAccountName;

// Maximum input length of the number and amount edits.
constexpr int kAmountLength = 12;

const QString kNote = QStringLiteral("MONEY_TEXT_NOTE");

bool IsTextColumn(const QString& column) {
    return column.startsWith(QLatin1String("MONEY_TEXT_FIELD"));
}

// The find types are "T" for typed, "D" for date and "DT" for picked with a button. Each text
// column gets both a button edit ("DT") and a plain edit ("T"), so EntryControlFor can choose by
// the row's find type. Dates offer only "D" and numbers only "T". FirstSlot is 1 for the record
// number, department, employee, number fields and amounts, and 2 for the others.
QList<TEntryControlRule> MakeSpecs() {
    const QString typed = QStringLiteral("T");
    const QString date = QStringLiteral("D");
    const QString picked = QStringLiteral("DT");
    QList<TEntryControlRule> rules = {
        {"KXDBEdit_MONEY_ID", "MONEY_ID", typed, false, TEntryInput::Text, 0, 1},
        {"KXDBComboEdit_MONEY_DATE", "MONEY_DATE", date, true, TEntryInput::Date, 0, 2},
        {"KXDBComboEditMONEY_DATE_FIELD1", "MONEY_DATE_FIELD1", date, true, TEntryInput::Date, 0,
         2},
        {"KXDBComboEditMONEY_DATE_FIELD2", "MONEY_DATE_FIELD2", date, true, TEntryInput::Date, 0,
         2},
        {"KXDBComboEdit_MONEY_ACCOUNT_NAME", kAccountName, picked, true, TEntryInput::Text, 0, 2},
    };
    // Seven free text columns, each with its pair of controls.
    for (int n = 1; n <= 7; ++n) {
        const QString column = QStringLiteral("MONEY_TEXT_FIELD%1").arg(n);
        rules.append({"KXDBComboEdit_" + column, column, picked, true, TEntryInput::Text, 0, 2});
        rules.append({"KXDBEdit_" + column, column, typed, false, TEntryInput::Text, 0, 2});
    }
    rules.append({"KXDBComboEdit_MONEY_DEPT_NAME", "MONEY_DEPT_NAME", picked, true,
                  TEntryInput::Text, 0, 1});
    rules.append({"KXDBComboEdit_MONEY_EMPLOYEE_NAME", "MONEY_EMPLOYEE_NAME", picked, true,
                  TEntryInput::Text, 0, 1});
    rules.append({"KXDBEdit_MONEY_TEXT_NOTE", kNote, typed, false, TEntryInput::Text, 0, 2});
    for (int n = 1; n <= 3; ++n) {
        const QString column = QStringLiteral("MONEY_NUMBER_FIELD%1").arg(n);
        rules.append(
            {"KXDBEdit_" + column, column, typed, false, TEntryInput::Number, kAmountLength, 1});
    }
    for (const char* column : {"MONEY_INTO_NUMBER", "MONEY_OUT_NUMBER"})
        rules.append({"KXDBEdit_" + QString::fromLatin1(column), QString::fromLatin1(column), typed,
                      false, TEntryInput::Number, kAmountLength, 1});
    return rules;
}

class TEntryLayoutBuilder {
public:
    // Controls are listed in rule order with default places: unbound and out of sight. Slots 1 to
    // 20 start captioned as free at their grid positions. Slot 1 always carries the record-number
    // caption. The note label starts at slot 1's label column on the note row.
    TEntryLayoutBuilder() {
        for (const TEntryControlRule& rule : EntryControlRules())
            layout_.Controls.append({rule.Name});
        for (int slot = 1; slot <= kEntrySlotCount; ++slot) {
            TEntryLabel& label = Label(slot);
            label.Caption = kFreeSlotCaption;
            label.Right = slotgrid::SlotLabelRight(slot);
            label.Top = slotgrid::SlotTop(slot) + slotgrid::kLabelDrop;
        }
        Label(1).Caption = QStringLiteral("记录编号");
        Label(kNoteSlot) = {kFreeSlotCaption, true, false, slotgrid::SlotLabelRight(1),
                            kNoteTop + slotgrid::kLabelDrop};
    }

    // The note edit always starts at slot 1's left edge with the full note width and takes
    // kNoteSlot as its tab order. Its Slot stays 0, which the layout treats as in sight for the
    // note row.
    void PlaceNoteRow(const TMoneyFieldSlot& row) {
        Label(kNoteSlot).Caption = row.DisplayName;
        TEntryControlPlace& note = Place(QStringLiteral("KXDBEdit_MONEY_TEXT_NOTE"));
        note.Bound = true;
        note.TabOrder = kNoteSlot;
        note.Left = slotgrid::EntrySlotRect(1).left();
        note.Top = kNoteTop;
        note.Width = kNoteWidth;
    }

    // A row whose column and find type have no rule is skipped. Otherwise the control is bound
    // even when its slot is below the rule's FirstSlot or is 0 (not a whole slot number); it then
    // stays out of sight and the slot keeps its free caption. Example: a date row with FIELD_ORDER
    // "1" gives slot 1, below FirstSlot 2, so the date edit is bound but not placed.
    void PlaceFieldControl(const TMoneyFieldSlot& row) {
        const TEntryControlRule* rule = EntryControlFor(row.FieldName, row.FindType);
        if (!rule)
            return;
        TEntryControlPlace& control = Place(rule->Name);
        control.Bound = true;
        const int slot = EntrySlotNumber(row.Order);
        const bool placed = slot >= rule->FirstSlot;
        if (placed) {
            control.Slot = slot;
            const QRect cell = slotgrid::EntrySlotRect(slot);
            control.Left = cell.left();
            control.Top = cell.top();
            control.TabOrder = slot;
            Label(slot).Caption = row.DisplayName;
        }
        if (row.FieldName == kAccountName && placed)
            Label(slot).Blue = true;
        // The other control of a text column's pair leaves sight even when this one was not
        // placed, so at most one of the pair shows.
        if (IsTextColumn(row.FieldName))
            PutOutOfSight(TwinOf(*rule));
        // Only account and text controls are remembered per slot, because only these widen over
        // free slots later.
        if ((row.FieldName == kAccountName || IsTextColumn(row.FieldName)) && placed)
            slotControls_[static_cast<std::size_t>(slot)] = rule->Name;
    }

    // Index 0 of the free map is unused. Free labels of slots 1 and 2 stay visible; from slot 3 on
    // they are hidden. The note row moves only when a note row gave its label a caption.
    TEntryLayout HideUndefinedSlots() {
        slotgrid::TFreeSlots free{};
        for (int slot = 1; slot <= kNoteSlot; ++slot)
            free[static_cast<std::size_t>(slot)] = IsFree(slot);
        for (int slot = 3; slot <= kNoteSlot; ++slot)
            if (IsFree(slot))
                Label(slot).Visible = false;
        for (int slot = 2; slot <= kEntrySlotCount; ++slot)
            if (!slotControls_[static_cast<std::size_t>(slot)].isEmpty())
                Place(slotControls_[static_cast<std::size_t>(slot)]).Width =
                    slotgrid::WidenedWidth(free, slot);
        if (!IsFree(kNoteSlot)) {
            const int top = slotgrid::NoteRowTop(free);
            Place(QStringLiteral("KXDBEdit_MONEY_TEXT_NOTE")).Top = top;
            Label(kNoteSlot).Top = top + slotgrid::kLabelDrop;
        }
        return layout_;
    }

private:
    // Slots are numbered from 1, so index 0 holds slot 1 and the last entry holds the note slot.
    TEntryLabel& Label(int slot) { return layout_.Labels[static_cast<std::size_t>(slot - 1)]; }

    // Precondition: name is one of the rule names. The builder only asks for those names, and any
    // other name would dereference the end iterator.
    TEntryControlPlace& Place(const QString& name) {
        return *std::find_if(layout_.Controls.begin(), layout_.Controls.end(),
                             [&](const TEntryControlPlace& place) { return place.Name == name; });
    }

    // The other control of a text column: the plain edit of a button edit
    // and the other way round.
    static QString TwinOf(const TEntryControlRule& rule) {
        return rule.ButtonEdit ? "KXDBEdit_" + rule.FieldName : "KXDBComboEdit_" + rule.FieldName;
    }

    void PutOutOfSight(const QString& name) {
        TEntryControlPlace& control = Place(name);
        control.Slot = 0;
        control.Top = kOutOfSightTop;
    }

    // A slot counts as free as long as its caption is still the free caption.
    bool IsFree(int slot) { return Label(slot).Caption == kFreeSlotCaption; }

    TEntryLayout layout_;
    // One extra entry so that slot numbers index the array directly; index 0 stays empty.
    std::array<QString, kEntrySlotCount + 1> slotControls_;
};

} // namespace

// Built on first use and then shared. The pointers that EntryControlFor returns point into this
// list.
const QList<TEntryControlRule>& EntryControlRules() {
    static const QList<TEntryControlRule> rules = MakeSpecs();
    return rules;
}

// Each column and find type pair occurs once in the rules, so the first match is the only one.
const TEntryControlRule* EntryControlFor(const QString& column, const QString& findType) {
    const QList<TEntryControlRule>& rules = EntryControlRules();
    const auto found = std::find_if(rules.begin(), rules.end(), [&](const TEntryControlRule& rule) {
        return rule.FieldName == column && rule.FindType == findType;
    });
    return found == rules.end() ? nullptr : &*found;
}

// The stored order is text. It is parsed as a number and then reduced to a whole slot.
int EntrySlotNumber(const QString& storedOrder) {
    return slotgrid::WholeSlot(NumberTextToFloat(storedOrder));
}

QRect EntrySlotRect(int slot) {
    return slotgrid::EntrySlotRect(slot);
}

const TEntryControlPlace& TEntryLayout::Control(const QString& name) const {
    return *std::find_if(Controls.begin(), Controls.end(),
                         [&](const TEntryControlPlace& place) { return place.Name == name; });
}

// Rows are handled in the order given, so a later row placed in the same slot overwrites an
// earlier row's caption there. The note row goes through PlaceNoteRow and also through
// PlaceFieldControl.
TEntryLayout LayoutEntryFields(const TMoneyFieldSlots& rows) {
    TEntryLayoutBuilder builder;
    for (const TMoneyFieldSlot& row : rows) {
        if (row.FieldName == kNote)
            builder.PlaceNoteRow(row);
        builder.PlaceFieldControl(row);
    }
    return builder.HideUndefinedSlots();
}

QRect SlotButtonRect(int slot) {
    return slotgrid::SlotButtonRect(slot);
}

QRect PreviewSlotRect(int slot) {
    return slotgrid::PreviewSlotRect(slot);
}

const TEntryControlRule* PreviewControlFor(const QString& column, const QString& findType) {
    // These two return null before the rule lookup, so the preview grid never places them.
    if (column == QLatin1String("MONEY_ID") || column == kNote)
        return nullptr;
    return EntryControlFor(column, findType);
}

} // namespace kx
