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
