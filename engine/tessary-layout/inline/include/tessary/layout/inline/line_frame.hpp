// line_frame.hpp - a chosen line turned into its frame: punctuation hung into the margins,
// overfull lines shrunk, justified lines stretched, fractional spacing given its share,
// everything on one baseline and aligned; frames are put in logical order although they
// are placed in visual order.
#pragma once

#include "tessary/diag/source_result.hpp"
#include "tessary/foundations/calls/engine_context.hpp"
#include "tessary/foundations/styles/style_chain.hpp"
#include "tessary/introspection/location_assignment.hpp"
#include "tessary/layout_types/frame.hpp"
#include "tessary/layout/inline/line.hpp"
#include "tessary/layout/inline/prepare.hpp"
#include "tessary/geometry/length.hpp"

namespace tessary::layout::inline_ {

// The fraction of a glyph's advance that may hang outside the line: 0 for characters
// that do not hang.
[[nodiscard]] double hanging_punctuation_factor(char32_t c) noexcept;

// The frame of the line, `width` wide; `full_height` is the height given to boxes in
// fractional spacing. Only such a box's failed layout fails, with its errors.
[[nodiscard]] diag::SourceResult<Frame> line_to_frame(foundations::EngineContext& engine, const InlineSetup& setup,
                                                      const ParagraphLine& line, AbsLength width,
                                                      AbsLength full_height,
                                                      introspection::LocationSplitter& locator);

// Moves an inline frame by the text's baseline shift and, inside a synthesized sub- or
// superscript, by the script's offset (the font's metrics, else 0.2em down or 0.5em up).
void shift_inline_frame(Frame& frame, const foundations::StyleChain& styles, const FontHost& fonts);

} // namespace tessary::layout::inline_
