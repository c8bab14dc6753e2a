// calc_common.hpp - what the calc functions share (private to the library).
#pragma once

#include "tessary/diag/error_at.hpp"
#include "tessary/foundations/calls/args_access.hpp"
#include "tessary/foundations/values/calc_input.hpp"
#include "tessary/foundations/calls/func.hpp"

#include <optional>
#include <utility>

namespace tessary::foundations::calc_detail {

inline constexpr std::string_view too_large = "the result is too large";

[[nodiscard]] inline diag::Diagnostics fail_at(syntax::Span span, std::string_view message)
{
    return diag::error_at(span, utils::SharedText(message));
}

// A float meeting a decimal, with the hint on converting the decimal.
[[nodiscard]] diag::Diagnostics mixed_decimal_float(syntax::Span span);

// Two or three numbers in the kind they meet in.
enum class Meet { Int, Float, Decimal, Mixed };
[[nodiscard]] Meet meet(std::initializer_list<const ExactNumberInput*> inputs) noexcept;
[[nodiscard]] double as_double(const ExactNumberInput& n) noexcept;  // not a decimal
[[nodiscard]] Decimal as_decimal(const ExactNumberInput& n) noexcept;  // not a float

// A float rounded down, up or toward zero as an integer: NaN gives 0, a magnitude of
// 2^63 or more fails.
[[nodiscard]] std::optional<std::int64_t> float_to_int(double rounded) noexcept;

// The rounding functions, clamp and the division family, in the module's order.
extern const FuncTable floor_fn, ceil_fn, trunc_fn, fract_fn, round_fn, clamp_fn;
extern const FuncTable rem_fn, div_euclid_fn, rem_euclid_fn, quo_fn;

// Parameter descriptions.
[[nodiscard]] CastSpec int_spec();
[[nodiscard]] CastSpec float_spec();
[[nodiscard]] CastSpec exact_spec();

} // namespace tessary::foundations::calc_detail
