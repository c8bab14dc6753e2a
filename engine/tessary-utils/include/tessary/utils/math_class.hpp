// math_class.hpp - the default math class of a character (delimiters, operators, letters).
#pragma once

#include <cstdint>
#include <optional>

namespace tessary::utils {

enum class MathClass : std::uint8_t {
    Normal,
    Alphabetic,
    Binary,
    Closing,
    Diacritic,
    Fence,
    GlyphPart,
    Large,
    Opening,
    Punctuation,
    Relation,
    Space,
    Unary,
    Vary,
    Special,
};

// The class that math parsing and layout give a character when nothing overrides it;
// none for characters that have no math meaning.
[[nodiscard]] std::optional<MathClass> default_math_class(char32_t c) noexcept;

} // namespace tessary::utils
