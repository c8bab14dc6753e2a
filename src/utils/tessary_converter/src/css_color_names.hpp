// css_color_names.hpp - the 148 named colours of CSS with their sRGB values.
#pragma once

#include <optional>
#include <string_view>

namespace folvane::utils::tessary_converter {

// The six lower-case hexadecimal digits of a colour name given in lower case.
[[nodiscard]] std::optional<std::string_view> css_color_name_hex(std::string_view lower_name);

} // namespace folvane::utils::tessary_converter
