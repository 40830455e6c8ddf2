#include "platform/sys/rounding.h"

#include "platform/sys/decimal.h"

#include <array>
#include <cmath>
#include <optional>

namespace kx::sys {
namespace {

// A value within a quarter unit of a whole number of the kept decimals is
// that number, by either rule: its decimal text of 15 significant digits
// lies far from any half. Sums of amounts are mostly such values, and
// making their text costs many times the arithmetic.
std::optional<double> RoundedNearWhole(double value, int decimals) {
    constexpr std::array<double, 10> kScales{1, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};
    // Below 1e12 units the text keeps at least three further decimals, and
    // the scaling is exact to far less than that.
    constexpr double kLargest = 1e12;
    if (decimals < 0 || decimals >= int(kScales.size()))
        return std::nullopt;
    const double scale = kScales[std::size_t(decimals)];
    const double scaled = value * scale;
    if (!(std::fabs(scaled) < kLargest))
        return std::nullopt;
    const double whole = std::nearbyint(scaled);
    if (std::fabs(scaled - whole) >= 0.25)
        return std::nullopt;
    return whole == 0 ? 0.0 : whole / scale;
}

double Round(double value, int decimals, Decimal::Rounding rule) {
    if (!std::isfinite(value))
        return value;
    if (const std::optional<double> near = RoundedNearWhole(value, decimals))
        return *near;
    return Decimal::FromDouble(value).Rounded(decimals, rule).ToDouble();
}

} // namespace

double RoundHalfEven(double value, int decimals) {
    return Round(value, decimals, Decimal::Rounding::HalfEven);
}

double RoundHalfAwayFromZero(double value, int decimals) {
    return Round(value, decimals, Decimal::Rounding::HalfAwayFromZero);
}

} // namespace kx::sys
