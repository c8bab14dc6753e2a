// math_class.hpp - MathClass: the class of a math item, which decides its spacing, and the
// default class of a character (delimiters, operators, letters).
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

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

// The word a class is written as: "normal", "glyph-part", "vary" and so on.
[[nodiscard]] std::string_view math_class_name(MathClass c) noexcept;

// The class that math parsing and layout give a character when nothing overrides it;
// none for characters that have no math meaning.
[[nodiscard]] std::optional<MathClass> default_math_class(char32_t c) noexcept;

} // namespace tessary::utils
