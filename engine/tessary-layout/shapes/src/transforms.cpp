// transforms.cpp - move, rotate, scale and skew, and the bounds of a transformed box.
#include "tessary/layout/shapes/transforms.hpp"

#include "tessary/diag/error_at.hpp"
#include "tessary/foundations/elements/element_record.hpp"
#include "tessary/layout/alignment_resolve.hpp"
#include "tessary/layout/flow/layout_flow.hpp"
#include "tessary/layout_types/fragment.hpp"
#include "tessary/layout_types/layout_regions.hpp"
#include "tessary/layout/length_resolve.hpp"
#include "tessary/layout/transform_elems.hpp"
#include "tessary/text_elements/text_styles.hpp"
#include "tessary/utils/timing_scopes.hpp"

#include "tessary/foundations/elements/style_field.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <variant>

namespace tessary::layout::shapes {

namespace fnd = foundations;

namespace {

// Lays out a body and then changes the geometry of the resulting frame. Move just shifts the
// frame, while rotate, skew and scale each work out a matrix, an origin and a measuring size and
// pass them to layout_transformed. There the reflow flag decides: without it the body is laid out
// once in the given region, with it the body is measured, laid out again at that size, and the
// frame is resized to the bounds from transform_bounds. Measuring passes use a copy of the
// locator, so the caller's one advances just for the layout that is kept.
constexpr double infinity = std::numeric_limits<double>::infinity();

// Products such as 0 * infinity and quotients such as 0 / 0 give NaN, which would spread through
// later sums; here they count as zero. Infinities pass through unchanged.
double nan_zero(double v) noexcept { return std::isnan(v) ? 0.0 : v; }

// For an extent of 40 the offsets are 0, 20 and 40. The return after the switch covers a value
// outside the three enumerators.
AbsLength transforms_aligned_offset(FixedAlignment align, AbsLength extent) noexcept
{
    switch (align) {
    case FixedAlignment::Start: return AbsLength();
    case FixedAlignment::Center: return extent * 0.5;
    case FixedAlignment::End: return extent;
    }
    return AbsLength();
}

// Narrows flow layout to one region in and one frame out, so the functions below never deal with a
// fragment of several frames. A layout error is passed on unchanged.
diag::SourceResult<Frame> layout_one(fnd::EngineContext& engine, const fnd::Content& body,
                                     introspection::LocationSplitter& locator, const fnd::StyleChain& styles,
                                     const Region& region)
{
    auto fragment = flow::layout_fragment(engine, body, locator, styles, regions_from_region(region));
    if (!fragment)
        return std::unexpected(std::move(fragment).error());
    return fragment_into_frame(std::move(*fragment));
}

// The element's origin over the chain's, center + horizon closing it, resolved.
template <typename E>
ResolvedAlignment origin_of(const fnd::Content& element, const fnd::StyleChain& styles)
{
    const Alignment origin =
        foundations::own_or_style_field(fnd::content_fields<E>(element).origin, styles, E::table, "origin");
    return resolve_alignment(origin, styles);
}

template <typename E>
bool reflow_of(const fnd::Content& element, const fnd::StyleChain& styles)
{
    return foundations::own_or_style_field(fnd::content_fields<E>(element).reflow, styles, E::table, "reflow");
}

// Both axes must be finite; a NaN on either one also makes this false.
bool size_finite(Size s) noexcept { return std::isfinite(s.x.to_raw()) && std::isfinite(s.y.to_raw()); }

// Matches the way transform_bounds applies a matrix: x' = sx * x + kx * y and y' = ky * x + sy *
// y. A quarter turn therefore takes (1, 0) to (0, 1) and (0, 1) to (-1, 0).
Transform rotation(double radians) noexcept
{
    Transform t;
    t.sx = Ratio{std::cos(radians)};
    t.ky = Ratio{std::sin(radians)};
    t.kx = Ratio{-std::sin(radians)};
    t.sy = Ratio{std::cos(radians)};
    return t;
}

} // namespace

// Maps the four corners of a box that starts at (0, 0) and returns the size of the upright box
// around them, plus the shift that brings its smallest corner back to (0, 0). A 40 by 20 box under
// a quarter turn spans x from -20 to 0 and y from 0 to 40, so the offset is (20, 0) and the size
// 20 by 40.
TransformedBounds transform_bounds(Size size, const Transform& t) noexcept
{
    // Each product is cleared of NaN before it is added, so a zero coefficient on an infinite side
    // adds nothing and the other terms survive.
    const auto term = [](double k, double v) { return nan_zero(k * v); };
    const double w = size.x.to_raw();
    const double h = size.y.to_raw();
    // Starting from opposite infinities lets the first corner replace all four limits.
    double min_x = infinity, min_y = infinity, max_x = -infinity, max_y = -infinity;
    // Such a matrix turns the rectangle into a parallelogram, whose extremes lie at its corners,
    // so no other points are needed.
    for (auto [x, y] : {std::pair{0.0, 0.0}, std::pair{w, 0.0}, std::pair{0.0, h}, std::pair{w, h}}) {
        // The outer nan_zero is still needed, as infinity plus minus infinity is NaN even when
        // both terms are valid.
        const double px = nan_zero(term(t.sx.value, x) + term(t.kx.value, y) + t.tx.to_raw());
        const double py = nan_zero(term(t.ky.value, x) + term(t.sy.value, y) + t.ty.to_raw());
        min_x = std::min(min_x, px);
        min_y = std::min(min_y, py);
        max_x = std::max(max_x, px);
        max_y = std::max(max_y, py);
    }
    return TransformedBounds{Point{AbsLength::raw(nan_zero(-min_x)), AbsLength::raw(nan_zero(-min_y))},
                             Size{AbsLength::raw(nan_zero(std::fabs(max_x - min_x))),
                                  AbsLength::raw(nan_zero(std::fabs(max_y - min_y)))}};
}

// With reflow, measure bounds the first pass and region is not used; without it, region is used
// and measure is ignored. The transform is given about (0, 0) and is moved to the origin here.
diag::SourceResult<Frame> layout_transformed(fnd::EngineContext& engine, introspection::LocationSplitter& locator,
                                             const Region& region, Size measure, const fnd::StyleChain& styles,
                                             const fnd::Content& body, const Transform& transform,
                                             ResolvedAlignment origin, bool reflow)
{
    Frame frame;
    if (reflow) {
        // Both passes draw the same locations: the measurement works on a copy.
        introspection::LocationSplitter measuring = locator;
        // Expansion is off on both axes so that the pass reports the size the body takes by
        // itself, not that of the space offered.
        auto measured = layout_one(engine, body, measuring, styles, Region{measure, fnd::Axes<bool>{false, false}});
        if (!measured)
            return std::unexpected(std::move(measured).error());
        // The second pass gets exactly the measured size, with expansion on, so the body is laid
        // out against its own size.
        auto laid = layout_one(engine, body, locator, styles, Region{measured->size(), fnd::Axes<bool>{true, true}});
        if (!laid)
            return std::unexpected(std::move(laid).error());
        frame = std::move(*laid);
    } else {
        auto laid = layout_one(engine, body, locator, styles, region);
        if (!laid)
            return std::unexpected(std::move(laid).error());
        frame = std::move(*laid);
    }
    const Size size = frame.size();
    // The origin is taken from the finished frame, not from the region, so it has to wait until
    // layout is done.
    const Point o{transforms_aligned_offset(origin.x, size.x), transforms_aligned_offset(origin.y, size.y)};
    // A point is moved so that the origin lies at (0, 0), transformed, then moved back, which
    // leaves the origin in place. A centred origin in a 40 by 20 frame is (20, 10).
    const Transform ts = transform_compose(transform_compose(Transform::translate(o.x, o.y), transform),
                                           Transform::translate(-o.x, -o.y));
    frame_transform(frame, ts);
    if (reflow) {
        // Bounds beyond any finite extent (a huge factor on a large body) keep the body's
        // footprint: a frame is always of finite size.
        const TransformedBounds bounds = transform_bounds(size, ts);
        // With a quarter turn about the centre, a 40 by 20 body spans x from 10 to 30 and y from
        // -10 to 30. The content is shifted by (-10, 10) and the frame becomes 20 by 40.
        if (size_finite(bounds.size)) {
            frame_translate(frame, bounds.offset);
            frame.set_size(bounds.size);
        }
    }
    return frame;
}

// The shift is applied after layout, so dx and dy have no effect on the space the body is given.
diag::SourceResult<Frame> layout_move(const fnd::Content& element, fnd::EngineContext& engine,
                                      introspection::LocationSplitter& locator, const fnd::StyleChain& styles,
                                      const Region& region)
{
    auto scope = utils::timing_scope_if_enabled("layout_move", element.span().raw());
    const auto& fields = fnd::content_fields<MoveElem>(element);
    auto frame = layout_one(engine, fields.body, locator, styles, region);
    if (!frame)
        return frame;
    const Rel dx = foundations::own_or_style_field(fields.dx, styles, MoveElem::table, "dx");
    const Rel dy = foundations::own_or_style_field(fields.dy, styles, MoveElem::table, "dy");
    // Relative parts resolve against the region, not the body: 50% in a region 200 wide is 100.
    // The text size is passed as a callable for lengths that depend on it.
    frame_translate(*frame, rel_axes_resolve(fnd::Axes<Rel>{dx, dy}, region.size,
                                             [&] { return text::scaled_text_size(styles); }));
    return frame;
}

diag::SourceResult<Frame> layout_rotate(const fnd::Content& element, fnd::EngineContext& engine,
                                        introspection::LocationSplitter& locator, const fnd::StyleChain& styles,
                                        const Region& region)
{
    auto scope = utils::timing_scope_if_enabled("layout_rotate", element.span().raw());
    const auto& fields = fnd::content_fields<RotateElem>(element);
    const double angle = foundations::own_or_style_field(fields.angle, styles, RotateElem::table, "angle").radians;
    const ResolvedAlignment origin = origin_of<RotateElem>(element, styles);
    // The region is turned back by the angle to find the space for the measuring pass; at a
    // quarter turn, 100 by 50 becomes 50 by 100. One infinite side makes both sides infinite,
    // since a rotation mixes the axes.
    const Size measure = size_finite(region.size) ? transform_bounds(region.size, rotation(-angle)).size
                                                  : Size{AbsLength::raw(infinity), AbsLength::raw(infinity)};
    return layout_transformed(engine, locator, region, measure, styles, fields.body, rotation(angle), origin,
                              reflow_of<RotateElem>(element, styles));
}

diag::SourceResult<Frame> layout_skew(const fnd::Content& element, fnd::EngineContext& engine,
                                      introspection::LocationSplitter& locator, const fnd::StyleChain& styles,
                                      const Region& region)
{
    auto scope = utils::timing_scope_if_enabled("layout_skew", element.span().raw());
    const auto& fields = fnd::content_fields<SkewElem>(element);
    const Angle ax = foundations::own_or_style_field(fields.ax, styles, SkewElem::table, "ax");
    const Angle ay = foundations::own_or_style_field(fields.ay, styles, SkewElem::table, "ay");
    const Transform skew = transform_skew(ax, ay);
    const ResolvedAlignment origin = origin_of<SkewElem>(element, styles);
    // As in layout_rotate, a region with an infinite side is measured without limits on both axes,
    // because a skew also mixes them.
    const Size measure = size_finite(region.size) ? transform_bounds(region.size, skew).size
                                                  : Size{AbsLength::raw(infinity), AbsLength::raw(infinity)};
    return layout_transformed(engine, locator, region, measure, styles, fields.body, skew, origin,
                              reflow_of<SkewElem>(element, styles));
}

diag::SourceResult<Frame> layout_scale(const fnd::Content& element, fnd::EngineContext& engine,
                                       introspection::LocationSplitter& locator, const fnd::StyleChain& styles,
                                       const Region& region)
{
    auto scope = utils::timing_scope_if_enabled("layout_scale", element.span().raw());
    const auto& fields = fnd::content_fields<ScaleElem>(element);

    // The body's natural size, measured at most once and only for a length factor.
    std::optional<Size> natural;
    // The first success is stored, so two length factors share one measurement. Expansion is off;
    // otherwise the region's size could be measured in place of the body's.
    const auto natural_size = [&]() -> diag::SourceResult<Size> {
        if (!natural) {
            introspection::LocationSplitter measuring = locator;
            auto measured = layout_one(engine, fields.body, measuring, styles,
                                       Region{region.size, fnd::Axes<bool>{false, false}});
            if (!measured)
                return std::unexpected(std::move(measured).error());
            natural = measured->size();
        }
        return *natural;
    };
    // An empty result stands for auto and is filled in from the other axis later. A ratio that is
    // not finite becomes 1.
    const auto factor = [&](const ScaleAmount& amount, bool horizontal) -> diag::SourceResult<std::optional<double>> {
        if (const auto* ratio = std::get_if<Ratio>(&amount.amount))
            return std::isfinite(ratio->value) ? ratio->value : 1.0;
        if (const auto* length = std::get_if<Length>(&amount.amount)) {
            const Size body = TESSARY_TRY(natural_size());
            const AbsLength target = length_resolve(*length, [&] { return text::scaled_text_size(styles); });
            // A length is a target extent: 50 over a body 200 wide gives a factor of 0.25.
            const double quotient = nan_zero(target.to_raw() / (horizontal ? body.x : body.y).to_raw());
            // A length over a body of no extent gives no finite factor: leave that axis unscaled.
            return std::isfinite(quotient) ? quotient : 1.0;
        }
        return std::optional<double>();
    };
    const std::optional<double> x =
        TESSARY_TRY(factor(foundations::own_or_style_field(fields.x, styles, ScaleElem::table, "x"), true));
    const std::optional<double> y =
        TESSARY_TRY(factor(foundations::own_or_style_field(fields.y, styles, ScaleElem::table, "y"), false));
    if (!x && !y)
        return std::unexpected(diag::error_at(element.span(), "x and y cannot both be auto"));
    // An auto axis copies the other's factor and so keeps the proportions: x at 0.25 with y auto
    // gives 0.25 for both. The check above has ruled out two empty values, so the inner 1.0 is
    // never the result.
    const double sx = x.value_or(y.value_or(1.0));
    const double sy = y.value_or(x.value_or(1.0));

    // Divides the region by the factor, so 100 at a factor of 2 leaves 50 for the body. A factor
    // of -2 also gives 50, as fabs drops the mirroring sign. A factor of 0 has an infinite inverse
    // and yields 0. Axes are handled apart because scaling does not mix them, so an infinite one
    // stays infinite on its own.
    const auto measure_axis = [](AbsLength extent, double s) {
        if (!std::isfinite(extent.to_raw()))
            return extent;
        const double inverse = nan_zero(1.0 / s);
        const double product = extent.to_raw() * inverse;
        return AbsLength::raw(std::isfinite(product) ? std::fabs(product) : 0.0);
    };
    const Size measure{measure_axis(region.size.x, sx), measure_axis(region.size.y, sy)};
    Transform scale;
    scale.sx = Ratio{sx};
    scale.sy = Ratio{sy};
    return layout_transformed(engine, locator, region, measure, styles, fields.body, scale,
                              origin_of<ScaleElem>(element, styles), reflow_of<ScaleElem>(element, styles));
}

} // namespace tessary::layout::shapes
