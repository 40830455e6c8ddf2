#pragma once
// The typed key filter of the input boxes: boxes for integers, decimal
// numbers and dates take only what can belong to such a value, in ASCII or in
// the full-width forms an input method types, and cap their length. Whatever
// they refuse is refused by name, never dropped without a word. An amount is
// read by the one amount reader wherever it is typed: a comma only groups
// thousands, and a text that is no amount or does not fit the box is
// refused whole, never cut.

#include "platform/sys/amountreader.h"

#include <QChar>
#include <QString>

namespace kx {

enum TEditTypes { etString, etInteger, etFloat, etDate, etTime, etPhone };

// True for the types typed without an input method and filtered.
bool IsNumericEditType(TEditTypes type);

// The text with the full-width twins of what a box of that type takes (the
// digits, and the comma, point, minus and slash) in ASCII; other characters
// are left as they are. Text types are never changed.
QString NarrowFigures(TEditTypes type, const QString& text);

// The key as the box takes it, or a null character when refused, with why
// in refusal (what follows "是错误的数据：" in the box's message). text is
// the box's before the key; selLength characters from selStart are selected,
// and without a selection selStart is the cursor; the key replaces the
// selection. Control characters are commands of the box, not characters of
// its value, and pass. maxLength may be raised from 0 to 11 by a signed
// integer.
QChar FilterEditKey(TEditTypes type, QChar key, const QString& text, int selStart, int selLength,
                    int& maxLength, QString& refusal);

// Why a text put into a box of that type by a paste or an input method
// cannot stand there, as FilterEditKey says it of a key; empty when it can.
// The text is judged as NarrowFigures leaves it.
QString PastedTextRefusal(TEditTypes type, const QString& text);

// The message of a refused key or paste: the box's caption, "是错误的数据："
// and the reason.
QString KeyRefusalMessage(const QString& caption, const QString& refusal);

// The length cap a box takes on entry (0: none).
int EntryMaxLength(TEditTypes type, int maxLength);

// A decimal box is never cut as it is typed or pasted into: its cap is
// checked on the whole text when the text is stored.
bool CutsAtMaxLength(TEditTypes type);

// The message of an amount the reader refused, naming the box by caption;
// empty when it was taken.
QString AmountRefusal(const QString& caption, const sys::AmountReading& reading);

// Why a number or date box's text cannot be stored, naming the box by
// caption: empty for a text box, an empty text, a number that fits maxLength
// figures (a decimal box's amount as the amount reader takes it), or a date
// box's text of the characters a date is written with, which the date field
// then reads.
QString NumberTextRefusal(TEditTypes type, const QString& caption, const QString& text,
                          int maxLength);

} // namespace kx
