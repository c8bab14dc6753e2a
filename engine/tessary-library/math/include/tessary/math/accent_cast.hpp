// accent_cast.hpp - the accent of the math accent element, and the cast of its argument.
//
// An accent is one character; it may be given as a string or symbol (a spelling from the
// accent table, such as "~" or "→", becomes its combining form) or as a symbol element.
#pragma once

#include "tessary/diag/source_result.hpp"

#include <cstdint>
#include <optional>
#include <string_view>
#include <string>

namespace tessary::foundations {
class Value;
}

namespace tessary::math {

struct Accent {
    char32_t character = 0;
    friend bool operator==(const Accent&, const Accent&) = default;
};

// "Accent(´)": the name and the character in parentheses.
[[nodiscard]] std::string accent_debug(Accent accent);

// A string or symbol: its table spelling's combining form, else its one character, else
// "expected exactly one character". None or content: a symbol element, read the same way,
// else "expected a single-codepoint symbol". Anything else fails naming str and content.
[[nodiscard]] diag::HintedResult<Accent> cast_accent(foundations::Value value);

// The one Unicode scalar value of a valid UTF-8 text; none for zero or several.
[[nodiscard]] std::optional<char32_t> text_single_scalar(std::string_view text);

// The canonical combining class of a character (0 for a starter), from the engine's
// Unicode data (loaded once, on first use, and shared by all threads).
[[nodiscard]] std::uint8_t combining_class(char32_t character);

} // namespace tessary::math
