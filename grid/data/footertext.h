#pragma once
// The texts of sum, average and count footers: the aggregate of a field
// formatted by the footer's display format, else the field's own, else as
// the field's kind shows numbers.

#include "platform/sys/money.h"

#include <QString>

#include <functional>

namespace kx {

namespace db {
class TField;
}

// "0" without a field or for a field that holds no numbers. Whole-number
// fields round halves to even and show any 64-bit value.
QString FooterNumberText(const db::TField* field, double value, const QString& footerFormat);
// A sum of amounts as FooterNumberText shows a number, its digits taken
// from the cents: without a format "1234.5" ("￥1,234.50" for a currency
// field), at any size.
QString FooterAmountText(const db::TField* field, sys::Money amount, const QString& footerFormat);
QString FooterCountText(double count, const QString& footerFormat);

// A number text wider than room pixels (widthOf measures a text) becomes the
// overflow mark "#" repeated as often as it fits (at least once): a total
// cut at the cell's edge would read as another figure. Any other text, and a
// number that fits, stays as it is.
QString FittedNumberText(const QString& text, int room,
                         const std::function<int(const QString&)>& widthOf);

} // namespace kx
