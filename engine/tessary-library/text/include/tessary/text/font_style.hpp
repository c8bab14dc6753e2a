// font_style.hpp - FontStyle: the upright, italic or oblique style of a face or a request.
#pragma once

#include <cstdint>

namespace tessary::text {

// The values are fixed: they are the style's number wherever a style is stored or hashed.
enum class FontStyle : std::uint8_t {
    Normal = 0,  // the default, typically upright style
    Italic = 1,  // a cursive style with its own letterforms
    Oblique = 2, // a slanted version of the normal style
};

} // namespace tessary::text
