// text.hpp - characters in math: symbols become one glyph piece per grapheme in the
// mathematical alphanumeric style (dotless forms where the font has them, large
// operators enlarged in display size), text becomes one frame piece (a number from glyph
// pieces, other text as a line of ordinary text, several lines centred on the axis).
#pragma once

#include "tessary/diag/source_result.hpp"
#include "tessary/foundations/content.hpp"
#include "tessary/foundations/style_chain.hpp"

#include <string>
#include <string_view>

namespace tessary::layout::math {

struct MathLayoutState;

// The character in the mathematical alphanumeric style: bold and italic (automatic
// italics: Latin letters and lower-case Greek only), serif.
[[nodiscard]] char32_t math_style_char(char32_t c, bool bold, bool italic, bool italic_auto) noexcept;

[[nodiscard]] diag::SourceResult<void> layout_math_symbol(const foundations::Content& symbol, MathLayoutState& state,
                                                          const foundations::StyleChain& styles);
[[nodiscard]] diag::SourceResult<void> layout_math_text_element(const foundations::Content& text,
                                                                MathLayoutState& state,
                                                                const foundations::StyleChain& styles);

} // namespace tessary::layout::math
