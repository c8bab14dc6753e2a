// shape_layout.cpp - the boxed shapes: sizing without a body, the body inside its inset
// (a quadratic form measured first), and the fill and outline beneath it.
#include "tessary/layout/shapes/shape_layout.hpp"

#include "tessary/foundations/content/content_or_none.hpp"
#include "tessary/foundations/elements/element_record.hpp"
#include "tessary/layout/flow/layout_flow.hpp"
#include "tessary/layout_types/fragment.hpp"
#include "tessary/layout/inline/box_shapes.hpp"
#include "tessary/layout/inline/inline_box.hpp"
#include "tessary/layout_types/layout_regions.hpp"
#include "tessary/layout/length_resolve.hpp"
#include "tessary/layout/shapes/shape_styles.hpp"
#include "tessary/text_elements/stroke_resolve.hpp"
#include "tessary/text_elements/text_styles.hpp"
#include "tessary/utils/timing_scopes.hpp"
#include "tessary/visualize/shape.hpp"
#include "tessary/visualize/shape_elems.hpp"

#include "tessary/foundations/elements/style_field.hpp"

#include <cmath>

namespace tessary::layout::shapes {

namespace fnd = foundations;
namespace vis = visualize;

namespace {

// The size a shape without body takes where the region leaves it free.
constexpr double default_width_pt = 45;
// With both axes free, a square or circle takes the smaller of the two defaults, 30pt, if the
// region has that much room.
constexpr double default_height_pt = 30;
// Added to each side's inset ratio of a curved form, so that a body in the corner of its
// box stays inside the ellipse: 0.5 - sqrt(2) / 4.
constexpr double curved_inset_ratio = 0.1464466094067262;
// The control distance of a cubic quarter arc, as a share of the radius.
constexpr double ellipse_kappa = 0.551784;

// Against an infinite region extent this yields the other operand, so a default size or a measured
// body stays finite.
AbsLength shape_layout_min_of(AbsLength a, AbsLength b) noexcept { return AbsLength::raw(std::fmin(a.to_raw(), b.to_raw())); }
AbsLength shape_layout_max_of(AbsLength a, AbsLength b) noexcept { return AbsLength::raw(std::fmax(a.to_raw(), b.to_raw())); }

// The side a quadratic form must take from the region's expansion, if any.
std::optional<AbsLength> forced_side(Size size, fnd::Axes<bool> expand)
{
    // With both axes fixed the smaller one wins, so that the form fits the region: 200pt by 80pt
    // gives a side of 80pt.
    if (expand.x && expand.y)
        return shape_layout_min_of(size.x, size.y);
    // With one fixed axis the side is that extent, even where the other axis offers less room.
    if (expand.x)
        return size.x;
    if (expand.y)
        return size.y;
    // With no fixed axis the caller decides: a form without body takes its default, one with a
    // body is measured.
    return std::nullopt;
}

// The comparison is exact and covers all three parts; a length such as 1em - 10pt counts as
// nonzero even if it would resolve to zero.
bool rel_is_zero(Rel r) noexcept { return r.rel.value == 0.0 && r.abs.abs == AbsLength() && r.abs.em == Em(); }

// Lengths made absolute at the chain's text size; ratios kept.
std::optional<Rel> resolved_rel(const std::optional<Rel>& rel, const fnd::StyleChain& styles)
{
    // Unset stays unset here; it becomes zero later, through sides_or_zero or corners_or_zero.
    if (!rel)
        return std::nullopt;
    const AbsLength abs = length_resolve(rel->abs, [&] { return text::scaled_text_size(styles); });
    // The ratio has to wait, because it refers to the extent of a frame that is not laid out yet.
    return Rel{rel->rel, Length{abs, Em()}};
}

RelSides resolved_sides(const RelSides& sides, const fnd::StyleChain& styles)
{
    // The values are assigned by position, left, top, right, bottom, and must follow the order of
    // the type's members.
    return RelSides{resolved_rel(sides.left, styles), resolved_rel(sides.top, styles),
                    resolved_rel(sides.right, styles), resolved_rel(sides.bottom, styles)};
}

fnd::CornerRadii resolved_corners(const fnd::CornerRadii& corners, const fnd::StyleChain& styles)
{
    // By position again, clockwise from the top left corner.
    return fnd::CornerRadii{resolved_rel(corners.top_left, styles), resolved_rel(corners.top_right, styles),
                            resolved_rel(corners.bottom_right, styles), resolved_rel(corners.bottom_left, styles)};
}

Corners<Rel> corners_or_zero(const fnd::CornerRadii& c)
{
    // Every unset corner gets a zero radius.
    return Corners<Rel>{c.top_left.value_or(Rel{}), c.top_right.value_or(Rel{}), c.bottom_right.value_or(Rel{}),
                        c.bottom_left.value_or(Rel{})};
}

// The sides of a rectangle or square, each resolved; auto stays auto.
ShapeSideStrokes resolved_sided(const vis::SidedStroke& stroke, const fnd::StyleChain& styles)
{
    // Auto cannot be settled here: whether it draws a default outline depends on the fill, which
    // layout_boxed_shape looks at.
    if (stroke.is_auto())
        return ShapeSideStrokes();
    return ShapeSideStrokes(inline_::resolve_side_strokes(stroke.custom(), styles));
}

// The one outline of a circle or ellipse on all four sides; none gives none on each.
ShapeSideStrokes resolved_outline(const vis::ShapeStroke& stroke, const fnd::StyleChain& styles)
{
    if (stroke.is_auto())
        return ShapeSideStrokes();
    // The outer optional says that the side is set, the inner one whether it has a stroke. The
    // emplace sets the side without a stroke, so an explicit none stays distinct from an unset
    // side.
    std::optional<std::optional<text::ResolvedStroke>> side;
    side.emplace();
    if (stroke.custom())
        side->emplace(text::resolve_stroke(*stroke.custom(), styles));
    return ShapeSideStrokes(inline_::ResolvedStrokeSides{side, side, side, side});
}

// The content of a body field: the element's, else the chain's, else none.
template <typename E>
std::optional<fnd::Content> body_of(const fnd::Content& element, const fnd::StyleChain& styles)
{
    // The content is returned by value. BoxedShape only points to it, so the callers keep it in a
    // local variable until the layout is done.
    return foundations::own_or_style_field(fnd::content_fields<E>(element).body, styles, E::table, "body").content;
}

template <typename E>
std::optional<vis::Paint> own_fill(const fnd::Content& element, const fnd::StyleChain& styles,
                                   std::optional<vis::Paint> (*from_styles)(const fnd::StyleChain&))
{
    const auto& own = fnd::content_fields<E>(element).fill;
    // A fill that the element sets to none is returned as none; the set rules are asked only when
    // it sets nothing.
    return own ? *own : from_styles(styles);
}

// The body laid out into exactly one frame of `region`.
diag::SourceResult<Frame> layout_body(fnd::EngineContext& engine, const fnd::Content& body,
                                      introspection::LocationSplitter& locator, const fnd::StyleChain& styles,
                                      const Region& region)
{
    auto fragment = flow::layout_fragment(engine, body, locator, styles, regions_from_region(region));
    // An error of the flow layout is passed on before the fragment is opened.
    if (!fragment)
        return std::unexpected(std::move(fragment).error());
    return fragment_into_frame(std::move(*fragment));
}

} // namespace

Curve curve_from_ellipse(Size size)
{
    // The ellipse touches all four sides of a box of this size at the origin. It runs from the
    // middle of the left side over the top, right and bottom in four cubics, one per quarter.
    const AbsLength rx = size.x * 0.5;
    const AbsLength ry = size.y * 0.5;
    // Each axis has its own control distance. A size of 100 by 50 gives mx = 27.59 and my = 13.79,
    // so the first arc has the controls (0, 11.21) and (22.41, 0).
    const AbsLength mx = rx * ellipse_kappa;
    const AbsLength my = ry * ellipse_kappa;
    const AbsLength w = rx * 2.0;
    const AbsLength h = ry * 2.0;
    const AbsLength zero;
    Curve curve;
    curve_move(curve, Point{zero, ry});
    curve_cubic(curve, Point{zero, ry - my}, Point{rx - mx, zero}, Point{rx, zero});
    curve_cubic(curve, Point{rx + mx, zero}, Point{w, ry - my}, Point{w, ry});
    curve_cubic(curve, Point{w, ry + my}, Point{rx + mx, h}, Point{rx, h});
    // The last arc ends exactly on the starting point, so the outline joins up without a closing
    // item.
    curve_cubic(curve, Point{rx - mx, h}, Point{zero, ry + my}, Point{zero, ry});
    return curve;
}

Curve curve_from_rect(Size size)
{
    Curve curve;
    // Clockwise from the top left corner; the fourth side comes from curve_close.
    curve_move(curve, Point{});
    curve_line(curve, Point{size.x, AbsLength()});
    curve_line(curve, Point{size.x, size.y});
    curve_line(curve, Point{AbsLength(), size.y});
    curve_close(curve);
    return curve;
}

diag::SourceResult<Frame> layout_boxed_shape(fnd::EngineContext& engine, introspection::LocationSplitter& locator,
                                             const fnd::StyleChain& styles, const Region& region,
                                             const BoxedShape& shape)
{
    // The body or the empty frame comes first and the fill and outline last, because they need the
    // final frame size. The layouters below pass a shape whose lengths are already absolute and
    // whose ratios are still open.
    const bool quadratic = shape_form_is_quadratic(shape.form);
    Frame frame;
    if (shape.body == nullptr) {
        // The defaults are capped by the region, so a shape in a region 20pt wide does not become
        // 45pt wide.
        const Size fallback{shape_layout_min_of(region.size.x, AbsLength::pt(default_width_pt)),
                            shape_layout_min_of(region.size.y, AbsLength::pt(default_height_pt))};
        Size size;
        if (quadratic) {
            // A side forced by the region goes before the default. In a free region of 200pt by
            // 20pt the fallback is 45pt by 20pt, so the side is 20pt.
            const AbsLength side = forced_side(region.size, region.expand).value_or(shape_layout_min_of(fallback.x, fallback.y));
            size = Size{side, side};
        } else {
            // Each axis is decided alone: an expanding one fills the region, a free one takes the
            // capped default.
            size = Size{region.expand.x ? region.size.x : fallback.x, region.expand.y ? region.size.y : fallback.y};
        }
        frame = frame_new(size);
    } else {
        Sides<Rel> inset = inline_::sides_or_zero(shape.inset);
        // A curved box of 100pt loses about 14.64pt per side, which leaves 70.71pt, the side of
        // the square inscribed in the circle. The form's own inset comes on top: 5pt more on each
        // side leaves 60.71pt.
        if (shape_form_is_curved(shape.form))
            for (Rel* side : {&inset.left, &inset.top, &inset.right, &inset.bottom})
                side->rel = Ratio{side->rel.value + curved_inset_ratio};
        // This is tested after the curved share was added, so a circle with zero inset still
        // counts as inset. The same flag guards the shrinking before the layout and the growing
        // after it; the two must go together or the frame would not match its region.
        const bool zero_inset =
            rel_is_zero(inset.left) && rel_is_zero(inset.top) && rel_is_zero(inset.right) && rel_is_zero(inset.bottom);

        // Ratios that take 100% or more of an axis leave the body no room on it (instead of
        // a negative extent), and grow_by_inset does not grow that axis back.
        const auto shrunk = [](AbsLength extent, Rel a, Rel b) {
            // Both sides resolve against the full extent, not one against what the other left. In
            // 100pt, 10% + 5pt on each side takes 30pt and leaves 70pt.
            const AbsLength left = extent - (rel_resolve(a, extent) + rel_resolve(b, extent));
            // With 60% on both sides of 100pt the remainder would be -20pt and becomes zero.
            return a.rel.value + b.rel.value >= 1.0 && left.to_raw() < 0 ? AbsLength() : left;
        };
        // The copy keeps the region's expansion, so a body in a rectangle or ellipse expands on
        // the same axes as the shape itself.
        Region pod = region;
        if (!zero_inset)
            pod.size = Size{shrunk(region.size.x, inset.left, inset.right), shrunk(region.size.y, inset.top, inset.bottom)};
        if (quadratic) {
            // The side is taken from the space left after the inset, since it is the body that is
            // made square here.
            std::optional<AbsLength> side = forced_side(pod.size, pod.expand);
            if (!side) {
                // Measured on a copy of the locator, so the real pass draws the same locations.
                introspection::LocationSplitter measuring = locator;
                // Expansion is off for this pass; otherwise the body would fill the region and its
                // natural size would stay unknown.
                auto measured = layout_body(engine, *shape.body, measuring, styles,
                                            Region{pod.size, fnd::Axes<bool>{false, false}});
                if (!measured)
                    return std::unexpected(std::move(measured).error());
                // The square must hold the body's larger extent but is limited by the smaller
                // extent of the space. A body of 40pt by 70pt in 100pt by 60pt gives 60pt; one of
                // 40pt by 30pt gives 40pt.
                side = shape_layout_min_of(shape_layout_max_of(measured->size().x, measured->size().y), shape_layout_min_of(pod.size.x, pod.size.y));
            }
            // Expansion on both axes makes the body fill the square, so the frame does not shrink
            // back to the measured size.
            pod = Region{Size{*side, *side}, fnd::Axes<bool>{true, true}};
        }
        // This is the pass whose frame is kept, and the only one that advances the caller's
        // locator.
        auto laid = layout_body(engine, *shape.body, locator, styles, pod);
        if (!laid)
            return std::unexpected(std::move(laid).error());
        frame = std::move(*laid);
        // The inset has to be added before the background is drawn, because the fill and outline
        // enclose the padded frame and outset ratios refer to its size.
        if (!zero_inset)
            inline_::grow_by_inset(frame, inset, styles);
    }

    // All four sides begin without a stroke and stay so when the stroke is auto and there is a
    // fill.
    Sides<std::optional<vis::FixedStroke>> strokes;
    if (shape.stroke.is_auto()) {
        if (!shape.fill) {
            // Without a fill an automatic stroke becomes the default outline on every side, so
            // that the shape can be seen at all.
            const vis::FixedStroke fallback = text::stroke_unwrap_or_default(text::ResolvedStroke{});
            strokes = {fallback, fallback, fallback, fallback};
        }
    } else {
        strokes = inline_::complete_side_strokes(shape.stroke.custom());
    }
    // With neither a fill nor a stroke on any side, the frame goes back without a background item.
    if (!shape.fill && !strokes.left && !strokes.top && !strokes.right && !strokes.bottom)
        return frame;

    // The outset enlarges only what is drawn. The frame keeps its size, so the layout around it
    // does not notice.
    const Sides<Rel> outset = inline_::sides_or_zero(shape.outset);
    if (shape_form_is_curved(shape.form)) {
        const Size size = frame.size();
        // Left and right refer to the width, top and bottom to the height. A frame of 100pt by
        // 50pt with an outset of 10% on every side draws an ellipse of 120pt by 60pt placed at
        // (-10pt, -5pt).
        const AbsLength left = rel_resolve(outset.left, size.x);
        const AbsLength right = rel_resolve(outset.right, size.x);
        const AbsLength top = rel_resolve(outset.top, size.y);
        const AbsLength bottom = rel_resolve(outset.bottom, size.y);
        const Size drawn{size.x + left + right, size.y + top + bottom};
        // An ellipse has a single outline, so the left stroke stands for all; resolved_outline and
        // the automatic default give the four sides the same one.
        vis::Shape ellipse{curve_from_ellipse(drawn), shape.fill, vis::FillRule::NonZero, strokes.left, shape.span};
        // Pushing to the front of the item list puts the ellipse beneath the body, which was
        // placed earlier.
        frame_push_front(frame, Point{-left, -top}, frame_item_of(std::move(ellipse)));
        return frame;
    }
    // Straight forms pass on all four strokes and corner radii, as these may differ from side to
    // side and corner to corner.
    inline_::add_box_background(frame, shape.fill, strokes, outset, corners_or_zero(shape.radius), shape.span);
    return frame;
}

namespace {

// Shared by rect and square: E selects the element's own fields, the function pointers the style
// getters that belong to it.
template <typename E>
diag::SourceResult<Frame> layout_rect_like(const fnd::Content& element, fnd::EngineContext& engine,
                                           introspection::LocationSplitter& locator, const fnd::StyleChain& styles,
                                           const Region& region, ShapeForm form,
                                           std::optional<vis::Paint> (*fill)(const fnd::StyleChain&),
                                           vis::SidedStroke (*stroke)(const fnd::Content&, const fnd::StyleChain&),
                                           fnd::CornerRadii (*radius)(const fnd::Content&, const fnd::StyleChain&),
                                           RelSides (*inset)(const fnd::Content&, const fnd::StyleChain&),
                                           RelSides (*outset)(const fnd::Content&, const fnd::StyleChain&))
{
    const std::optional<fnd::Content> body = body_of<E>(element, styles);
    // The shape is filled by position, so the order must match the members of BoxedShape. Its body
    // pointer refers to the local above, or is null when there is no body, which selects the
    // default sizes.
    BoxedShape shape{form,
                     body ? &*body : nullptr,
                     own_fill<E>(element, styles, fill),
                     resolved_sided(stroke(element, styles), styles),
                     resolved_sides(inset(element, styles), styles),
                     resolved_sides(outset(element, styles), styles),
                     resolved_corners(radius(element, styles), styles),
                     element.span()};
    return layout_boxed_shape(engine, locator, styles, region, shape);
}

// The counterpart for circle and ellipse: they have one outline instead of four sides and no
// radius field, so the corners are passed empty.
template <typename E>
diag::SourceResult<Frame> layout_ellipse_like(const fnd::Content& element, fnd::EngineContext& engine,
                                              introspection::LocationSplitter& locator, const fnd::StyleChain& styles,
                                              const Region& region, ShapeForm form,
                                              std::optional<vis::Paint> (*fill)(const fnd::StyleChain&),
                                              vis::ShapeStroke (*stroke)(const fnd::Content&, const fnd::StyleChain&),
                                              RelSides (*inset)(const fnd::Content&, const fnd::StyleChain&),
                                              RelSides (*outset)(const fnd::Content&, const fnd::StyleChain&))
{
    const std::optional<fnd::Content> body = body_of<E>(element, styles);
    BoxedShape shape{form,
                     body ? &*body : nullptr,
                     own_fill<E>(element, styles, fill),
                     resolved_outline(stroke(element, styles), styles),
                     resolved_sides(inset(element, styles), styles),
                     resolved_sides(outset(element, styles), styles),
                     fnd::CornerRadii{},
                     element.span()};
    return layout_boxed_shape(engine, locator, styles, region, shape);
}

} // namespace

diag::SourceResult<Frame> layout_rect(const fnd::Content& element, fnd::EngineContext& engine,
                                      introspection::LocationSplitter& locator, const fnd::StyleChain& styles,
                                      const Region& region)
{
    auto scope = utils::timing_scope_if_enabled("layout_rect", element.span().raw());
    // The getters of different elements share the same types, so a call that mixed them up would
    // still compile. Each of these calls must name the getters of its own element.
    return layout_rect_like<vis::RectElem>(element, engine, locator, styles, region, ShapeForm::Rect, &rect_fill,
                                           &rect_stroke, &rect_radius, &rect_inset, &rect_outset);
}

diag::SourceResult<Frame> layout_square(const fnd::Content& element, fnd::EngineContext& engine,
                                        introspection::LocationSplitter& locator, const fnd::StyleChain& styles,
                                        const Region& region)
{
    auto scope = utils::timing_scope_if_enabled("layout_square", element.span().raw());
    // The square form makes layout_boxed_shape force both sides equal; apart from that it follows
    // the path of rect.
    return layout_rect_like<vis::SquareElem>(element, engine, locator, styles, region, ShapeForm::Square,
                                             &square_fill, &square_stroke, &square_radius, &square_inset,
                                             &square_outset);
}

diag::SourceResult<Frame> layout_circle(const fnd::Content& element, fnd::EngineContext& engine,
                                        introspection::LocationSplitter& locator, const fnd::StyleChain& styles,
                                        const Region& region)
{
    auto scope = utils::timing_scope_if_enabled("layout_circle", element.span().raw());
    // The circle form is both curved and quadratic: it gets the extra inset share as well as the
    // measuring pass when the region fixes no side.
    return layout_ellipse_like<vis::CircleElem>(element, engine, locator, styles, region, ShapeForm::Circle,
                                                &circle_fill, &circle_stroke, &circle_inset, &circle_outset);
}

diag::SourceResult<Frame> layout_ellipse(const fnd::Content& element, fnd::EngineContext& engine,
                                         introspection::LocationSplitter& locator, const fnd::StyleChain& styles,
                                         const Region& region)
{
    auto scope = utils::timing_scope_if_enabled("layout_ellipse", element.span().raw());
    // An ellipse is curved but may have unequal sides, so its body is laid out once, directly in
    // the space inside the inset.
    return layout_ellipse_like<vis::EllipseElem>(element, engine, locator, styles, region, ShapeForm::Ellipse,
                                                 &ellipse_fill, &ellipse_stroke, &ellipse_inset, &ellipse_outset);
}

} // namespace tessary::layout::shapes
