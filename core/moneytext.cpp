/*
 * Turns amounts into text in four ways: rounding a double by a named rule into fixed-point text,
 * the same rounding done on sys::Money in whole cents, refusing a typed value that goes below the
 * cent, and writing an amount in Chinese capitals. FormatRoundNumber and RoundAmount share
 * RuleUnits. Each first rounds to one place beyond the kept decimals, moves that digit by the
 * rule's units, and then rounds plainly. The capitals take the amount's fixed text and split it at
 * the point. The integer part is named in groups of four digits joined by 万 and 亿, and the
 * fraction as 角 and 分.
 */
#include "core/moneytext.h"

#include "core/messages.h"
#include "platform/sys/amountreader.h"
#include "platform/sys/numberformat.h"

#include <array>

namespace kx {
namespace {

// Fixed-point text with the given decimals, as the "%20.Nf" patterns give it.
QString FixedText(double value, int decimals) {
    // The "%20.Nf" pattern pads the text to twenty characters, and trimmed removes that padding.
    return sys::Format(QStringLiteral("%20.%1f").arg(decimals), {value}).trimmed();
}

// The units a rule adds one place beyond the kept decimals.
int RuleUnits(const QString& modeName) {
    // The units shift the digit past the kept decimals before plain rounding. 五舍六入 subtracts one,
    // so a 5 falls below half and a 6 reaches it. 三舍四入 adds one, so a 4 reaches half. With 0
    // decimals, 2.5 gives 2 under 五舍六入, and 2.4 gives 3 under 三舍四入.
    if (modeName == QStringLiteral("五舍六入"))
        return -1;
    if (modeName == QStringLiteral("三舍四入"))
        return 1;
    if (modeName == QStringLiteral("二舍三入"))
        return 2;
    if (modeName == QStringLiteral("一舍二入"))
        return 3;
    return 0;
}

// Cents rounded to a whole number of steps, halves away from zero.
qint64 RoundedToStep(qint64 cents, qint64 step) {
    // Division truncates toward zero, so rest keeps the sign of cents. A half is judged on its
    // size: cents -250 with step 100 gives steps -2 and rest -50, and 100 >= 100 moves the result
    // to -300.
    qint64 steps = cents / step;
    const qint64 rest = cents % step;
    if (2 * (rest < 0 ? -rest : rest) >= step)
        steps += cents < 0 ? -1 : 1;
    qint64 rounded = 0;
    // A product past the qint64 range is raised as out of range instead of wrapping.
    if (__builtin_mul_overflow(steps, step, &rounded))
        sys::RaiseMoneyOutOfRange();
    return rounded;
}

QString Digit(QChar digit) {
    static const std::array<QString, 10> names = {"零", "壹", "贰", "叁", "肆",
                                                  "伍", "陆", "柒", "捌", "玖"};
    // The character must be '0' to '9'; its digit value indexes the table.
    return names[static_cast<std::size_t>(digit.digitValue())];
}

// The last three digits of a group: hundreds, tens and units.
QString HundredsTail(QChar h, QChar t, QChar u) {
    // One 零 stands for a gap of zeros inside the tail: 105 gives 壹佰零伍, 050 gives 零伍拾, 005 gives
    // 零伍, and 000 gives an empty text.
    const bool hasH = h != u'0';
    const bool hasT = t != u'0';
    const bool hasU = u != u'0';
    const QString units = hasU ? Digit(u) : QString();
    if (hasH) {
        const QString hundreds = Digit(h) + "佰";
        if (hasT)
            return hundreds + Digit(t) + "拾" + units;
        return hasU ? hundreds + "零" + units : hundreds;
    }
    if (hasT)
        return "零" + Digit(t) + "拾" + units;
    return hasU ? "零" + units : QString();
}

// One group of up to four digits.
QString GroupCapitals(const QString& group) {
    switch (group.size()) {
    case 1:
        return group[0] == u'0' ? QString() : Digit(group[0]);
    case 2:
        if (group[0] != u'0')
            return Digit(group[0]) + "拾" + (group[1] == u'0' ? QString() : Digit(group[1]));
        return group[1] == u'0' ? QStringLiteral("零") : "零" + Digit(group[1]);
    case 3:
        return group == QStringLiteral("000") ? QStringLiteral("零")
                                              : HundredsTail(group[0], group[1], group[2]);
    default: {
        const QString tail = HundredsTail(group[1], group[2], group[3]);
        if (group[0] != u'0')
            return Digit(group[0]) + "仟" + tail;
        // When the thousands digit is zero, a leading 零 is added only if the other three digits
        // are all non-zero, because a zero hundreds already gives the tail its own 零: 0123 gives
        // 零壹佰贰拾叁, and 0023 gives 零贰拾叁.
        const bool allNonZero = group[1] != u'0' && group[2] != u'0' && group[3] != u'0';
        return allNonZero ? "零" + tail : tail;
    }
    }
}

QString IntegerCapitals(const QString& digits) {
    const qsizetype length = digits.size();
    // Twelve digits reach the 千亿 group, and no unit is named above it.
    if (length > 12) {
        ShowPromptMessage(QStringLiteral("所处理数据超出范围!"));
        return {};
    }
    if (length <= 4)
        return GroupCapitals(digits);
    const QString low = GroupCapitals(digits.right(4));
    if (length <= 8)
        return GroupCapitals(digits.left(length - 4)) + "万" + low;
    // Ten thousands are named only when there are any: 100000001 is
    // "壹亿零壹", never "壹亿万零壹".
    const QString middle = digits.mid(length - 8, 4);
    const QString tenThousands =
        middle == QStringLiteral("0000") ? QString() : GroupCapitals(middle) + "万";
    return GroupCapitals(digits.left(length - 8)) + "亿" + tenThousands + low;
}

QString FractionCapitals(QChar tenths, QChar hundredths) {
    const bool hasTenths = tenths != u'0';
    const bool hasHundredths = hundredths != u'0';
    // A missing tenths digit is marked with 零 only when hundredths follow: 0.05 gives 零伍分, 0.50
    // gives 伍角, and 0.00 gives nothing.
    if (!hasTenths)
        return hasHundredths ? "零" + Digit(hundredths) + "分" : QString();
    return Digit(tenths) + "角" + (hasHundredths ? Digit(hundredths) + "分" : QString());
}

} // namespace

QString BelowCentRefusal(const QString& caption, double value) {
    constexpr qsizetype kCentDecimals = 2;
    const QString text = sys::SqlNumber(value);
    // The decimals counted are those in the value's SQL text. Text with no point, or with up to
    // two decimals, passes; 1.005 has three decimals and is refused.
    const qsizetype point = text.indexOf(u'.');
    if (point < 0 || text.size() - point - 1 <= kCentDecimals)
        return {};
    return caption + QStringLiteral("是错误的数据：最多%1位小数").arg(kCentDecimals);
}

QString FormatRoundNumber(int decimals, const QString& modeName, double value) {
    // Zero and any count outside 1 to 9 both keep no decimals.
    const int kept = decimals >= 1 && decimals <= 9 ? decimals : 0;
    const int units = RuleUnits(modeName);
    QString text;
    if (units == 0) {
        text = FixedText(value, kept);
    } else {
        // The first rounding to kept + 1 decimals leaves exactly one digit past the kept ones. The
        // rule's units are then added at that place before the final format.
        const double oneUnit = sys::StrToFloat(QStringLiteral("1e-%1").arg(kept + 1));
        const double adjusted =
            sys::AmountTextToFloat(FixedText(value, kept + 1)) + units * oneUnit;
        text = FixedText(adjusted, kept);
    }
    return text.isEmpty() ? QStringLiteral("0") : text;
}

sys::Money RoundAmount(sys::Money amount, int decimals, const QString& modeName) {
    // A Money value already holds whole cents, so there is nothing below two decimals to round.
    if (decimals >= 2)
        return amount;
    // Cents in one place of the kept decimals, and in the place after it.
    const qint64 place = decimals == 1 ? 10 : 100;
    const qint64 next = place / 10;
    sys::Money shifted = amount;
    // Worked with 五舍六入 and 1 decimal: 2.45 is 245 cents, the shift gives 244, and rounding to 10
    // gives 240, so 2.4. Plain rounding of 245 gives 2.5. With 三舍四入 and 0 decimals, 240 becomes
    // 250 and then 300, so 3.
    if (const int units = RuleUnits(modeName); units != 0)
        shifted = sys::Money::FromCents(RoundedToStep(amount.Cents(), next)) +
                  sys::Money::FromCents(units * next);
    return sys::Money::FromCents(RoundedToStep(shifted.Cents(), place));
}

QString AmountToChinese(sys::Money amount) {
    const QString sign = amount.IsNegative() ? QStringLiteral("负") : QString();
    // The sign is written once as 负, and the digits come from the absolute amount. The fixed text
    // must hold a point followed by two digits.
    const QString fixed = (amount.IsNegative() ? -amount : amount).FixedText();
    const qsizetype point = fixed.indexOf(u'.');
    const QString integer = fixed.left(point);
    const QChar tenths = fixed[point + 1];
    const QChar hundredths = fixed[point + 2];
    const bool hasFraction = tenths != u'0' || hundredths != u'0';
    // Zero gives an empty text.
    if (!hasFraction && integer == QStringLiteral("0"))
        return {};
    const QString integerText = IntegerCapitals(integer);
    // No "元" without a whole amount before it: 0.5 is "伍角整", -0.5 "负伍角整".
    QString text = sign + integerText + (integerText.isEmpty() ? QString() : QStringLiteral("元"));
    text += FractionCapitals(tenths, hundredths);
    // The whole text is checked, so any amount that ends without 分 gets 整: 1234.50 ends 伍角整.
    if (!text.contains(QStringLiteral("分")))
        text += QStringLiteral("整");
    return text;
}

} // namespace kx
