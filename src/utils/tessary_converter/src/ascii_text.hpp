// ascii_text.hpp - letter case of the ASCII letters, for names in CSS and HTML.
#pragma once

#include <string>
#include <string_view>

namespace folvane::utils::tessary_converter {

// Only A to Z change; every other byte stays.
[[nodiscard]] inline std::string ascii_lower(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return out;
}

} // namespace folvane::utils::tessary_converter
