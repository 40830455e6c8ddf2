#include "platform/sys/decimal.h"
#include "platform/sys/numberformat.h"
#include "platform/sys/rounding.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using namespace kx::sys;

// Shared by the two table tests. Negative decimals round to tens or hundreds: 1250 at -2 gives
// 1200 half-even and 1300 away from zero.
struct Case {
    double value;
    int decimals;
    double expected;
};

TEST(Rounding, HalfEvenDecidesOnTheDecimalText) {
    // 2.675 lies just below its half as a double but still gives 2.68 half-even, since its text
    // ends in 5 and 7 is odd. 0.125 gives 0.12, since 2 is even.
    const Case cases[] = {
        {2.5, 0, 2},         {3.5, 0, 4},      {-2.5, 0, -2},    {0.5, 0, 0},      {1.5, 0, 2},
        {1234.5, 0, 1234},   {0.125, 2, 0.12}, {0.135, 2, 0.14}, {2.675, 2, 2.68}, {2.665, 2, 2.66},
        {1.25, 1, 1.2},      {9.995, 2, 10},   {2.6, 0, 3},      {1250, -2, 1200}, {1350, -2, 1400},
        {0.1 + 0.2, 2, 0.3}, {2.51, 0, 3},     {0.0049, 2, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RoundHalfEven(c.value, c.decimals), c.expected) << c.value << " " << c.decimals;
}

TEST(Rounding, HalfAwayFromZeroDecidesOnTheDecimalText) {
    const Case cases[] = {
        {2.5, 0, 3},
        {-2.5, 0, -3},
        {0.5, 0, 1},
        {2.675, 2, 2.68},
        {1.005, 2, 1.01},
        {1.235, 2, 1.24},
        {-1.235, 2, -1.24},
        {9.995, 2, 10},
        {2.6, 0, 3},
        {0.0000004, 6, 0},
        {0.0000005, 6, 0.000001},
        {1250, -2, 1300},
        {0.1 + 0.2, 2, 0.3},
        {123.456, 5, 123.456},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RoundHalfAwayFromZero(c.value, c.decimals), c.expected)
            << c.value << " " << c.decimals;
    }
}

// Values at or near a whole number of the kept decimals, as sums of
// amounts are, round as their decimal text does, by both rules; so do the
// halves and the values far from any unit beside them.
TEST(Rounding, EveryValueRoundsAsItsDecimalText) {
    const double offsets[] = {0,     1e-9,   -1e-9, 0.001, -0.001, 0.0049, -0.0049,
                              0.005, 0.0051, 0.24,  0.249, -0.25,  0.26,   0.5};
    const Decimal::Rounding rules[] = {Decimal::Rounding::HalfEven,
                                       Decimal::Rounding::HalfAwayFromZero};
    for (const int decimals : {0, 2, 4, 9})
        for (const double units : {0.0, 1.0, -1.0, 25.0, 1234.0, -98765.0, 3e8, 9.99e11, 1e13})
            for (const double offset : offsets)
                for (const Decimal::Rounding rule : rules) {
                    // Puts the value at or near a whole number of the last kept digit. The ±1e-9
                    // offsets land just off a unit, 0.005 and 0.5 land on halves, and Decimal
                    // rounding gives the reference.
                    const double value = (units + offset) / std::pow(10.0, decimals);
                    const double expected =
                        Decimal::FromDouble(value).Rounded(decimals, rule).ToDouble();
                    const double rounded = rule == Decimal::Rounding::HalfEven
                                               ? RoundHalfEven(value, decimals)
                                               : RoundHalfAwayFromZero(value, decimals);
                    EXPECT_EQ(rounded, expected) << value << " to " << decimals;
                    // EXPECT_EQ counts -0.0 equal to 0.0, so the sign is checked on its own; a
                    // small negative value rounded to zero must keep the sign Decimal gives.
                    EXPECT_EQ(std::signbit(rounded), std::signbit(expected)) << value;
                }
    // The cents of running sums, added one amount at a time.
    double sum = 0;
    for (int i = 1; i <= 20000; ++i) {
        // Each amount is a multiple of 10.25, less up to 6 cents, plus a 1e-10 residue that
        // rounding must drop. The sum is fed back rounded, so one wrong cent would carry forward,
        // and ASSERT stops at the first.
        const double amount = (i % 977) * 10.25 - (i % 7) * 0.01 + (i % 3) * 1e-10;
        const double expected = Decimal::FromDouble(sum + amount)
                                    .Rounded(2, Decimal::Rounding::HalfAwayFromZero)
                                    .ToDouble();
        sum = RoundHalfAwayFromZero(sum + amount, 2);
        ASSERT_EQ(sum, expected) << i;
    }
}

TEST(Rounding, NonFiniteValuesPassThrough) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_TRUE(std::isnan(RoundHalfEven(nan, 2)));
    EXPECT_EQ(RoundHalfAwayFromZero(-inf, 2), -inf);
}

// The named rules of the amount rounding move the value by units one digit
// beyond the kept decimals, then round plainly; built from these pieces they
// must give the amounts the rules promise, boundaries included.
TEST(Rounding, NamedAmountRulesFromThePieces) {
    struct RuleCase {
        int units;
        int decimals;
        double value;
        const char* expected;
    };
    const RuleCase cases[] = {
        {-1, 2, 1.235, "1.23"},         {-1, 2, 1.237, "1.24"},   {-1, 2, 1.236, "1.24"},
        {+1, 2, 1.233, "1.23"},         {+1, 2, 1.235, "1.24"},   {+1, 2, 1.234, "1.24"},
        {+2, 2, 1.232, "1.23"},         {+2, 2, 1.234, "1.24"},   {+2, 2, 1.233, "1.24"},
        {+3, 2, 1.231, "1.23"},         {+3, 2, 1.233, "1.24"},   {+3, 2, 1.232, "1.24"},
        {+2, 6, 0.0000004, "0.000001"}, {+1, 2, -1.235, "-1.23"},
    };
    for (const RuleCase& c : cases) {
        // unit is one digit past the kept decimals, 0.001 for 2. The value is rounded to that
        // digit, moved by units of it, and "%20.*f" then rounds half away. For example, +1 on
        // 1.234 gives 1.235, which prints "1.24"; -1 on 1.235 gives 1.234, which prints "1.23".
        const double unit = std::pow(10.0, -(c.decimals + 1));
        const double moved = RoundHalfAwayFromZero(c.value, c.decimals + 1) + c.units * unit;
        // '*' takes the precision from c.decimals; the width of 20 pads with spaces, which
        // trimmed() removes.
        const QString text = Format(QStringLiteral("%20.*f"), {c.decimals, moved}).trimmed();
        EXPECT_EQ(text, QString::fromLatin1(c.expected)) << c.units << " " << c.value;
    }
    EXPECT_EQ(Format(QStringLiteral("%20.0f"), {2.6}).trimmed(), QStringLiteral("3"));
    EXPECT_EQ(Format(QStringLiteral("%20.2f"), {1.23}).trimmed(), QStringLiteral("1.23"));
}

} // namespace
