// lookup.hpp - the glyph of one grapheme in math: the first font of the families (then
// the book's fallback font) that shapes it, under the script "Math", into one real glyph.
//
// A font is tried once per lookup, whichever families select it. A grapheme that no font
// covers gets the missing glyph of the first font tried. Memoized: one grapheme in one
// font setting is shaped once.
#pragma once

#include "tessary/diag/hinted_string.hpp"
#include "tessary/text/font.hpp"
#include "tessary/text/font_host.hpp"
#include "tessary/text/font_variant.hpp"
#include "tessary/text_elements/glyph_run.hpp"
#include "tessary/text_elements/shaping_inputs.hpp"

#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tessary::layout::math {

struct MathGlyphFound {
    text::Font font;
    char32_t c = 0;    // the character at the glyph's cluster
    text::Glyph glyph; // range 0 to the text's length (at most 65535)
    text::GlyphRise rise;
};

struct MathGlyphQuery {
    text::FontVariant variant;
    std::span<const text::ShapingFeature> features;
    std::string language;  // the shaper's language tag
    bool fallback = true;
    std::string_view text;
    text::FontFamilies families;
};

using MathGlyphResult = std::expected<std::optional<MathGlyphFound>, diag::HintedString>;

// The lookup; none when no font could be used or the grapheme shapes to no glyph; the
// error when it shapes to several glyphs.
[[nodiscard]] MathGlyphResult find_math_glyph(const text::FontHost& fonts, const MathGlyphQuery& query);

// The message of a grapheme that shaped into several glyphs.
[[nodiscard]] diag::HintedString more_than_one_glyph_error(std::string_view text);

} // namespace tessary::layout::math
