// math_table.hpp - what the math layout reads of a face's MATH table beyond the
// shaper's answers: whether a glyph has a top accent attachment at all.
#pragma once

#include "tessary/text/font.hpp"

#include <cstdint>
#include <optional>

namespace tessary::layout::math {

// The glyph's top accent attachment in font units; none when the table has none for it.
[[nodiscard]] std::optional<std::int16_t> math_top_accent_attachment(const text::Font& font, std::uint16_t glyph);

// Whether the face's MATH variants hold a horizontal and a vertical construction.
struct GlyphConstructions {
    bool horizontal = false;
    bool vertical = false;
};
[[nodiscard]] GlyphConstructions math_glyph_constructions(const text::Font& font, std::uint16_t glyph);

} // namespace tessary::layout::math
