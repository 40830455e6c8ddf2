/*
 * Turns a footer's aggregate into text. The footer's own display format wins over the field's, and
 * without either each kind of field gets a default notation. FooterNumberText chooses that default
 * by the field's data type, FooterAmountText does the same for Money sums, and FooterCountText
 * formats counts. FittedNumberText works on a finished text and replaces a number too wide for its
 * cell with a row of marks.
 */
#include "grid/data/footertext.h"

#include "platform/db/datasets/field.h"
#include "platform/sys/numberformat.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <limits>

namespace kx {

namespace {

// An empty footer format falls back to the field's DisplayFormat, which may be empty too; the
// caller then picks a default by field kind.
QString FirstFormat(const QString& footerFormat, const db::TField& field) {
    return footerFormat.isEmpty() ? field.DisplayFormat() : footerFormat;
}

QString WholeNumberText(double value) {
    const double rounded = std::nearbyint(value); // halves to even
    // Beyond 64 bits the digits past the 15th say nothing anyway.
    if (std::abs(rounded) >= 9.2e18)
        return sys::FloatToStr(rounded);
    // Below the threshold the cast to qint64 stays in range (its maximum is about 9.22e18). For
    // example, 2.5 rounds to 2 and prints as "2", with no exponent or decimals.
    return QString::number(static_cast<qint64>(rounded));
}

// Amounts of currency fields in the program's notation with two decimals.
QString CurrencyText(double value) {
    // The section after ';' spells out the negative form, with the minus after the currency sign,
    // as FooterAmountText also builds it.
    return sys::FormatFloat(QStringLiteral("\"￥\"#,##0.00;\"￥\"-#,##0.00"), value);
}

} // namespace

QString FooterNumberText(const db::TField* field, double value, const QString& footerFormat) {
    // A null field gives "0", the same text the default case gives for a field that holds no
    // numbers.
    if (!field)
        return QStringLiteral("0");
    const QString format = FirstFormat(footerFormat, *field);
    switch (field->DataType()) {
    case db::ftSmallint:
    case db::ftInteger:
    case db::ftWord:
    case db::ftAutoInc:
    case db::ftLargeint:
        return format.isEmpty() ? WholeNumberText(value) : sys::FormatFloat(format, value);
    case db::ftFloat:
    case db::ftCurrency:
        if (!format.isEmpty())
            return sys::FormatFloat(format, value);
        // Float and currency share the format branch; only currency falls back to the fixed
        // two-decimal notation, while float uses FloatToStr.
        return field->DataType() == db::ftCurrency ? CurrencyText(value) : sys::FloatToStr(value);
    case db::ftBCD:
    case db::ftFMTBcd:
        return format.isEmpty() ? sys::FloatToStr(value) : sys::FormatFloat(format, value);
    default:
        return QStringLiteral("0");
    }
}

QString FooterAmountText(const db::TField* field, sys::Money amount, const QString& footerFormat) {
    const QString format = FirstFormat(footerFormat, *field);
    if (!format.isEmpty())
        return sys::FormatMoney(format, amount);
    if (field->DataType() != db::ftCurrency)
        return amount.Text();
    // The sign is stripped so the minus follows the currency sign and FixedText gets the
    // magnitude: -1234.5 becomes the sign, "-", then the text of 1234.5.
    return (amount.IsNegative() ? QStringLiteral("￥-") : QStringLiteral("￥")) +
           (amount.IsNegative() ? -amount : amount).FixedText(true);
}

QString FooterCountText(double count, const QString& footerFormat) {
    return footerFormat.isEmpty() ? sys::FloatToStr(count) : sys::FormatFloat(footerFormat, count);
}

QString FittedNumberText(const QString& text, int room,
                         const std::function<int(const QString&)>& widthOf) {
    static const QRegularExpression number(
        QStringLiteral(R"(^\s*[-+]?￥?[-+]?[\d,]*\.?\d+(E[-+]?\d+)?\s*$)"),
        QRegularExpression::CaseInsensitiveOption);
    // Only plain numbers are replaced. The pattern allows surrounding spaces, a sign before or
    // after an optional currency sign, digits with commas, an optional decimal point and an
    // exponent whose E may be either case.
    if (widthOf(text) <= room || !number.match(text).hasMatch())
        return text;
    // A mark width of at least 1 rules out division by zero, and at least one mark is returned.
    // With room 25 and a mark 7 pixels wide, the result is "###".
    const int mark = std::max(widthOf(QStringLiteral("#")), 1);
    return QString(std::max(room / mark, 1), u'#');
}

} // namespace kx
