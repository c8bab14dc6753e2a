// box_shapes.hpp - a box with a fill, rounded corners and a stroke per side as the list of
// shapes a frame draws: text highlights and the backgrounds of boxes and blocks.
//
// A box whose sides all have the same stroke and whose corners are all sharp is one
// rectangle. Any other box is one filled outline along the strokes' centre line, then one
// shape per run of sides whose strokes join at the corners between them: a dashed or evenly
// rounded run is stroked along the centre line; a solid run over corners where the
// thickness changes, or rounded more tightly than the stroke is wide, is filled as the band
// the stroke covers and drawn above the stroked runs.
#pragma once

#include "tessary/geometry/corners.hpp"
#include "tessary/layout_types/frame.hpp"
#include "tessary/layout/inline/corner_geometry.hpp"
#include "tessary/geometry/rel.hpp"
#include "tessary/geometry/sides.hpp"
#include "tessary/geometry/size.hpp"
#include "tessary/syntax/span.hpp"
#include "tessary/visualize/fixed_stroke.hpp"
#include "tessary/visualize/shape.hpp"

#include <optional>
#include <vector>

namespace tessary::layout::inline_ {

using SideStrokes = Sides<std::optional<visualize::FixedStroke>>;

// The shapes of a box of `size` from its top-left corner, in drawing order: the fill, the
// stroked runs clockwise, then the filled runs clockwise. The radii's length parts are read
// for their absolute part and cut to half the smaller side plus the thinner adjacent half
// stroke.
[[nodiscard]] std::vector<visualize::Shape> build_box_shapes(Size size, const Corners<Rel>& radius,
                                                             const std::optional<visualize::Paint>& fill,
                                                             const SideStrokes& stroke);

struct SideSegment {
    visualize::Shape shape;
    bool on_top = false;  // a filled band, drawn above the stroked runs
};

// The sides from corner `start` clockwise to corner `end` (all four sides when they are the
// same corner) drawn with `stroke`. `start_cap` and `end_cap` shape the ends of a filled
// band at a sharp corner whose other side has no stroke.
[[nodiscard]] SideSegment build_side_segment(unsigned start, unsigned end, visualize::LineCap start_cap,
                                             visualize::LineCap end_cap, const Corners<CornerGeometry>& corners,
                                             const visualize::FixedStroke& stroke);

// Puts behind the frame's content the shapes of a box of the frame's size grown by the
// outset (its ratios of the frame's width for left and right, of its height for top and
// bottom), placed at minus the left and top outset, with its fill, side strokes and corner
// radii. The shapes carry `span`.
void add_box_background(Frame& frame, const std::optional<visualize::Paint>& fill, const SideStrokes& stroke,
                        const Sides<Rel>& outset, const Corners<Rel>& radius, syntax::Span span);

} // namespace tessary::layout::inline_
