// repr.hpp - the code-like representation of values, as `repr` and messages show them.
#pragma once

#include "tessary/foundations/values/value.hpp"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace tessary::foundations {

// At most this many items of a container are shown; the rest are counted.
inline constexpr std::size_t repr_max_items = 40;
// A parenthesised list longer than this many bytes breaks into one item a line.
inline constexpr std::size_t repr_max_line = 50;

[[nodiscard]] std::string value_repr(const Value& value);
[[nodiscard]] std::string repr_array(const Array& array);
[[nodiscard]] std::string repr_paren_list(std::span<const std::string> pieces, bool trailing_comma);

// A float with an optional rounding, a forced decimal separator and a unit:
// "1.0", "1e16", "float.nan * 1deg", "90deg".
// "12pt", "1.5em", "12pt + 1.5em" (both parts only when both are non-zero), "0pt".
[[nodiscard]] std::string repr_length(layout::Length length);
// The ratio part, " + ", then the length part: "50% + 0pt".
[[nodiscard]] std::string repr_rel(layout::Rel rel);

// The constructor call that makes the colour again: "luma(50%)", "rgb(\"#ff0000\")",
// "oklch(50%, 0.1, 40deg)", "color.hsl(...)".
[[nodiscard]] std::string repr_color(const visualize::Color& color);

[[nodiscard]] std::string format_float(double value, std::optional<std::int16_t> precision, bool force_separator,
                                       std::string_view unit);

} // namespace tessary::foundations
