// round.hpp - decimal rounding of floats and integers with halves away from zero.
#pragma once

#include <cstdint>
#include <optional>

namespace tessary::utils {

// Rounds x to `digits` decimal places (negative digits round to tens, hundreds...).
// Values too large or too precise to have fractional digits come back unchanged.
[[nodiscard]] double round_with_precision(double x, std::int16_t digits) noexcept;

// Rounds an integer to a multiple of 10^(-digits); none when the result overflows.
[[nodiscard]] std::optional<std::int64_t> round_int_with_precision(std::int64_t value, std::int16_t digits) noexcept;

} // namespace tessary::utils
