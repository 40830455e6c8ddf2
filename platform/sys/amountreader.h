#pragma once
// The one reader of an amount as a cashier types it, and of a number kept
// as text. Its rules: digits of either width (the full-width ，．－ too),
// blanks only around the text, a sign only in front, one point, a comma
// only between groups of three digits left of the point (1,234.5; never
// 12,5 nor 1,2,3, which would keep ten or a hundred times the amount), and
// for an amount at most two decimals and the box's cap. A refusal comes
// with its reason in the words that follow "是错误的数据：".

#include "platform/sys/money.h"

#include <QString>

#include <optional>

namespace kx::sys {

struct AmountReading {
    // None for an empty text and for a refused one.
    std::optional<Money> Value;
    bool Refused = false;
    // Why, when refused; empty when the text is simply no number ("-", ".").
    QString Refusal;
};

// maxFigures caps the digits and the point together (0: no cap); a sign
// and the grouping commas are no figures.
AmountReading ReadAmount(const QString& text, int maxFigures = 0);

// A total's text (a footer, a printed sum) by the same rules, without the
// typed amount's cap on integer figures: every figure a sum of many records
// reaches, as far as Money's cents go. None for an empty text, one the
// rules refuse and one beyond that range.
std::optional<Money> ReadTotal(const QString& text);

// Why a text being typed can become no amount whatever is typed next
// (a second point, a sign behind a digit, a letter or a blank); empty when
// it still can. The commas are judged when the text is read whole.
QString AmountDraftRefusal(const QString& text);

// A number kept as text (a stored width, a counter, a grid's footer) by the
// same rules with any number of decimals and the exponent the program
// writes for the very large and small ("1E20"): everything up to a "￥" is
// dropped; an empty text or one the rules refuse gives 0.
double AmountTextToFloat(const QString& text);

} // namespace kx::sys
