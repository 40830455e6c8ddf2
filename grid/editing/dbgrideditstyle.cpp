/*
 * Picks a grid cell editor's style in two steps. ReadEditStyleFacts gathers plain flags from a
 * column, its grid and its field. ChooseEditStyle maps those flags to a style without touching any
 * widget, and ColumnEditStyle joins the two. The list helpers give the drop-down's row count, a
 * case-insensitive prefix search and the completion built on that search.
 */
#include "grid/editing/dbgrideditstyle.h"

#include "grid/dbgrid/base/griddatalinkx.h"
#include "grid/dbgrid/columns/columnx.h"
#include "grid/dbgrid/dbgridface.h"

namespace kx {

TDBGridEditStyle ChooseEditStyle(const TEditStyleFacts& facts) {
    // An explicit button style wins outright; any other value falls through to the field-based
    // rules.
    switch (facts.ButtonStyle) {
    case cbsEllipsis:
        return gesEllipsis;
    case cbsUpDown:
        return gesUpDown;
    case cbsDropDown:
        return gesDropDown;
    case cbsNone:
        return gesPlain;
    default:
        break;
    }
    if (!facts.HasField)
        return gesPlain;
    // A lookup field that cannot be edited becomes plain; it never falls through to the pick-list
    // or date rules.
    if (facts.LookupField) {
        const bool editable = facts.LookupKeysModifiable && !facts.ColumnReadOnly &&
                              !facts.GridReadOnly && facts.LinkActive && !facts.LinkReadOnly;
        return editable ? gesLookup : gesPlain;
    }
    // Order matters: a date column with a pick list gets the pick list.
    if (facts.HasPickList && !facts.ColumnReadOnly)
        return gesPickList;
    if (facts.DateField && !facts.ColumnReadOnly)
        return gesDate;
    return gesPlain;
}

TEditStyleFacts ReadEditStyleFacts(const TColumnX* column) {
    TEditStyleFacts facts;
    facts.ButtonStyle = column->ButtonStyle();
    facts.ColumnReadOnly = column->ReadOnly();
    facts.HasPickList = !column->PickList().isEmpty();
    // Without a grid every grid and link flag stays false, so a lookup column there ends as plain.
    if (const TCustomDBGridX* grid = column->Grid()) {
        facts.GridReadOnly = grid->ReadOnly();
        facts.LinkActive = grid->DataLink()->Active();
        facts.LinkReadOnly = grid->DataLink()->ReadOnly();
    }
    const db::TField* field = column->Field();
    facts.HasField = field != nullptr;
    if (!field)
        return facts;
    facts.LookupField = field->Lookup();
    if (facts.LookupField && field->DataSet()) {
        const QList<db::TField*> keys = field->DataSet()->GetFieldList(field->KeyFields());
        // An empty key list counts as not modifiable; otherwise every key field must allow
        // modification.
        facts.LookupKeysModifiable = !keys.isEmpty();
        for (const db::TField* key : keys)
            facts.LookupKeysModifiable = facts.LookupKeysModifiable && key->CanModify();
    }
    const db::TFieldType type = field->DataType();
    facts.DateField = type == db::ftDate || type == db::ftDateTime || type == db::ftTimeStamp;
    return facts;
}

TDBGridEditStyle ColumnEditStyle(const TColumnX* column) {
    return ChooseEditStyle(ReadEditStyleFacts(column));
}

int DropDownListRows(int count, int dropDownRows) {
    // The smaller of the two: 3 entries with 8 drop-down rows show 3.
    return count < dropDownRows ? count : dropDownRows;
}

int FindListPrefix(const QStringList& list, const QString& text) {
    // The first match in list order wins; an empty text matches entry 0 of any non-empty list.
    for (int i = 0; i < list.size(); ++i) {
        if (list[i].startsWith(text, Qt::CaseInsensitive))
            return i;
    }
    return -1;
}

TCompletion CompleteFromList(const QStringList& list, const QString& typed) {
    TCompletion completion;
    completion.Index = FindListPrefix(list, typed);
    completion.Found = completion.Index >= 0;
    if (!completion.Found)
        return completion;
    completion.Text = list[completion.Index];
    // For example, list {"Apple", "Apricot"} and typed "ap" give Index 0, Text "Apple" in the
    // entry's own case, SelStart 2 and SelLength 3, selecting "ple".
    completion.SelStart = int(typed.size());
    completion.SelLength = int(completion.Text.size() - typed.size());
    return completion;
}

} // namespace kx
