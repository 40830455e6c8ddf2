/*
 * Checks the money text functions. FormatRoundNumber turns a double into text under a decimal
 * count and a rounding mode, and RoundAmount applies the same rules to an exact sys::Money.
 * AmountToChinese writes an amount in capital numerals, and BelowCentRefusal builds the refusal
 * for a value that has more than two decimals. The second test ties RoundAmount to
 * FormatRoundNumber: it reads the formatted text back through sys::ReadTotal, so the two must
 * agree for every cents value, decimal count and mode listed.
 */
#include "core/moneytext.h"

#include "platform/sys/amountreader.h"
#include "platform/ui/messagedialog.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace kx {
namespace {

// In each mode the first digit in its name is dropped and the second rounds up. Under 五舍六入 a third
// decimal of 5 leaves 1.235 at 1.23, while a 6 lifts 1.236 to 1.24. The empty mode rounds half up
// even for 2.675 and 1.005, which a double holds just below the half. Both -1 and 12 decimals give
// a whole number.
TEST(MoneyText, RoundingRules) {
    const struct {
        int decimals;
        const char* mode;
        double value;
        const char* text;
    } cases[] = {
        {2, "五舍六入", 1.235, "1.23"},
        {2, "五舍六入", 1.237, "1.24"},
        {2, "五舍六入", 1.236, "1.24"},
        {2, "三舍四入", 1.233, "1.23"},
        {2, "三舍四入", 1.235, "1.24"},
        {2, "三舍四入", 1.234, "1.24"},
        {2, "二舍三入", 1.232, "1.23"},
        {2, "二舍三入", 1.234, "1.24"},
        {2, "", 1.234, "1.23"},
        {2, "一舍二入", 1.231, "1.23"},
        {2, "一舍二入", 1.233, "1.24"},
        {0, "", 2.6, "3"},
        {12, "", 2.6, "3"},
        {-1, "三舍四入", 2.4, "3"},
        {6, "二舍三入", 0.0000004, "0.000001"},
        {2, "三舍四入", -1.235, "-1.23"},
        {2, "", 2.675, "2.68"},
        {2, "", 1.005, "1.01"},
        {2, "other", 0, "0.00"},
        {9, "", 1.0 / 3, "0.333333333"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FormatRoundNumber(c.decimals, QString::fromUtf8(c.mode), c.value),
                  QString::fromUtf8(c.text))
            << c.decimals << " " << c.mode << " " << c.value;
    }
}

// An amount rounds in cents as FormatRoundNumber rounds its value, and
// stays exact where a double would keep only 15 figures.
TEST(MoneyText, AmountsRoundInCentsByTheSameRules) {
    const char* const modes[] = {"", "五舍六入", "三舍四入", "二舍三入", "一舍二入"};
    // The largest value, 999999999999949 cents, has fifteen figures, where the double path still
    // keeps every digit.
    for (const qint64 cents : {0LL, 4LL, 5LL, 6LL, 45LL, 46LL, 44LL, 149LL, 150LL, 151LL, 1235LL,
                               -5LL, -45LL, -46LL, -150LL, -151LL, 999999999999949LL})
        for (const int decimals : {-1, 0, 1, 2, 3})
            for (const char* mode : modes) {
                const sys::Money amount = sys::Money::FromCents(cents);
                const QString name = QString::fromUtf8(mode);
                // The expected text takes the double path: the stored value is formatted by
                // FormatRoundNumber and read back by ReadTotal, whose value() must be present.
                EXPECT_EQ(RoundAmount(amount, decimals, name).Text(),
                          sys::ReadTotal(FormatRoundNumber(decimals, name, amount.ToStored()))
                              .value()
                              .Text())
                    << cents << " " << decimals << " " << mode;
            }
    const struct {
        qint64 cents;
        int decimals;
        const char* mode;
        qint64 rounded;
    } beyond[] = {
        {1500000000134723, 0, "", 1500000000134700},
        {1500000000134750, 0, "", 1500000000134800},
        {1500000000134725, 1, "", 1500000000134730},
        {1500000000134725, 1, "五舍六入", 1500000000134720},
        {-1500000000134723, 1, "三舍四入", -1500000000134720},
        {1500000000134723, 2, "", 1500000000134723},
    };
    // Sixteen-figure cents, checked against RoundAmount alone. At 0 decimals, 1500000000134723
    // drops its 23 cents to …700, and …750 rounds up to …800. At 1 decimal, …725 goes up to …730
    // by default but down to …720 under 五舍六入.
    for (const auto& c : beyond)
        EXPECT_EQ(RoundAmount(sys::Money::FromCents(c.cents), c.decimals, QString::fromUtf8(c.mode))
                      .Cents(),
                  c.rounded)
            << c.cents << " " << c.decimals << " " << c.mode;
}

TEST(MoneyText, AmountsInCapitals) {
    const struct {
        qint64 cents;
        const char* capitals;
    } cases[] = {
        {123456, "壹仟贰佰叁拾肆元伍角陆分"},
        {10000, "壹佰元整"},
        {50, "伍角整"},
        {5, "零伍分"},
        {1, "零壹分"},
        {-1, "负零壹分"},
        {-500, "负伍元整"},
        {-50, "负伍角整"},
        {0, ""},
        {1012000, "壹万壹佰贰拾元整"},
        {10000000100, "壹亿零壹元整"},
        {10001000000, "壹亿零壹万元整"},
        {12000000000000, "壹仟贰佰亿元整"},
        {100010, "壹仟元壹角整"},
        {100100, "壹仟零壹元整"},
        {101000, "壹仟零壹拾元整"},
        {110000, "壹仟壹佰元整"},
        {1000, "壹拾元整"},
        {1508, "壹拾伍元零捌分"},
        {30500, "叁佰零伍元整"},
        {5000000, "伍万元整"},
        {5123400, "伍万壹仟贰佰叁拾肆元整"},
        {5023400, "伍万零贰佰叁拾肆元整"},
        {99999999999999, "玖仟玖佰玖拾玖亿玖仟玖佰玖拾玖万玖仟玖佰玖拾玖元玖角玖分"},
        {-9999999999999, "负玖佰玖拾玖亿玖仟玖佰玖拾玖万玖仟玖佰玖拾玖元玖角玖分"},
    };
    // Zero gives an empty text, a zero 角 before 分 is written 零 (1508 is 壹拾伍元零捌分), no 分 ends in 整,
    // and a negative starts with 负.
    for (const auto& c : cases)
        EXPECT_EQ(AmountToChinese(sys::Money::FromCents(c.cents)), QString::fromUtf8(c.capitals))
            << c.cents;
}

TEST(MoneyText, MoreThanTwelveIntegerDigitsAreRefused) {
    QStringList shown;
    const ui::MessageSink old = ui::SetMessageSink([&](const ui::MessageRequest& request) {
        shown.append(request.text);
        return false;
    });
    // 123456789012345 cents has thirteen integer digits, so the message is shown and only the 角
    // and 分 are written.
    EXPECT_EQ(AmountToChinese(sys::Money::FromCents(123456789012345)), "肆角伍分");
    EXPECT_EQ(AmountToChinese(sys::Money::FromCents(100000000000000)), "整");
    // The old sink goes back before shown, which the recording lambda holds by reference, goes out
    // of scope.
    ui::SetMessageSink(old);
    EXPECT_EQ(shown, QStringList({"所处理数据超出范围!", "所处理数据超出范围!"}));
}

// A value below the cent is refused by name; a sum's binary residue is
// no third decimal.
TEST(MoneyText, AmountsBelowTheCentAreRefused) {
    const struct {
        double value;
        bool refused;
    } cases[] = {
        {1.005, true},
        {-1.005, true},
        {0.001, true},
        {0.00001, true},
        {99999999999.999, true},
        {1.01, false},
        {1.1, false},
        {-2.5, false},
        {0, false},
        {12345678.91, false},
        {0.1 + 0.2, false},
        {1e15, false},
        {36903055.24 + 0.01, false},
    };
    // The refusal text embeds the name passed, and even 1e15 is accepted as a whole value.
    for (const auto& c : cases)
        EXPECT_EQ(BelowCentRefusal("借入金额", c.value),
                  c.refused ? QStringLiteral("借入金额是错误的数据：最多2位小数") : QString())
            << c.value;
}

} // namespace
} // namespace kx
