// inline_box.cpp - boxes, and the container geometry boxes and blocks share.
#include "tessary/layout/inline/inline_box.hpp"

#include "tessary/foundations/elements/style_field.hpp"
#include "tessary/diag/error_at.hpp"
#include "tessary/diag/internal_error.hpp"
#include "tessary/foundations/calls/routines.hpp"
#include "tessary/layout/box_elem.hpp"
#include "tessary/layout/inline/sides_corners.hpp"
#include "tessary/layout/length_resolve.hpp"
#include "tessary/text_elements/text_styles.hpp"
#include "tessary/utils/internal_fault.hpp"
#include "tessary/utils/timing_scopes.hpp"

#include <algorithm>
#include <cmath>

namespace tessary::layout::inline_ {

namespace fnd = foundations;

namespace {

AbsLength inline_box_finite_or_zero(double raw) noexcept { return std::isfinite(raw) ? AbsLength::raw(raw) : AbsLength(); }

AbsLength resolve_abs(Length length, const fnd::StyleChain& styles)
{
    return length_resolve(length, [&] { return text::scaled_text_size(styles); });
}

Corners<Rel> radii_or_zero(const fnd::CornerRadii& radii)
{
    return Corners<Rel>{radii.top_left.value_or(Rel{}), radii.top_right.value_or(Rel{}),
                        radii.bottom_right.value_or(Rel{}), radii.bottom_left.value_or(Rel{})};
}

// The em parts resolved, so that the shapes read absolute parts only.
Sides<Rel> absolute_sides(const Sides<Rel>& sides, const fnd::StyleChain& styles)
{
    const auto abs = [&](const Rel& r) { return Rel{r.rel, Length{resolve_abs(r.abs, styles), Em()}}; };
    return Sides<Rel>{abs(sides.left), abs(sides.top), abs(sides.right), abs(sides.bottom)};
}

Corners<Rel> absolute_corners(const Corners<Rel>& corners, const fnd::StyleChain& styles)
{
    const auto abs = [&](const Rel& r) { return Rel{r.rel, Length{resolve_abs(r.abs, styles), Em()}}; };
    return Corners<Rel>{abs(corners.top_left), abs(corners.top_right), abs(corners.bottom_right),
                        abs(corners.bottom_left)};
}

} // namespace

AbsLength resolve_rel(Rel rel, AbsLength whole, const fnd::StyleChain& styles)
{
    return rel_resolve(rel, whole, [&] { return text::scaled_text_size(styles); });
}

Sides<Rel> sides_or_zero(const RelSides& sides)
{
    return Sides<Rel>{sides.left.value_or(Rel{}), sides.top.value_or(Rel{}), sides.right.value_or(Rel{}),
                      sides.bottom.value_or(Rel{})};
}

bool sides_are_zero(const Sides<Rel>& sides)
{
    const auto zero = [](const Rel& r) { return r.rel.value == 0.0 && r.abs == Length{}; };
    return zero(sides.left) && zero(sides.top) && zero(sides.right) && zero(sides.bottom);
}

Region block_content_region(ContainerExtent width, ContainerExtent height, const Sides<Rel>& inset,
                            const fnd::StyleChain& styles, Size base)
{
    Size size = base;
    if (width.rel)
        size.x = resolve_rel(*width.rel, base.x, styles);
    if (height.rel)
        size.y = resolve_rel(*height.rel, base.y, styles);
    if (!sides_are_zero(inset)) {
        const AbsLength dx = resolve_rel(inset.left, size.x, styles) + resolve_rel(inset.right, size.x, styles);
        const AbsLength dy = resolve_rel(inset.top, size.y, styles) + resolve_rel(inset.bottom, size.y, styles);
        size = Size{size.x - dx, size.y - dy};
    }
    return Region{size, fnd::Axes<bool>{!width.is_auto && std::isfinite(size.x.to_raw()),
                                        !height.is_auto && std::isfinite(size.y.to_raw())}};
}

void expand_to_region(Frame& frame, const Region& region)
{
    Size size = frame.size();
    if (region.expand.x)
        size.x = region.size.x;
    if (region.expand.y)
        size.y = region.size.y;
    frame.set_size(size);
}

void grow_by_inset(Frame& frame, const Sides<Rel>& inset, const fnd::StyleChain& styles)
{
    const Size size = frame.size();
    // Ratios that take 100% or more of an axis leave nothing to grow back from: that axis
    // keeps its extent and its content stays where it is, instead of dividing by zero or
    // by a negative number.
    const auto degenerate = [](const Rel& a, const Rel& b) { return 1.0 - (a.rel.value + b.rel.value) <= 0.0; };
    const bool flat_x = degenerate(inset.left, inset.right);
    const bool flat_y = degenerate(inset.top, inset.bottom);
    const auto grow = [&](AbsLength length, const Rel& a, const Rel& b) {
        const double ratios = a.rel.value + b.rel.value;
        const AbsLength abs = resolve_abs(a.abs, styles) + resolve_abs(b.abs, styles);
        return inline_box_finite_or_zero((length + abs).to_raw() / (1.0 - (std::isnan(ratios) ? 0.0 : ratios)));
    };
    const Size grown{flat_x ? size.x : grow(size.x, inset.left, inset.right),
                     flat_y ? size.y : grow(size.y, inset.top, inset.bottom)};
    frame.set_size(grown);
    frame_translate(frame, Point{flat_x ? AbsLength() : resolve_rel(inset.left, grown.x, styles),
                                 flat_y ? AbsLength() : resolve_rel(inset.top, grown.y, styles)});
}

Curve box_clip_outline(Size size, const Corners<Rel>& radius, const Sides<Rel>& outset, const fnd::StyleChain& styles)
{
    const AbsLength left = resolve_rel(outset.left, size.x, styles);
    const AbsLength top = resolve_rel(outset.top, size.y, styles);
    const AbsLength right = resolve_rel(outset.right, size.x, styles);
    const AbsLength bottom = resolve_rel(outset.bottom, size.y, styles);
    const AbsLength x0 = -left, y0 = -top, x1 = size.x + right, y1 = size.y + bottom;
    const double w = (x1 - x0).to_raw(), h = (y1 - y0).to_raw();
    const double limit = std::max(0.0, std::min(w, h) / 2.0);
    const double side = std::min(w, h);
    const auto r = [&](const Rel& rel) {
        return AbsLength::raw(std::clamp(resolve_rel(rel, AbsLength::raw(side), styles).to_raw(), 0.0, limit));
    };
    const AbsLength tl = r(radius.top_left), tr = r(radius.top_right), br = r(radius.bottom_right),
                    bl = r(radius.bottom_left);
    Curve curve;
    const auto move = [&](AbsLength x, AbsLength y) { curve.items.push_back({CurveItem::Kind::Move, {Point{x, y}}}); };
    const auto line = [&](AbsLength x, AbsLength y) { curve.items.push_back({CurveItem::Kind::Line, {Point{x, y}}}); };
    move(x0, y0 + tl);
    if (tl.to_raw() > 0)
        curve_arc(curve, Point{x0, y0 + tl}, Point{x0 + tl, y0 + tl}, Point{x0 + tl, y0});
    line(x1 - tr, y0);
    if (tr.to_raw() > 0)
        curve_arc(curve, Point{x1 - tr, y0}, Point{x1 - tr, y0 + tr}, Point{x1, y0 + tr});
    line(x1, y1 - br);
    if (br.to_raw() > 0)
        curve_arc(curve, Point{x1, y1 - br}, Point{x1 - br, y1 - br}, Point{x1 - br, y1});
    line(x0 + bl, y1);
    if (bl.to_raw() > 0)
        curve_arc(curve, Point{x0 + bl, y1}, Point{x0 + bl, y1 - bl}, Point{x0, y1 - bl});
    curve.items.push_back({CurveItem::Kind::Close, {}});
    return curve;
}

void decorate_container(Frame& frame, const ContainerLook& look, const std::optional<fnd::Label>& label,
                        const fnd::StyleChain& styles, syntax::Span span, bool paint)
{
    const FrameKind kind = frame.kind();
    const SideStrokes strokes = complete_side_strokes(resolve_side_strokes(look.stroke, styles));
    const Sides<Rel> outset = absolute_sides(sides_or_zero(look.outset), styles);
    const Corners<Rel> radius = absolute_corners(radii_or_zero(look.radius), styles);
    if (look.clip)
        frame_clip(frame, box_clip_outline(frame.size(), radius, outset, styles));
    if (paint) {
        const bool stroked = strokes.left || strokes.top || strokes.right || strokes.bottom;
        if (look.fill || stroked)
            add_box_background(frame, look.fill, strokes, outset, radius, span);
        if (label)
            frame_label(frame, *label);
    }
    frame.set_kind(kind);
}

diag::SourceResult<Frame> layout_box(const fnd::Content& element, fnd::EngineContext& engine,
                                     introspection::LocationSplitter& locator, const fnd::StyleChain& styles,
                                     Size region)
{
    auto scope = utils::timing_scope_if_enabled("box", element.span().raw());
    const auto& fields = fnd::content_fields<BoxElem>(element);
    const Sizing width = fnd::own_or_style_field(fields.width, styles, BoxElem::table, "width");
    const fnd::Smart<Rel> height = fnd::own_or_style_field(fields.height, styles, BoxElem::table, "height");
    const Sides<Rel> inset = sides_or_zero(fnd::own_or_style_field(fields.inset, styles, BoxElem::table, "inset"));

    ContainerExtent width_extent{width.is_auto(), std::nullopt};
    if (const Rel* rel = std::get_if<Rel>(&width.size))
        width_extent.rel = *rel;
    ContainerExtent height_extent{height.is_auto(), std::nullopt};
    if (!height.is_auto())
        height_extent.rel = height.custom();
    const Region body_region = block_content_region(width_extent, height_extent, inset, styles, region);

    Frame frame;
    const fnd::ContentOrNone body = fnd::own_or_style_field(fields.body, styles, BoxElem::table, "body");
    if (body.content) {
        if (engine.routines == nullptr || engine.routines->layout_single_frame == nullptr)
            return std::unexpected(
                diag::hinted_error_at(element.span(), diag::internal_error("no layout routine for a box body")));
        auto laid = engine.routines->layout_single_frame(engine, *body.content, locator, styles, body_region);
        if (!laid)
            return std::unexpected(std::move(laid).error());
        frame = std::move(*laid);
    } else {
        frame = frame_new_hard(Size{});
    }
    frame.set_kind(FrameKind::Hard);
    expand_to_region(frame, body_region);
    if (!sides_are_zero(inset))
        grow_by_inset(frame, inset, styles);

    ContainerLook look;
    look.fill = fnd::own_or_style_field(fields.fill, styles, BoxElem::table, "fill");
    look.stroke = fnd::own_or_style_field(fields.stroke, styles, BoxElem::table, "stroke");
    look.radius = fnd::own_or_style_field(fields.radius, styles, BoxElem::table, "radius");
    look.outset = fnd::own_or_style_field(fields.outset, styles, BoxElem::table, "outset");
    look.clip = fnd::own_or_style_field(fields.clip, styles, BoxElem::table, "clip");
    decorate_container(frame, look, element.label(), styles, element.span(), true);

    const Rel baseline = fnd::own_or_style_field(fields.baseline, styles, BoxElem::table, "baseline");
    const AbsLength shift = resolve_rel(baseline, frame.size().y, styles);
    if (shift.to_raw() != 0.0)
        frame.set_baseline(frame.baseline().value_or(frame.size().y) - shift);
    return frame;
}

} // namespace tessary::layout::inline_
