// bib_text.hpp - ASCII case folding, as bibliography names and extensions are compared.
#pragma once

#include <string>
#include <string_view>

namespace tessary::model {

// Only A to Z change: entry types, field names and extensions are ASCII words.
[[nodiscard]] inline std::string bib_ascii_lower(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return out;
}

} // namespace tessary::model
