// paint.cpp - colours, gradients and tilings as the writer's paints, and strokes.
//
// The writer interpolates gradients in sRGB or CMYK only. Gradients defined in another
// space get extra stops sampled in that space: hue spaces in linear and radial gradients
// (33 samples per pair of stops), and every space in conic gradients, whose colours the
// writer interpolates wedge by wedge.
//
// Placement: a paint relative to its parent is laid out over the enclosing hard frame
// and expressed in the item's own space (the inverse of the item's transform). When that
// transform cannot be inverted (a zero scale), the paint is placed relative to the item
// instead: nothing of the item would be visible anyway, and no number that is not finite
// may reach the file.
#include "tessary/pdf_export/paint.hpp"

#include "tessary/pdf_export/convert.hpp"
#include "tessary/pdf_export/util.hpp"

#include "tessary/visualize/gradient.hpp"
#include "tessary/visualize/tiling.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tessary::pdf_export {

namespace pdf = platform::pdf;
using visualize::Color;
using visualize::ColorSpace;
using visualize::ColorVariant;

namespace {

std::uint8_t byte(float v) { return visualize::unit_to_byte_away(v); }

pdf::Color to_srgb(const Color& color)
{
    const Color c = visualize::color_to_space(color, ColorSpace::Srgb);
    return pdf::Srgb{byte(c.c[0]), byte(c.c[1]), byte(c.c[2])};
}

pdf::Color to_cmyk(const Color& color)
{
    const Color c = visualize::color_to_space(color, ColorSpace::Cmyk);
    return pdf::Cmyk{byte(c.c[0]), byte(c.c[1]), byte(c.c[2]), byte(c.c[3])};
}

// The colour and its opacity are returned apart. A CMYK colour uses all four components for ink,
// which leaves none for alpha, so it is opaque.
std::pair<pdf::Color, std::uint8_t> solid(const Color& color)
{
    switch (color.variant) {
    case ColorVariant::Luma: {
        const Color grey = visualize::color_to_space(color, ColorSpace::D65Gray);
        return {pdf::Grey{byte(grey.c[0])}, byte(grey.alpha())};
    }
    case ColorVariant::Cmyk:
        return {to_cmyk(color), 255};
    default:
        return {to_srgb(color), byte(color.alpha())};
    }
}

// When the paint does not say what it is relative to, text uses the parent, so that a gradient
// runs on across it, and other items use their own box.
bool relative_to_parent(const std::optional<visualize::RelativeTo>& relative, bool on_text)
{
    return relative ? *relative == visualize::RelativeTo::Parent : on_text;
}

// The base transform and the box of a gradient or tiling (see the notes above).
struct Placement {
    // Maps coordinates of the box to those of the item being painted.
    layout::Transform base;
    layout::Size box;
};

Placement placement(const std::optional<visualize::RelativeTo>& relative, bool on_text, const GraphicsState& state,
                    layout::Size size)
{
    const layout::Transform& t = state.transform;
    // transform_invert gives a pure zero scale an inverse of its translation alone; here
    // only a true inverse places the paint in the container.
    const double determinant = t.sx.value * t.sy.value - t.kx.value * t.ky.value;
    // The base first applies the hard frame's transform and then undoes the item's. With
    // translations alone, a frame at x = 20pt and an item at x = 30pt give a shift of -10pt, which
    // puts the box back at the frame's origin.
    if (relative_to_parent(relative, on_text) && std::abs(determinant) >= 1e-12) {
        if (const auto inverse = layout::transform_invert(t))
            return {transform_pre_concat(*inverse, state.hard_frame_transform), state.hard_frame_size};
    }
    // A side of zero length becomes 1pt, so that a horizontal line still has a box with an area:
    // the gradients scale by this width and height, and a zero would collapse them.
    const layout::AbsLength one_point = layout::AbsLength::pt(1);
    return {layout::Transform::identity(),
            layout::Size{size.x.to_raw() == 0 ? one_point : size.x, size.y.to_raw() == 0 ? one_point : size.y}};
}

float finite_or_zero(float v) { return std::isfinite(v) ? v : 0.0F; }

// These spaces hold a hue angle. Blending two such colours in sRGB would not follow the path
// around the hue circle, hence the denser sampling in gradient_stops.
bool hue_space(ColorSpace space)
{
    return space == ColorSpace::Oklch || space == ColorSpace::Hsl || space == ColorSpace::Hsv;
}

// The first stop is written once, then each pair adds its samples and its own end, so offsets
// follow the order of the gradient's list. An empty list gives no stops.
std::vector<pdf::Stop> gradient_stops(const visualize::GradientData& gradient)
{
    const auto stops = visualize::gradient_stop_list(gradient);
    std::vector<pdf::Stop> out;
    if (stops.empty())
        return out;
    // One colour space serves the whole list: a single stop that is not CMYK turns them all to
    // sRGB.
    const bool use_cmyk = std::ranges::all_of(stops, [](const auto& s) { return s.color.variant == ColorVariant::Cmyk; });
    push_stop(use_cmyk, out, stops[0].color, stops[0].offset);
    for (std::size_t i = 0; i + 1 < stops.size(); ++i) {
        const auto& [c1, t] = stops[i];
        const auto& [c2, u] = stops[i + 1];
        if (gradient.kind == visualize::GradientKind::Conic) {
            // Two stops at one offset form a hard edge. There is nothing to sample between them,
            // and the division by u - t below would be by zero; the end stop pushed after the
            // branch makes the jump.
            if (t != u) {
                // The widest step between samples, as a share of the full turn. A pair from 0 to
                // 0.5 gets about 10 samples at 0.05, about 100 in a hue space at 0.005, and 2 at
                // 0.25 when both colours are equal.
                double w = 0.05;
                if (visualize::color_eq(c1, c2))
                    w = 0.25;
                else if (hue_space(gradient.space))
                    w = 0.005;
                const double step = std::min(u - t, w);
                for (double a = t; a < u;) {
                    // The last step is cut to land exactly on u, which both ends the loop and
                    // gives c2 its full weight.
                    a = std::min(a + step, u);
                    const double v = (a - t) / (u - t);
                    const auto mixed = mix_two_colors(c1, static_cast<float>(1 - v), c2, static_cast<float>(v),
                                                      gradient.space);
                    push_stop(use_cmyk, out, mixed ? *mixed : c2, a);
                }
            }
        } else if (hue_space(gradient.space)) {
            for (int k = 0; k <= 32; ++k) {
                // The ratio runs within this pair, while the sampler takes an offset along the
                // whole gradient, so it is mapped first: between 0.2 and 0.6, k = 16 gives 0.4.
                const double r = k / 32.0;
                double p = r * u + (1 - r) * t;
                if (std::isnan(p))
                    p = 0;
                push_stop(use_cmyk, out, visualize::gradient_sample_ratio(gradient, p), p);
            }
        }
        push_stop(use_cmyk, out, c2, u);
    }
    return out;
}

// fmod keeps the sign of its operand, so a negative remainder is moved up by a turn: -90 degrees
// becomes 270. The result picks the starting corner in linear.
double turn_degrees(double radians)
{
    double d = std::fmod(radians * 180 / std::numbers::pi, 360.0);
    if (d < 0)
        d += 360;
    return std::isnan(d) ? 0 : d;
}

// A transform in engine units, or the identity's placement when it is not finite.
pdf::Transform pdf_transform_or_identity(const layout::Transform& t)
{
    return to_pdf_transform(t).value_or(pdf::Transform::identity());
}

// The line is computed in a unit square, which the transform then stretches to the box.
pdf::Paint linear(const visualize::GradientData& g, const Placement& p)
{
    const float w = finite_or_zero(to_points(p.box.x)), h = finite_or_zero(to_points(p.box.y));
    double ratio = static_cast<double>(w) / h;
    // A box with both sides zero gives 0/0, which is not a number; it must not reach the angle.
    if (std::isnan(ratio))
        ratio = 0;
    const double theta = visualize::angle_for_aspect(g.angle, ratio);
    // This is the extent of the unit square along the direction, so the line just spans it from
    // corner to corner. At 0 degrees the length is 1 and the vector (1, 0); at 45 degrees it is
    // the square root of 2 and the vector (1, 1).
    const double length = std::abs(std::sin(theta)) + std::abs(std::cos(theta));
    const double vx = length * std::cos(theta), vy = length * std::sin(theta);
    const double degrees = turn_degrees(theta);
    double sx = 0, sy = 0;
    // The start is the corner that the direction leads away from. Up to 90 degrees that is the
    // origin, so nothing changes; at 180 degrees the vector is (-1, 0) and the line runs from (1,
    // 0) to (0, 0).
    if (degrees <= 90) {
    } else if (degrees <= 180) {
        sx = 1;
    } else if (degrees <= 270) {
        sx = 1, sy = 1;
    } else {
        sy = 1;
    }
    const pdf::Transform transform = pdf::concat(pdf_transform_or_identity(p.base), pdf::Transform::scale(w, h));
    return pdf::LinearGradient{static_cast<float>(sx),      static_cast<float>(sy), static_cast<float>(sx + vx),
                               static_cast<float>(sy + vy), transform,              gradient_stops(g),
                               g.anti_alias};
}

// Centres and radii are shares of the box and are stretched with it, so the circles become
// ellipses when the box is not square.
pdf::Paint radial(const visualize::GradientData& g, const Placement& p)
{
    const float w = finite_or_zero(to_points(p.box.x)), h = finite_or_zero(to_points(p.box.y));
    const pdf::Transform transform = pdf::concat(pdf_transform_or_identity(p.base), pdf::Transform::scale(w, h));
    return pdf::RadialGradient{static_cast<float>(g.focal_center.x), static_cast<float>(g.focal_center.y),
                               static_cast<float>(g.focal_radius),   static_cast<float>(g.center.x),
                               static_cast<float>(g.center.y),       static_cast<float>(g.radius),
                               transform,                            gradient_stops(g),
                               g.anti_alias};
}

// Unlike the other two kinds, this one works in points and not in a stretched unit square, since
// an uneven scale would distort the angles of the sweep.
pdf::Paint conic(const visualize::GradientData& g, const Placement& p)
{
    const float w = finite_or_zero(to_points(p.box.x)), h = finite_or_zero(to_points(p.box.y));
    const float cx = static_cast<float>(g.center.x) * w, cy = static_cast<float>(g.center.y) * h;
    // The layout transforms take engine units, so the centre is converted back from points.
    auto units = [](float points) {
        const double raw = static_cast<double>(points) * layout::AbsLength::units_per_pt;
        return layout::AbsLength::raw(std::isnan(raw) ? 0 : raw);
    };
    const layout::Point centre{units(cx), units(cy)};
    // Flipping x about the centre reverses the direction of the sweep and leaves the centre in
    // place.
    const layout::Transform mirror = layout::transform_scale_at(layout::Ratio{-1}, layout::Ratio{1}, centre);
    const layout::Transform rotate = layout::transform_rotate_at(layout::Angle{g.angle}, centre);
    // A point is mirrored, then rotated, then placed by the base. With the mirror and the rotation
    // swapped, the gradient's angle would turn the opposite way.
    const layout::Transform placed = transform_pre_concat(p.base, transform_pre_concat(rotate, mirror));
    return pdf::SweepGradient{finite_or_zero(cx), finite_or_zero(cy), 0, 360, pdf_transform_or_identity(placed),
                              gradient_stops(g),  g.anti_alias};
}

} // namespace

void push_stop(bool use_cmyk, std::vector<pdf::Stop>& stops, const Color& color, double offset)
{
    // The offset is forced into 0 to 1, and one that is not a number becomes 0. The stop's colour
    // is kept in either case.
    const float at = std::clamp(static_cast<float>(std::isnan(offset) ? 0 : offset), 0.0F, 1.0F);
    if (use_cmyk) {
        stops.push_back({at, to_cmyk(color), 1});
        return;
    }
    // Opacity passes through a byte, so stops have the same 256 levels as solid paints.
    stops.push_back({at, to_srgb(color), byte(color.alpha()) / 255.0F});
}

std::expected<Color, std::string_view> mix_two_colors(const Color& first, float first_weight, const Color& second,
                                                      float second_weight, ColorSpace space)
{
    // The weights need not add up to 1, as the result is divided by their sum: 1 and 3 mean a
    // quarter and three quarters. The negated test below also rejects a sum that is not a number.
    const float sum = first_weight + second_weight;
    if (!(sum > 0))
        return std::unexpected("sum of weights must be positive");
    auto a = visualize::color_to_vec4(visualize::color_to_space(first, space));
    auto b = visualize::color_to_vec4(visualize::color_to_space(second, space));
    // The hue sits first in HSL and HSV, third in Oklch.
    const int hue = space == ColorSpace::Oklch ? 2 : (space == ColorSpace::Hsl || space == ColorSpace::Hsv) ? 0 : -1;
    // Hues blend along the shorter arc. For 350 and 30 the difference is 320, so 30 becomes 390
    // and the even mix is 370, the same hue as 10; the plain mean of 190 would lie on the far side
    // of the circle.
    if (hue >= 0 && std::abs(a[hue] - b[hue]) > 180) {
        if (a[hue] < b[hue])
            a[hue] += 360;
        else
            b[hue] += 360;
    }
    std::array<float, 4> m{};
    for (int k = 0; k < 4; ++k)
        m[k] = (a[k] * first_weight + b[k] * second_weight) / sum;
    // The mixing space decides the kind of the result, whatever kinds the inputs had. A grey has
    // one channel, so just the first component and the alpha are taken.
    const ColorVariant variant = visualize::color_space_variant(space);
    if (variant == ColorVariant::Luma)
        return Color::luma(m[0], m[3]);
    return Color::of(variant, m[0], m[1], m[2], m[3]);
}

// The byte returned beside the paint is its opacity. Gradients and tilings return 255 because
// theirs lies in the stops or in the drawn cell. The size matters just for paints placed relative
// to the item.
diag::SourceResult<std::pair<pdf::Paint, std::uint8_t>> convert_paint(ConversionContext& context,
                                                                      const visualize::Paint& paint, bool on_text,
                                                                      pdf::Surface& surface,
                                                                      const GraphicsState& state, layout::Size size)
{
    switch (paint.kind()) {
    case visualize::Paint::Kind::Solid: {
        auto [color, alpha] = solid(*paint.color());
        return std::pair<pdf::Paint, std::uint8_t>{color, alpha};
    }
    case visualize::Paint::Kind::Gradient: {
        const visualize::GradientData& g = *visualize::value_gradient(paint.value());
        const Placement p = placement(g.relative, on_text, state, size);
        switch (g.kind) {
        case visualize::GradientKind::Linear:
            return std::pair<pdf::Paint, std::uint8_t>{linear(g, p), 255};
        case visualize::GradientKind::Radial:
            return std::pair<pdf::Paint, std::uint8_t>{radial(g, p), 255};
        case visualize::GradientKind::Conic:
            return std::pair<pdf::Paint, std::uint8_t>{conic(g, p), 255};
        }
        break;
    }
    case visualize::Paint::Kind::Tiling:
        break;
    }
    const visualize::TilingData& tiling = *visualize::value_tiling(paint.value());
    // A tiling has no box: relative to the item, its grid starts at the item's origin.
    const Placement p = placement(tiling.relative, on_text, state, size);
    pdf::Surface cell = surface.new_stream();
    // The cell is drawn with a fresh walk whose one state has the size of the tiling's frame, so
    // the item's transform does not leak into it. Link areas gathered in this walk are not passed
    // on to the page's walk.
    PageWalkContext walk{std::nullopt, {GraphicsState{{}, {}, tiling.frame.size()}}, {}};
    // Content of a cell is drawn outside the logical tree; handle_link reads this flag to refuse
    // links under PDF/UA-1. The old value is kept, not assumed false, because a tiling may itself
    // be painted inside another tiling.
    const bool suspended = std::exchange(context.tagging_suspended, true);
    auto drawn = handle_frame(walk, tiling.frame, std::nullopt, cell, context);
    // Restored before the error check, so that a failed cell does not leave tagging suspended for
    // the rest of the export.
    context.tagging_suspended = suspended;
    if (!drawn)
        return std::unexpected(std::move(drawn).error());
    const pdf::StreamId stream = std::move(cell).finish_stream();
    // The last two values are the distance from one cell to the next: a cell 10pt wide with 2pt of
    // spacing repeats every 12pt.
    const pdf::TilingPattern pattern{stream,
                                     pdf_transform_or_identity(p.base),
                                     finite_or_zero(to_points(tiling.size.x)),
                                     finite_or_zero(to_points(tiling.size.y)),
                                     finite_or_zero(to_points(tiling.size.x + tiling.spacing.x)),
                                     finite_or_zero(to_points(tiling.size.y + tiling.spacing.y))};
    return std::pair<pdf::Paint, std::uint8_t>{pattern, 255};
}

diag::SourceResult<pdf::Stroke> make_pdf_stroke(ConversionContext& context, const visualize::FixedStroke& stroke,
                                                bool on_text, pdf::Surface& surface, const GraphicsState& state,
                                                layout::Size size)
{
    auto paint = convert_paint(context, stroke.paint, on_text, surface, state, size);
    if (!paint)
        return std::unexpected(std::move(paint).error());
    pdf::Stroke out;
    out.paint = std::move(paint->first);
    out.opacity = paint->second / 255.0F;
    out.width = to_points(stroke.thickness);
    out.miter_limit = static_cast<float>(stroke.miter_limit);
    // The casts for cap and join carry over the numeric values, so the enums of both sides must
    // list their members in the same order.
    out.cap = static_cast<pdf::LineCap>(stroke.cap);
    out.join = static_cast<pdf::LineJoin>(stroke.join);
    // Without a dash pattern the writer's field stays unset. The array and phase are lengths and
    // are converted to points like the thickness.
    if (stroke.dash) {
        pdf::Dash dash;
        for (const layout::AbsLength length : stroke.dash->array)
            dash.array.push_back(to_points(length));
        dash.offset = to_points(stroke.dash->phase);
        out.dash = std::move(dash);
    }
    return out;
}

} // namespace tessary::pdf_export
