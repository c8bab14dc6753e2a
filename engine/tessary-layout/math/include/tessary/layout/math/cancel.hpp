// cancel.hpp - a diagonal line, or two crossing ones, over part of an equation.
#pragma once

#include "tessary/diag/source_result.hpp"
#include "tessary/foundations/content/content.hpp"
#include "tessary/foundations/calls/engine_context.hpp"
#include "tessary/foundations/styles/style_chain.hpp"
#include "tessary/layout_types/frame.hpp"
#include "tessary/math/cancel_elem.hpp"
#include "tessary/visualize/fixed_stroke.hpp"

namespace tessary::layout::math {

struct MathLayoutState;

// The body with its line (or cross) centred on it; the piece keeps the body's class,
// italics correction, accent attachments and text-likeness.
[[nodiscard]] diag::SourceResult<void> layout_cancel(const foundations::Content& cancel, MathLayoutState& state,
                                                     const foundations::StyleChain& styles);

struct CancelLine {
    double ratio = 1;  // of the body's diagonal
    AbsLength length;  // added to it
    visualize::FixedStroke stroke;
    bool inverted = false;
};

// A frame of the body's size holding one line centred on the frame's origin, turned
// clockwise from the vertical by the angle (by default the diagonal's; a function is
// given that and returns the angle), the other way when inverted.
[[nodiscard]] diag::SourceResult<Frame> cancel_line_frame(foundations::EngineContext& engine, const CancelLine& line,
                                                          const foundations::Smart<tessary::math::CancelAngle>& angle,
                                                          Size body, const foundations::StyleChain& styles,
                                                          syntax::Span span);

} // namespace tessary::layout::math
