// box_shapes.cpp - boxes as fill and border shapes.
//
// Notes: corner i lies between side i (entering it clockwise) and side i + 1 (leaving it);
// in its own frame u runs from the entering side's edge and v from the leaving side's, both
// inwards, so a filled band along the leaving side spans v from −a to a and one along the
// entering side u from −t to t. Caps are built in that frame and turned into the box's.
#include "tessary/layout/inline/box_shapes.hpp"

#include "tessary/layout/inline/sides_corners.hpp"
#include "tessary/layout/length_resolve.hpp"

#include <algorithm>
#include <utility>

namespace tessary::layout::inline_ {

namespace {

using visualize::FixedStroke;
using visualize::LineCap;
using visualize::Shape;

// How far off the chord a round cap's centre is moved, so that its one-cubic half turn
// bulges outwards instead of collapsing onto the chord (raw units).
constexpr double cap_center_shift = 0.001;

void box_shapes_push(Curve& curve, CurveItem::Kind kind, Point p = {})
{
    CurveItem item;
    item.kind = kind;
    item.points[0] = p;
    curve.items.push_back(item);
}
void move_to(Curve& curve, Point p) { box_shapes_push(curve, CurveItem::Kind::Move, p); }
void line_to(Curve& curve, Point p) { box_shapes_push(curve, CurveItem::Kind::Line, p); }

bool positive(AbsLength length) { return length.to_raw() > 0.0; }

// A solid band over a corner that changes thickness, or that is rounded more tightly than
// the stroke is wide, cannot be drawn as a stroke along the centre line.
bool needs_filling(const CornerGeometry& c)
{
    return c.half_width != c.next_half_width || corner_center_radius(c).to_raw() < c.half_width.to_raw();
}

// The end of a band along the leaving side of a sharp corner whose entering side has no
// stroke: from the inner edge (0, a) to the outer edge (0, −a), shaped by the cap.
void start_cap(Curve& curve, const CornerGeometry& c, LineCap cap)
{
    const AbsLength a = c.next_half_width;
    const AbsLength zero;
    move_to(curve, corner_local_point(c, zero, a));
    if (cap == LineCap::Square) {
        line_to(curve, corner_local_point(c, -a, a));
        line_to(curve, corner_local_point(c, -a, -a));
    } else if (cap == LineCap::Round) {
        curve_arc(curve, corner_local_point(c, zero, a), corner_local_point(c, AbsLength::raw(cap_center_shift), zero),
                  corner_local_point(c, zero, -a));
        return;
    }
    line_to(curve, corner_local_point(c, zero, -a));
}

// The end of a band along the entering side of a sharp corner whose leaving side has no
// stroke: from the outer edge (−t, 0) to the inner edge (t, 0), shaped by the cap.
void end_cap(Curve& curve, const CornerGeometry& c, LineCap cap)
{
    const AbsLength t = c.half_width;
    const AbsLength zero;
    line_to(curve, corner_local_point(c, -t, zero));
    if (cap == LineCap::Square) {
        line_to(curve, corner_local_point(c, -t, -t));
        line_to(curve, corner_local_point(c, t, -t));
    } else if (cap == LineCap::Round) {
        curve_arc(curve, corner_local_point(c, -t, zero), corner_local_point(c, zero, AbsLength::raw(cap_center_shift)),
                  corner_local_point(c, t, zero));
        return;
    }
    line_to(curve, corner_local_point(c, t, zero));
}

// The outside of a corner the band passes whole, clockwise.
void outer_corner(Curve& curve, const CornerGeometry& c)
{
    if (positive(c.radius))
        curve_line_arc(curve, corner_outer_start(c), corner_outer_center(c), corner_outer_end(c));
    else
        line_to(curve, corner_outer_point(c));
}

// The inside of a corner the band passes whole, counter-clockwise.
void inner_corner(Curve& curve, const CornerGeometry& c)
{
    if (positive(corner_inner_radius(c)))
        curve_line_arc(curve, corner_inner_end(c), corner_inner_center(c), corner_inner_start(c));
    else
        line_to(curve, corner_inner_center(c));
}

Shape fill_segment(unsigned start, unsigned end, LineCap first_cap, LineCap last_cap,
                   const Corners<CornerGeometry>& corners, const FixedStroke& stroke)
{
    const bool all_round = start == end;
    Curve curve;

    const CornerGeometry& s = corner_at(corners, start);
    if (all_round) {
        move_to(curve, corner_inner_end(s));
        line_to(curve, corner_outer_end(s));
    } else if (!positive(s.radius) && !positive(s.half_width)) {
        start_cap(curve, s, first_cap);
    } else {
        if (positive(corner_inner_radius(s)))
            curve_move_arc(curve, corner_inner_end(s), corner_inner_center(s), corner_inner_split(s));
        else
            move_to(curve, corner_inner_end(s));
        if (positive(s.radius)) {
            curve_line_arc(curve, corner_outer_split(s), corner_outer_center(s), corner_outer_end(s));
        } else {
            line_to(curve, corner_outer_point(s));
            line_to(curve, corner_outer_end(s));
        }
    }

    for (unsigned i = (start + 1) & 3U; i != end; i = (i + 1) & 3U)
        outer_corner(curve, corner_at(corners, i));

    const CornerGeometry& e = corner_at(corners, end);
    if (all_round) {
        outer_corner(curve, e);
        inner_corner(curve, e);
    } else if (!positive(e.radius) && !positive(e.next_half_width)) {
        end_cap(curve, e, last_cap);
    } else {
        if (positive(e.radius))
            curve_line_arc(curve, corner_outer_start(e), corner_outer_center(e), corner_outer_split(e));
        else
            line_to(curve, corner_outer_point(e));
        if (positive(corner_inner_radius(e)))
            curve_line_arc(curve, corner_inner_split(e), corner_inner_center(e), corner_inner_start(e));
        else
            line_to(curve, corner_inner_center(e));
    }

    for (unsigned i = (end + 3) & 3U; !all_round && i != start; i = (i + 3) & 3U)
        inner_corner(curve, corner_at(corners, i));

    box_shapes_push(curve, CurveItem::Kind::Close);
    return Shape{std::move(curve), stroke.paint, visualize::FillRule::NonZero, std::nullopt, syntax::Span::detached()};
}

// The centre line from the middle of the start corner to the middle of the end corner
// (round from the end of the start corner's arc back to it when they are the same corner).
Shape stroke_segment(unsigned start, unsigned end, const Corners<CornerGeometry>& corners, const FixedStroke& stroke)
{
    const bool all_round = start == end;
    Curve curve;

    const CornerGeometry& s = corner_at(corners, start);
    if (!positive(corner_center_radius(s)))
        move_to(curve, corner_fill_start(s));
    else if (all_round)
        move_to(curve, corner_fill_end(s));
    else
        curve_move_arc(curve, corner_center_split(s), corner_fill_center(s), corner_fill_end(s));

    for (unsigned i = (start + 1) & 3U; i != end; i = (i + 1) & 3U) {
        const CornerGeometry& c = corner_at(corners, i);
        if (positive(corner_center_radius(c)))
            curve_line_arc(curve, corner_fill_start(c), corner_fill_center(c), corner_fill_end(c));
        else
            line_to(curve, corner_fill_start(c));
    }

    const CornerGeometry& e = corner_at(corners, end);
    if (!positive(corner_center_radius(e)))
        line_to(curve, corner_fill_start(e));
    else
        curve_line_arc(curve, corner_fill_start(e), corner_fill_center(e),
                       all_round ? corner_fill_end(e) : corner_center_split(e));

    return Shape{std::move(curve), std::nullopt, visualize::FillRule::NonZero, stroke, syntax::Span::detached()};
}

bool is_zero(const Rel& radius)
{
    return radius.rel.value == 0.0 && radius.abs == Length{};
}

AbsLength half_thickness(const std::optional<FixedStroke>& stroke)
{
    return stroke ? 0.5 * stroke->thickness : AbsLength();
}

AbsLength min_length(AbsLength a, AbsLength b) { return AbsLength::raw(std::min(a.to_raw(), b.to_raw())); }

} // namespace

SideSegment build_side_segment(unsigned start, unsigned end, LineCap start_cap, LineCap end_cap,
                               const Corners<CornerGeometry>& corners, const FixedStroke& stroke)
{
    start &= 3U;
    end &= 3U;
    const bool solid = !stroke.dash || stroke.dash->array.empty();
    bool filled = false;
    if (solid) {
        unsigned i = start;
        do {
            filled = filled || needs_filling(corner_at(corners, i));
            i = (i + 1) & 3U;
        } while (i != end);
        filled = filled || needs_filling(corner_at(corners, end));
    }
    if (filled)
        return {fill_segment(start, end, start_cap, end_cap, corners, stroke), true};
    return {stroke_segment(start, end, corners, stroke), false};
}

std::vector<Shape> build_box_shapes(Size size, const Corners<Rel>& radius, const std::optional<visualize::Paint>& fill,
                                    const SideStrokes& stroke)
{
    if (stroke.is_uniform() && is_zero(radius.top_left) && is_zero(radius.top_right) &&
        is_zero(radius.bottom_right) && is_zero(radius.bottom_left))
        return {Shape{visualize::RectGeometry{size}, fill, visualize::FillRule::NonZero, stroke.top,
                      syntax::Span::detached()}};

    BorderDescription border;
    border.size = size;
    border.strokes = stroke;
    border.sides = {half_thickness(stroke.left), half_thickness(stroke.top), half_thickness(stroke.right),
                    half_thickness(stroke.bottom)};
    const AbsLength half_side = 0.5 * min_length(size.x, size.y);
    auto limit = [&](unsigned corner) {
        return half_side + min_length(side_at(border.sides, corner), side_at(border.sides, corner + 1));
    };
    border.corners = clamp_corner_radii(radius, {limit(0), limit(1), limit(2), limit(3)});
    const Corners<CornerGeometry> corners{border_corner(border, 0), border_corner(border, 1),
                                          border_corner(border, 2), border_corner(border, 3)};

    std::vector<Shape> shapes;
    std::size_t insert_at = 0;  // where the next stroked run goes: after the fill, below the filled runs
    if (fill) {
        Curve curve;
        for (unsigned i = 0; i < 4; ++i) {
            const CornerGeometry& c = corner_at(corners, i);
            const bool arc = positive(corner_center_radius(c));
            if (i == 0 && arc)
                curve_move_arc(curve, corner_fill_start(c), corner_fill_center(c), corner_fill_end(c));
            else if (i == 0)
                move_to(curve, corner_fill_start(c));
            else if (arc)
                curve_line_arc(curve, corner_fill_start(c), corner_fill_center(c), corner_fill_end(c));
            else
                line_to(curve, corner_fill_start(c));
        }
        box_shapes_push(curve, CurveItem::Kind::Close);
        shapes.push_back(Shape{std::move(curve), fill, visualize::FillRule::NonZero, std::nullopt, syntax::Span::detached()});
        insert_at = 1;
    }

    unsigned first = 0;
    while (first < 4 && corner_at(corners, first).same_stroke)
        ++first;
    if (first == 4) {
        if (stroke.top)
            shapes.push_back(build_side_segment(0, 0, stroke.top->cap, stroke.top->cap, corners, *stroke.top).shape);
        return shapes;
    }

    unsigned previous = first;
    for (unsigned k = 1; k <= 4; ++k) {
        const unsigned current = (first + k) & 3U;
        if (corner_at(corners, current).same_stroke)
            continue;
        const std::optional<FixedStroke>& side = side_at(stroke, previous + 1);
        if (side) {
            const std::optional<FixedStroke>& after = side_at(stroke, current + 1);
            SideSegment segment =
                build_side_segment(previous, current, side->cap, after ? after->cap : side->cap, corners, *side);
            if (segment.on_top) {
                shapes.push_back(std::move(segment.shape));
            } else {
                shapes.insert(shapes.begin() + static_cast<std::ptrdiff_t>(insert_at), std::move(segment.shape));
                ++insert_at;
            }
        }
        previous = current;
    }
    return shapes;
}

void add_box_background(Frame& frame, const std::optional<visualize::Paint>& fill, const SideStrokes& stroke,
                        const Sides<Rel>& outset, const Corners<Rel>& radius, syntax::Span span)
{
    const Size own = frame.size();
    const auto resolve = [](const Rel& rel, AbsLength whole) { return rel_resolve(rel, whole); };
    const AbsLength left = resolve(outset.left, own.x);
    const AbsLength top = resolve(outset.top, own.y);
    const Size grown{own.x + left + resolve(outset.right, own.x), own.y + top + resolve(outset.bottom, own.y)};
    std::vector<FrameItem> items;
    for (Shape& shape : build_box_shapes(grown, radius, fill, stroke)) {
        shape.span = span;
        items.push_back(frame_item_of(std::move(shape)));
    }
    frame_prepend_all(frame, Point{-left, -top}, std::move(items));
}

} // namespace tessary::layout::inline_
