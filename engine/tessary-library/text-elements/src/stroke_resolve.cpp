// stroke_resolve.cpp - resolving strokes against the text size and filling their parts.
#include "tessary/text_elements/stroke_resolve.hpp"

#include "tessary/text_elements/text_styles.hpp"

#include <algorithm>
#include <cmath>

namespace tessary::text {

namespace fnd = foundations;
using layout::AbsLength;

namespace {

// A length that is not finite counts as 0, as NaN does everywhere.
AbsLength finite(AbsLength length) { return std::isfinite(length.to_raw()) ? length : AbsLength(); }

// The check comes after resolving, because the result depends on the styles as well as on the
// length given.
AbsLength resolve_finite(layout::Length length, const fnd::StyleChain& styles)
{
    return finite(resolve_length(length, styles));
}

// The pattern with "dot" entries at the thickness; none when it would not draw as a dash
// (an entry below 0, or none above 0), which is solid.
std::optional<FixedDash> fixed_dash(const fnd::DashPattern<AbsLength>& pattern, AbsLength thickness)
{
    // Entries are made concrete before they are judged, because "dot" counts with its real size:
    // "dot" and 2pt at a thickness of 1pt give 1pt, 2pt, but "dot" alone at thickness 0 has
    // nothing above 0 and is solid. An empty pattern is solid too.
    FixedDash dash;
    dash.array.reserve(pattern.array.size());
    for (const fnd::DashLength<AbsLength>& entry : pattern.array)
        dash.array.push_back(entry.is_line_width() ? thickness : finite(*entry.length));
    const bool negative = std::any_of(dash.array.begin(), dash.array.end(),
                                      [](AbsLength l) { return l.to_raw() < 0.0; });
    const bool drawn = std::any_of(dash.array.begin(), dash.array.end(),
                                   [](AbsLength l) { return l.to_raw() > 0.0; });
    if (negative || !drawn)
        return std::nullopt;
    dash.phase = finite(pattern.phase);
    return dash;
}

} // namespace

// Makes lengths absolute but fills in nothing: a part that is unset stays unset, so that
// stroke_unwrap_or can still tell it from a part that was given.
ResolvedStroke resolve_stroke(const visualize::StrokeValue& stroke, const fnd::StyleChain& styles)
{
    ResolvedStroke out;
    out.paint = stroke.paint;
    if (stroke.thickness)
        out.thickness = resolve_finite(*stroke.thickness, styles);
    out.cap = stroke.cap;
    out.join = stroke.join;
    // Two optionals lie within each other: the outer one empty means no dash was given, the inner
    // one empty means a solid line was asked for.
    if (stroke.dash) {
        if (!*stroke.dash) {
            // Sets the outer optional and leaves the inner one empty. Assigning nullopt would
            // clear the outer one, and the fallback's dash would come back.
            out.dash.emplace(std::nullopt);
        } else {
            const fnd::DashPattern<layout::Length>& given = **stroke.dash;
            fnd::DashPattern<AbsLength> pattern;
            pattern.array.reserve(given.array.size());
            // A "dot" entry stays symbolic here, since the thickness may still be unset;
            // fixed_dash puts the number in.
            for (const fnd::DashLength<layout::Length>& entry : given.array)
                pattern.array.push_back(entry.is_line_width()
                                            ? fnd::DashLength<AbsLength>::line_width()
                                            : fnd::DashLength<AbsLength>{resolve_finite(*entry.length, styles)});
            pattern.phase = resolve_finite(given.phase, styles);
            out.dash.emplace(std::move(pattern));
        }
    }
    out.miter_limit = stroke.miter_limit;
    return out;
}

// Fills each unset part from the fallback and turns the dash into plain lengths.
FixedStroke stroke_unwrap_or(const ResolvedStroke& stroke, const FixedStroke& fallback)
{
    FixedStroke out;
    // Settled before the dash, which needs the final thickness for its "dot" entries.
    out.thickness = finite(stroke.thickness.value_or(fallback.thickness));
    // A given dash wins even when it is solid. The fallback's dash is taken as it stands, with
    // lengths already fixed, and isn't rescaled to the new thickness.
    if (stroke.dash)
        out.dash = *stroke.dash ? fixed_dash(**stroke.dash, out.thickness) : std::nullopt;
    else
        out.dash = fallback.dash;
    out.paint = stroke.paint.value_or(fallback.paint);
    out.cap = stroke.cap.value_or(fallback.cap);
    out.join = stroke.join.value_or(fallback.join);
    const double limit = stroke.miter_limit.value_or(fallback.miter_limit);
    // NaN or an infinite limit is replaced by 4.0, whether it came from the stroke or from the
    // fallback.
    out.miter_limit = std::isfinite(limit) ? limit : 4.0;
    return out;
}

FixedStroke stroke_unwrap_or_default(const ResolvedStroke& stroke) { return stroke_unwrap_or(stroke, FixedStroke{}); }

} // namespace tessary::text
