// markup_numbers.hpp - reading decimal numbers and writing them as markup numbers.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace folvane::utils::tessary_converter {

// The whole text as a decimal number: an optional sign, digits with an optional point
// (".5" and "5." too), an optional exponent. No blanks, no words such as "inf"; the
// value must be finite.
[[nodiscard]] std::optional<double> read_decimal(std::string_view text);

// True for "-"? digits ("." digits)?: a text the markup reads as the same number.
[[nodiscard]] bool is_plain_decimal(std::string_view text);

// The shortest plain decimal that reads back as the value: no exponent, no ".0"
// (12.0 -> "12", 11.25 -> "11.25").
[[nodiscard]] std::string shortest_decimal(double value);

// Exactly `decimals` digits after the point (5.5 with 4 -> "5.5000").
[[nodiscard]] std::string fixed_decimal(double value, int decimals);

} // namespace folvane::utils::tessary_converter
