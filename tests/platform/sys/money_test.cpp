#include "platform/sys/money.h"

#include "platform/sys/exception.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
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
