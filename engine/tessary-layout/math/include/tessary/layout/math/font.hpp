// font.hpp - the font of an equation: chosen from the text's families and the built-in
// math fallbacks, and the warning when it is no math font.
#pragma once

#include "tessary/diag/source_result.hpp"
#include "tessary/foundations/calls/engine_context.hpp"
#include "tessary/foundations/styles/style_chain.hpp"
#include "tessary/foundations/styles/styles.hpp"
#include "tessary/syntax/span.hpp"
#include "tessary/text/font.hpp"
#include "tessary/text/font_family.hpp"
#include "tessary/text/font_math.hpp"
#include "tessary/text_elements/shaping_inputs.hpp"

#include <span>

namespace tessary::layout::math {

// The six families math falls back to, in order, "new computer modern math" first.
[[nodiscard]] std::span<const text::FontFamily> default_math_fallback_families();

// The families a math glyph is looked up in: the text font list, then the math fallbacks
// when the text `fallback` field is on.
[[nodiscard]] text::FontFamilies math_font_families(const foundations::StyleChain& styles);

// The first font of the families that the book has and the world loads; a family
// restricted to some characters (`covers`) is never the math font. The error "no font
// could be found" at the span when none is.
[[nodiscard]] diag::SourceResult<text::Font> find_math_font(const foundations::EngineContext& engine,
                                                           const foundations::StyleChain& styles,
                                                           syntax::Span span);

// Warns "current font is not designed for math" when the font has no MATH table.
void check_math_font(const text::Font& font, foundations::EngineContext& engine, syntax::Span span);

// The style that gives the font's script percentages to everything laid out in it: the
// equation's script scale set to the font's two MATH percentages.
[[nodiscard]] foundations::Styles math_font_script_styles(const text::Font& font);

} // namespace tessary::layout::math
