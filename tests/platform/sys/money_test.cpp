#include "platform/sys/money.h"

#include "platform/sys/exception.h"
#include "platform/sys/rounding.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iomanip>
#include <limits>
#include <random>
#include <vector>

namespace {

using namespace kx::sys;

// A stored REAL becomes cents by its 15-digit text, halves away from zero;
// the cents go back as the REAL nearest the amount.
TEST(Money, StoredValuesRoundOnceToTheCent) {
    const struct {
        double stored;
        qint64 cents;
    } cases[] = {
        {0, 0},
        {0.01, 1},
        {-0.01, -1},
        {2.675, 268},
        {-2.675, -268},
        {1.005, 101},
        {0.1 + 0.2, 30},
        {36903055.24 + 0.01, 3690305525},
        {99999999999.99, 9999999999999},
        {-1e-13, 0},
    };
    for (const auto& c : cases) {
        const Money money = Money::FromStored(c.stored);
        EXPECT_EQ(money.Cents(), c.cents) << c.stored;
        EXPECT_EQ(Money::FromStored(money.ToStored()), money) << c.stored;
    }
    EXPECT_EQ(Money::FromCents(9999999999999).ToStored(), 99999999999.99);
    EXPECT_EQ(Money::FromCents(-1).ToStored(), -0.01);
}

// Amounts near a whole cent take a short way to their cents: it gives what
// the rounding rule gives, at every size, either side of zero, and at a
// quarter of a cent from the whole, where the short way stops.
TEST(Money, EveryValueGivesTheRulesCents) {
    std::mt19937_64 random(7);
    std::vector<double> values{
        -0.0,   0.29,   1.15,   0.1 + 0.2, 99999999.99, 9999999999.99, 10000000000.005,
        2.0024, 2.0026, 2.0075, -2.0024,   -2.0026};
    for (qint64 scale = 1; scale <= 100'000'000'000'000; scale *= 10) {
        std::uniform_int_distribution<qint64> cents(0, scale - 1);
        for (int i = 0; i < 200; ++i) {
            const double amount = double(cents(random)) / 100;
            for (const double residue : {0.0, 1e-9, -1e-9, 0.0024, 0.0026, 0.005})
                values.insert(values.end(), {amount + residue, -amount - residue});
        }
    }
    int disagreeing = 0;
    for (const double value : values) {
        const qint64 rule = std::llround(RoundHalfAwayFromZero(value, 2) * 100);
        if (Money::FromStored(value).Cents() != rule && ++disagreeing <= 5)
            ADD_FAILURE() << std::setprecision(17) << value << " gives "
                          << Money::FromStored(value).Cents() << ", the rule " << rule;
    }
    EXPECT_EQ(disagreeing, 0);
}

TEST(Money, NoNumberIsNoAmount) {
    for (const double bad :
         {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(), 1e300})
        EXPECT_THROW(Money::FromStored(bad), kx::EConvertError) << bad;
}

// Many small amounts add to a whole cent, where their REALs would not.
TEST(Money, SumsAreExact) {
    const std::vector<double> tenths(10, 0.1);
    const std::vector<double> cents(100, 0.01);
    const auto stored = [](double value) { return Money::FromStored(value); };
    EXPECT_EQ(Sum(tenths, stored), Money::FromCents(100));
    EXPECT_EQ(Sum(cents, stored), Money::FromCents(100));
    const std::vector<Money> mixed{Money::FromCents(9999999999999), Money::FromCents(-1),
                                   Money::FromCents(1)};
    EXPECT_EQ(Sum(mixed, [](Money m) { return m; }), Money::FromCents(9999999999999));
    EXPECT_LT(Money::FromCents(-1), Money());
    EXPECT_EQ(Money::FromCents(150) - Money::FromCents(200), -Money::FromCents(50));
}

// Sums run past the 15 digits of a REAL, exact to the last cent, and a sum
// that would leave the cents' range is refused, never wrapped round to a
// figure of the other sign; the refused sum keeps its value.
TEST(Money, SumsBeyondAREALStayExactUntilTheyAreRefused) {
    const Money largest = Money::FromCents(Money::kLargestCents);
    Money total = Money::FromCents(500000000000000) + largest + Money::FromCents(134567) +
                  Money::FromCents(100) + Money::FromCents(57);
    EXPECT_EQ(total.Cents(), 1500000000134723);
    EXPECT_FALSE(total.FitsStored());
    EXPECT_TRUE(largest.FitsStored());
    EXPECT_TRUE((-largest).FitsStored());
    EXPECT_EQ(total.FixedText(true), "15,000,000,001,347.23");

    const qint64 top = std::numeric_limits<qint64>::max();
    Money nearTop = Money::FromCents(top - 1);
    EXPECT_THROW(nearTop += Money::FromCents(2), kx::EConvertError);
    EXPECT_EQ(nearTop.Cents(), top - 1);
    EXPECT_THROW(nearTop - -Money::FromCents(2), kx::EConvertError);
    Money nearBottom = -Money::FromCents(top);
    EXPECT_THROW(nearBottom -= Money::FromCents(2), kx::EConvertError);
    EXPECT_EQ((nearTop + Money::FromCents(1)).Cents(), top);
    EXPECT_EQ((-Money::FromCents(top)).FixedText(true), "-92,233,720,368,547,758.07");
}

TEST(Money, Texts) {
    const struct {
        qint64 cents;
        const char* text;
        const char* fixed;
        const char* grouped;
    } cases[] = {
        {0, "0", "0.00", "0.00"},
        {1, "0.01", "0.01", "0.01"},
        {-1, "-0.01", "-0.01", "-0.01"},
        {123450, "1234.5", "1234.50", "1,234.50"},
        {100, "1", "1.00", "1.00"},
        {-123456789, "-1234567.89", "-1234567.89", "-1,234,567.89"},
        {9999999999999, "99999999999.99", "99999999999.99", "99,999,999,999.99"},
    };
    for (const auto& c : cases) {
        const Money money = Money::FromCents(c.cents);
        EXPECT_EQ(money.Text(), c.text) << c.cents;
        EXPECT_EQ(money.FixedText(), c.fixed) << c.cents;
        EXPECT_EQ(money.FixedText(true), c.grouped) << c.cents;
    }
}

} // namespace
