// text.hpp - characters in math: symbols become one glyph piece per grapheme in the
// mathematical alphanumeric style (dotless forms where the font has them, large
// operators enlarged in display size), text becomes one frame piece (a number from glyph
// pieces, other text as a line of ordinary text, several lines centred on the axis).
#pragma once

#include "tessary/diag/source_result.hpp"
#include "tessary/foundations/content/content.hpp"
#include "tessary/foundations/styles/style_chain.hpp"
#include "tessary/math/math_style.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace tessary::layout::math {

struct MathLayoutState;

using MathVariant = tessary::math::MathVariant;

// The character in a mathematical alphanumeric alphabet: the variant (none: the plain
// serif one), bold, and italic (none: with `italic_auto`, Latin letters, lower-case
// Greek and the dotless i and j slant in the plain alphabet). Digits, Latin and Greek
// letters take the forms their alphabet has; every other character stays as it is.
[[nodiscard]] char32_t math_style_char(char32_t c, std::optional<MathVariant> variant, bool bold,
                                       std::optional<bool> italic, bool italic_auto) noexcept;
// The character in the alphabet, boldness and slant that the styles hold.
[[nodiscard]] char32_t math_style_char_in(char32_t c, const foundations::StyleChain& styles, bool italic_auto);

[[nodiscard]] diag::SourceResult<void> layout_math_symbol(const foundations::Content& symbol, MathLayoutState& state,
                                                          const foundations::StyleChain& styles);
[[nodiscard]] diag::SourceResult<void> layout_math_text_element(const foundations::Content& text,
                                                                MathLayoutState& state,
                                                                const foundations::StyleChain& styles);

} // namespace tessary::layout::math
