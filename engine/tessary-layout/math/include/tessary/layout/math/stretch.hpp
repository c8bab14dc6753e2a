// stretch.hpp - glyphs made larger along an axis: the font's size variants, else a glyph
// assembly of parts with overlapping connectors; and the re-centring on the math axis.
#pragma once

#include "tessary/diag/source_result.hpp"
#include "tessary/foundations/content/content.hpp"
#include "tessary/foundations/calls/engine_context.hpp"
#include "tessary/foundations/styles/style_chain.hpp"
#include "tessary/layout/math/fragment.hpp"

namespace tessary::layout::math {

enum class StretchAxis : std::uint8_t { None, Horizontal, Vertical };

// Restarts from the base glyph and replaces it by the first size variant along the axis
// that reaches `target - shortfall`, else assembles it. May warn about connectors that
// overlap less than the font's minimum.
void stretch_glyph(GlyphPiece& piece, foundations::EngineContext& engine, AbsLength target, AbsLength shortfall,
                   bool vertical);

// Stretches a glyph piece to `length + ratio × base` along the axis (or the one axis its
// font can stretch it along, for `None`), `base` being the reference when `relative`,
// else the piece's own size; a vertical stretch is centred on the math axis. Other
// pieces stay as they are. Warns about a glyph that could go both ways when the axis is
// open.
void glyph_stretch_axis(foundations::EngineContext& engine, MathPiece& piece, StretchAxis axis, bool relative,
                        AbsLength reference, double ratio, AbsLength length, AbsLength shortfall);

// Puts the box of a glyph piece equally far above and below the math axis of its font,
// keeping the drawn glyph in place.
void center_glyph_on_axis(GlyphPiece& piece);

struct MathLayoutState;

// A `math.stretch` element: its body as one piece, a single glyph stretched along the one
// axis its font can stretch it along, to its `size` of its own size.
[[nodiscard]] diag::SourceResult<void> layout_stretch(const foundations::Content& stretch, MathLayoutState& state,
                                                      const foundations::StyleChain& styles);

// The address the font-bug warnings point to.
inline constexpr const char* math_issue_tracker = "https://folvane.org/issues";

} // namespace tessary::layout::math
