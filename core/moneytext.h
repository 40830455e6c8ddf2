#pragma once
// Amounts as text: rounding a number by the program's named rules, the
// refusal of an amount below the cent, and an amount in Chinese capitals for
// cheques and vouchers. Amounts are read by the amount reader
// (platform/sys/amountreader.h) and summed, posted and compared as
// sys::Money, whose one cent rule (sys::Money::FromStored) the engine
// applies too when it sums or compares them (core/moneysql.h): every amount
// a record holds, up to 12 integer figures, has the same cents in C++ and in
// SQL, and a total is exact to the cent up to 92,233,720,368,547,758.07.

#include "platform/sys/money.h"

#include <QString>

namespace kx {

// The value with 0 to 9 decimals (any other count means 0), rounded plainly
// or by one of the rules "五舍六入", "三舍四入", "二舍三入", "一舍二入"
// (the digit beyond the kept decimals is dropped up to n and rounds up from
// m); any other rule name rounds plainly.
QString FormatRoundNumber(int decimals, const QString& modeName, double value);

// An amount rounded as FormatRoundNumber rounds its value (two decimals or
// more keep it as it is), worked in cents: exact at any size a sum reaches.
sys::Money RoundAmount(sys::Money amount, int decimals, const QString& modeName);

// Why an amount cannot be kept: a value below the cent (1.005) would be
// stored as it is, shown as 1.01 and posted as 1.01, three amounts that
// disagree. Names the amount by caption, in the words of the other refusals
// of a typed value; empty for an amount to the cent. The value is judged by
// its 15 significant digits, so a sum's binary residue (0.1 + 0.2) passes.
QString BelowCentRefusal(const QString& caption, double value);

// 1234.56 as "壹仟贰佰叁拾肆元伍角陆分"; zero as an empty text. More than
// twelve integer digits are refused with a prompt and leave only the
// fraction.
QString AmountToChinese(sys::Money amount);

} // namespace kx
