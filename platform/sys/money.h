#pragma once
// An amount of money, kept exactly as a whole number of cents. Amounts are
// added, compared and summed as cents, so a hundred rows of 0.01 make
// exactly 1.00, and are turned into a stored REAL or a text only at the
// edge: the column, the page, the SQL text.

#include <QString>
#include <QtGlobal>

#include <compare>

namespace kx::sys {

// Raises EConvertError: a sum left the cents' range.
[[noreturn]] void RaiseMoneyOutOfRange();

class Money {
public:
    // 15 digits of cents: every amount up to 9,999,999,999,999.99 is exact
    // as a REAL as well. Sums go on past it, exact in cents up to 17 integer
    // figures (thousands of the largest amounts); one beyond that is refused
    // rather than wrapped or rounded, as the engine's integer SUM refuses.
    static constexpr qint64 kLargestCents = 999'999'999'999'999;

    constexpr Money() = default;
    static constexpr Money FromCents(qint64 cents) { return Money(cents); }
    // A stored REAL to the cent by the program's one rule: halves away from
    // zero, judged on the value's 15 significant digits (2.675 gives 2.68,
    // a sum's residue 0.30000000000000004 gives 0.30). NaN, an infinity and
    // a value beyond the cents' range raise EConvertError.
    static Money FromStored(double value);

    constexpr qint64 Cents() const { return cents_; }
    constexpr bool IsZero() const { return cents_ == 0; }
    constexpr bool IsNegative() const { return cents_ < 0; }
    // Whether the amount is exact as a REAL (see kLargestCents).
    constexpr bool FitsStored() const {
        return cents_ >= -kLargestCents && cents_ <= kLargestCents;
    }
    // The REAL nearest the amount: what a column stores and SQL binds.
    double ToStored() const { return static_cast<double>(cents_) / 100; }

    // The shortest decimal form: "1234.5", "-0.01", "0".
    QString Text() const;
    // Two decimals always, thousands grouped when asked: "1,234.50".
    QString FixedText(bool grouped = false) const;

    constexpr Money operator-() const { return Money() - *this; }
    constexpr Money& operator+=(Money other) {
        qint64 result = 0;
        if (__builtin_add_overflow(cents_, other.cents_, &result))
            RaiseMoneyOutOfRange();
        cents_ = result;
        return *this;
    }
    constexpr Money& operator-=(Money other) {
        qint64 result = 0;
        if (__builtin_sub_overflow(cents_, other.cents_, &result))
            RaiseMoneyOutOfRange();
        cents_ = result;
        return *this;
    }
    friend constexpr Money operator+(Money a, Money b) { return a += b; }
    friend constexpr Money operator-(Money a, Money b) { return a -= b; }
    friend constexpr auto operator<=>(Money, Money) = default;

private:
    constexpr explicit Money(qint64 cents) : cents_(cents) {}
    qint64 cents_ = 0;
};

// The sum of a range's amounts, `amount` giving each element's.
template <class Range, class Amount> Money Sum(const Range& range, Amount amount) {
    Money total;
    for (const auto& element : range)
        total += amount(element);
    return total;
}

} // namespace kx::sys
