// text_run_metrics.cpp - text-run width and bounding box.
#include "tessary/text/text_run_metrics.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tessary::text {

namespace {

// A non-number counts as 0.
double or_zero(double x) noexcept { return std::isnan(x) ? 0.0 : x; }

// Ems to points at the run's size; a product that is not finite counts as 0.
double at(double ems, double size) noexcept
{
    const double points = or_zero(ems) * size;
    return std::isfinite(points) ? points : 0.0;
}

// The page's y of a font y; the negation of a non-number is 0.
double flip(double y) noexcept { return std::isnan(y) ? 0.0 : -y; }

} // namespace

double text_run_width(const TextRunView& run) noexcept
{
    double ems = 0.0;
    for (const RunGlyph& glyph : run.glyphs)
        ems += glyph.x_advance;
    const double width = or_zero(ems) * run.size;
    return std::isfinite(width) ? width : 0.0;
}

TextRunBox text_run_bbox(const TextRunView& run) noexcept
{
    constexpr double inf = std::numeric_limits<double>::infinity();
    double min_x = inf, min_y = inf, max_x = -inf, max_y = -inf;
    double cx = 0.0, cy = 0.0;  // the pen, points
    for (const RunGlyph& glyph : run.glyphs) {
        const std::optional<GlyphBox> box = run.glyph_box ? run.glyph_box(run.font, glyph.id) : std::nullopt;
        if (box) {
            auto scale = [&](std::int16_t units) { return at(or_zero(units / run.units_per_em), run.size); };
            const double ox = at(glyph.x_offset, run.size);
            const double oy = at(glyph.y_offset, run.size);
            const double left = scale(box->x_min) + cx + ox;
            const double right = scale(box->x_max) + cx + ox;
            const double bottom = scale(box->y_min) + cy + oy;
            const double top = scale(box->y_max) + cy + oy;
            min_x = std::min({min_x, left, right});
            max_x = std::max({max_x, left, right});
            min_y = std::min({min_y, bottom, top});
            max_y = std::max({max_y, bottom, top});
        }
        cx += at(glyph.x_advance, run.size);
        cy += at(glyph.y_advance, run.size);
    }
    return TextRunBox{min_x, flip(min_y), max_x, flip(max_y)};
}

} // namespace tessary::text
