// stroke_resolve.hpp - strokes made ready for drawing: lengths resolved against the text
// size in force, then every part still unset taken from a default.
//
// A stroke as markup gives it may leave parts unset and use em lengths. Strokes of nested
// set rules merge first (visualize::stroke_fold, inner parts winning); resolve_stroke
// makes the lengths absolute and keeps unset parts unset; stroke_unwrap_or fills them.
//
// A fixed stroke holds only numbers that a PDF content stream can carry: a thickness,
// dash entry or phase that is not finite counts as 0; a miter limit that is not finite
// is 4.0; a dash array with a negative entry, or with no entry above 0, draws solid.
#pragma once

#include "tessary/foundations/styles/style_chain.hpp"
#include "tessary/geometry/length.hpp"
#include "tessary/visualize/fixed_stroke.hpp"
#include "tessary/visualize/stroke.hpp"

#include <optional>
#include <vector>

namespace tessary::text {

// A stroke with absolute lengths; parts may still be unset.
using ResolvedStroke = visualize::Stroke<layout::AbsLength>;

using visualize::FixedDash;
using visualize::FixedStroke;

// The thickness and the dash lengths made absolute at the chain's text size (an em part
// of 0 reads nothing); paint, cap, join and miter limit as they are; unset parts unset.
[[nodiscard]] ResolvedStroke resolve_stroke(const visualize::StrokeValue& stroke, const foundations::StyleChain& styles);

// Every part the stroke sets, the default's for the others; "dot" entries of the dash
// become the thickness.
[[nodiscard]] FixedStroke stroke_unwrap_or(const ResolvedStroke& stroke, const FixedStroke& fallback);
// With the default stroke: black, 1pt, butt caps, miter joins, solid, miter limit 4.0.
[[nodiscard]] FixedStroke stroke_unwrap_or_default(const ResolvedStroke& stroke);

} // namespace tessary::text
