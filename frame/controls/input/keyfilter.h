#pragma once
// The typed key filter of the input boxes: boxes for integers, decimal
// numbers and dates drop the keys that cannot belong to such a value and cap
// their length. An amount is read the same way wherever it is typed: its
// grouping commas count as nothing, and a text that is no amount or does not
// fit the box is refused whole, never cut.

#include <QChar>
#include <QString>

namespace kx {

enum TEditTypes { etString, etInteger, etFloat, etDate, etTime, etPhone };

// True for the types typed without an input method and filtered.
bool IsNumericEditType(TEditTypes type);

// The key as the box takes it, or a null character when refused. text is the
// box's before the key; selLength characters from selStart are selected, and
// without a selection selStart is the cursor. maxLength may be raised from 0
// to 11 by a signed integer.
QChar FilterEditKey(TEditTypes type, QChar key, const QString& text, int selStart, int selLength,
                    int& maxLength);

// The text of a box as its field reads it: a decimal box's commas only group
// thousands and are dropped.
QString FieldTextOf(TEditTypes type, const QString& text);

// The length cap a box takes on entry (0: none).
int EntryMaxLength(TEditTypes type, int maxLength);

// A decimal box is never cut as it is typed or pasted into: its cap is
// checked on the whole text when the text is stored.
bool CutsAtMaxLength(TEditTypes type);

// Why a number box's text cannot be stored, naming the box by caption:
// empty for a text box, an empty text, or a number that fits maxLength
// characters once its grouping commas are dropped.
QString NumberTextRefusal(TEditTypes type, const QString& caption, const QString& text,
                          int maxLength);

} // namespace kx
