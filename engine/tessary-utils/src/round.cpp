#include "tessary/utils/round.hpp"

#include <cmath>

namespace tessary::utils {

double round_with_precision(double x, std::int16_t digits) noexcept
{
    if (!std::isfinite(x))
        return x;
    if (digits >= 0) {
        // Beyond 2^53 a double has no fractional bits left, and 15 digits is all it holds.
        if (digits >= 15 || std::fabs(x) >= 9007199254740992.0)
            return x;
        if (digits == 0)
            return std::round(x);
        double f = std::pow(10.0, digits);
        return std::round(x * f) / f;
    }
    // 10^309 is not a finite double; every finite value rounds to zero there.
    if (digits < -308)
        return std::copysign(0.0, x);
    double f = std::pow(10.0, -digits);
    return std::round(x / f) * f;
}

std::optional<std::int64_t> round_int_with_precision(std::int64_t value, std::int16_t digits) noexcept
{
    if (digits >= 0)
        return value;
    int n = -digits;
    // 10^19 is the largest power of ten that fits in a signed 64-bit integer's range check.
    if (n >= 20)
        return 0;
    std::int64_t p = 1;
    for (int i = 0; i < n - 1; ++i)
        p *= 10;
    std::int64_t q = value / p;
    if (q == 0)
        return 0;
    std::int64_t d = q % 10;
    std::int64_t sign = q < 0 ? -1 : 1;
    std::int64_t magnitude = d < 0 ? -d : d;
    std::int64_t rounded = 0;
    if (magnitude <= 4) {
        rounded = q - d;
    } else if (__builtin_add_overflow(q, (10 - magnitude) * sign, &rounded)) {
        return std::nullopt;
    }
    std::int64_t result = 0;
    if (__builtin_mul_overflow(rounded, p, &result))
        return std::nullopt;
    return result;
}

} // namespace tessary::utils
