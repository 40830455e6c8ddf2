/*
 * Turns a column's field and its key and pick lists into the text and check-box state a cell
 * shows, and steps an index through a cell's list. The key lists pair stored values with shown
 * ones by position: KeyToPickText finds the stored text's position in the key list and returns the
 * pick-list entry at that position. CheckStateOf reads key entries 0 and 1 as ';'-separated value
 * sets for checked and unchecked, and CheckBoxKeyText writes the first value of the matching entry
 * back. Every text comparison goes through CompareTextLocale.
 */
#include "grid/dbgrid/base/cellvalues.h"

#include "grid/base/drawingshims.h"
#include "grid/data/numberfields.h"
#include "platform/db/datasets/dataset.h"
#include "platform/db/datasets/field.h"
#include "platform/sys/dateformat.h"
#include "platform/sys/numberformat.h"

namespace kx {

namespace {

// These four kinds are the ones a format is applied to through FormatDateTime.
bool IsDateTimeField(db::TFieldType type) {
    return type == db::ftDate || type == db::ftTime || type == db::ftDateTime ||
           type == db::ftTimeStamp;
}

// A linear search that returns the first match, so a duplicate later in the list is never found.
int IndexOfText(const QStringList& list, const QString& text) {
    for (int i = 0; i < list.size(); ++i)
        if (CompareTextLocale(list.at(i), text) == 0)
            return i;
    return -1;
}

} // namespace

// The order matters: an empty format gives DisplayText even for a null field, and only a nonempty
// format turns null into empty text. A field that is neither a number nor a date or time gives
// empty text, not its display text.
QString FormatFieldText(const db::TField* field, const QString& format) {
    if (format.isEmpty())
        return field->DisplayText();
    if (field->IsNull())
        return {};
    if (IsNumberFieldType(field->DataType()))
        return sys::FormatFloat(format, field->AsFloat());
    if (IsDateTimeField(field->DataType()))
        return sys::FormatDateTime(format, field->AsDateTime());
    return {};
}

// Each candidate is trimmed but value is not, so "Y; yes" matches "yes" but not " yes".
bool MatchesKeyValue(const QString& valueList, const QString& value) {
    const QStringList values = valueList.split(u';');
    return std::any_of(values.begin(), values.end(), [&value](const QString& candidate) {
        return CompareTextLocale(candidate.trimmed(), value) == 0;
    });
}

bool LookupValueFound(const db::TField* field) {
    const db::TDataSet* lookup = field->LookupDataSet();
    return lookup && lookup->Active() && !field->IsNull();
}

// Example: keyList {"A","B"}, pickList {"Alpha"}, editText "B" finds index 1, which is past the
// pick list, so the not-in-list entry is used instead.
QString KeyToPickText(const QString& editText, const QStringList& keyList,
                      const QStringList& pickList, int notInKeyListIndex) {
    const int index = IndexOfText(keyList, editText);
    if (index >= 0 && index < pickList.size())
        return pickList.at(index);
    if (notInKeyListIndex >= 0 && notInKeyListIndex < pickList.size())
        return pickList.at(notInKeyListIndex);
    return {};
}

// A text that matches both key entries counts as checked, because entry 0 is tested first.
TCheckBoxState CheckStateOf(const db::TField* field, const QStringList& keyList) {
    if (!field)
        return cbUnchecked;
    if (field->IsNull())
        return cbGrayed;
    if (field->DataType() == db::ftBoolean)
        return field->Value().toBool() ? cbChecked : cbUnchecked;
    // Asked for every cell painted: a text no key can match is not made.
    if (keyList.isEmpty())
        return cbGrayed;
    const QString text = field->EditText();
    if (MatchesKeyValue(keyList.at(0), text))
        return cbChecked;
    if (keyList.size() > 1 && MatchesKeyValue(keyList.at(1), text))
        return cbUnchecked;
    return cbGrayed;
}

// Every state other than cbChecked, grayed included, writes entry 1. Example: entry "T;True"
// writes "T".
QString CheckBoxKeyText(TCheckBoxState state, const QStringList& keyList) {
    const int entry = state == cbChecked ? 0 : 1;
    if (entry >= keyList.size())
        return {};
    return keyList.at(entry).section(u';', 0, 0).trimmed();
}

// step is compared with exactly 1. Example with count 3: current 2 and step 1 gives 0; current 0
// and step -1 gives 2; current -1 gives 0 for step 1 and 2 for any other step.
int SteppedListIndex(int current, int count, double step) {
    if (count <= 0)
        return -1;
    const bool found = current >= 0 && current < count;
    if (step == 1)
        return !found || current == count - 1 ? 0 : current + 1;
    return !found || current == 0 ? count - 1 : current - 1;
}

} // namespace kx
