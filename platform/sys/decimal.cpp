/*
 * Turns doubles and cent amounts into a sign, a digit string and an exponent, with value 0.digits
 * × 10^exponent, and rounds, reads back and splits that form. Both constructors strip trailing
 * zeros, and RoundsUp relies on that to tell an exact half from more than half. Rounded cuts the
 * digits at the wanted place and carries a round-up through any run of nines.
 */
#include "platform/sys/decimal.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

namespace kx::sys {
namespace {

constexpr int kSignificantDigits = 15;

void StripTrailingZeros(std::string& digits) {
    while (!digits.empty() && digits.back() == '0')
        digits.pop_back();
}

// keep indexes the first dropped digit. Digits 125 with exponent 1 (1.25) rounded to one decimal:
// keep is 2, the 5 is the last digit and 2 is even, so HalfEven gives 1.2 where HalfAwayFromZero
// gives 1.3.
bool RoundsUp(const std::string& digits, std::size_t keep, Decimal::Rounding rule) {
    const char first = digits[keep];
    if (rule == Decimal::Rounding::HalfAwayFromZero || first != '5')
        return first >= '5';
    // Digits hold no trailing zeros, so a 5 with anything after it is above half.
    if (keep + 1 < digits.size())
        return true;
    // With keep 0 nothing is kept, so the kept part counts as an even 0: 0.5 rounds to zero under
    // HalfEven.
    const int previous = keep == 0 ? 0 : digits[keep - 1] - '0';
    return previous % 2 == 1;
}

} // namespace

Decimal Decimal::FromDouble(double value) {
    Decimal d;
    if (value == 0 || !std::isfinite(value))
        return d;
    d.negative = value < 0;
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value),
                                      std::chars_format::scientific, kSignificantDigits - 1);
    const std::string text(buffer, result.ptr);
    // "d.ddddde+XX": the first digit, the rest after the point, the exponent.
    const auto e = text.find('e');
    d.digits = text.substr(0, 1) + (e > 2 ? text.substr(2, e - 2) : std::string());
    // Scientific text is d.ddd×10^X, one place off the 0.ddd form: 1234.5 prints as
    // 1.23450000000000e+03 and becomes digits 12345 with exponent 4.
    d.exponent = std::atoi(text.c_str() + e + 1) + 1;
    StripTrailingZeros(d.digits);
    return d;
}

Decimal Decimal::FromCents(long long cents) {
    Decimal d;
    if (cents == 0)
        return d;
    d.negative = cents < 0;
    const unsigned long long magnitude =
        cents < 0 ? 0 - static_cast<unsigned long long>(cents) : cents;
    d.digits = std::to_string(magnitude);
    // The last two digits are cents: 12345 cents gives exponent 3, that is 123.45.
    d.exponent = static_cast<int>(d.digits.size()) - 2;
    StripTrailingZeros(d.digits);
    return d;
}

Decimal Decimal::Rounded(int decimals, Rounding rule) const {
    const long keep = static_cast<long>(exponent) + decimals;
    if (IsZero() || keep >= static_cast<long>(digits.size()))
        return *this;
    Decimal r;
    r.negative = negative;
    // The cut lies before the first digit, so the value is under a tenth of the last kept place
    // and rounds to zero, keeping only the sign flag.
    if (keep < 0)
        return r;
    const auto kept = static_cast<std::size_t>(keep);
    r.digits = digits.substr(0, kept);
    r.exponent = exponent;
    if (RoundsUp(digits, kept, rule)) {
        std::size_t i = kept;
        while (i > 0 && r.digits[i - 1] == '9') {
            r.digits[i - 1] = '0';
            --i;
        }
        // Every kept digit was 9: 0.999 to two decimals becomes 100 with exponent 1, which is
        // stripped to 1.
        if (i == 0) {
            r.digits.insert(r.digits.begin(), '1');
            ++r.exponent;
        } else {
            ++r.digits[i - 1];
        }
    }
    StripTrailingZeros(r.digits);
    if (r.IsZero())
        r.exponent = 0;
    return r;
}

double Decimal::ToDouble() const {
    if (IsZero())
        return 0;
    const std::string text = "0." + digits + "e" + std::to_string(exponent);
    double value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return negative ? -value : value;
}

std::string Decimal::IntegerDigits() const {
    if (exponent <= 0 || IsZero())
        return "0";
    const auto length = static_cast<std::size_t>(exponent);
    std::string integer = digits.substr(0, length);
    integer.append(length - integer.size(), '0');
    return integer;
}

std::string Decimal::FractionDigits(int count) const {
    std::string fraction;
    for (int i = 0; i < count; ++i) {
        // Fraction digit i is digits[exponent + i]. Indexes before the digits or past them are
        // zeros, so exponent -1 gives a first fraction digit of 0.
        const long index = static_cast<long>(exponent) + i;
        const bool present = index >= 0 && index < static_cast<long>(digits.size());
        fraction += present ? digits[static_cast<std::size_t>(index)] : '0';
    }
    return fraction;
}

} // namespace kx::sys
