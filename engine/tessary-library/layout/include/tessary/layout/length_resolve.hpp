// length_resolve.hpp - font-relative lengths made absolute against the text size in force,
// and relative lengths and pairs of them against the size they are relative to.
//
// The text size is handed in as a callable, asked only when a length has an em part, so a
// purely absolute length never reads the styles. Strokes and their dash patterns, and the
// points and offsets of layouters, resolve their lengths by these rules.
#pragma once

#include "tessary/foundations/values/axes.hpp"
#include "tessary/foundations/values/dash_pattern.hpp"
#include "tessary/geometry/length.hpp"
#include "tessary/geometry/point.hpp"
#include "tessary/geometry/rel.hpp"
#include "tessary/geometry/size.hpp"

#include <cmath>

namespace tessary::layout {

// The absolute part plus the em part times the text size; a product that is not finite
// counts as 0 (a NaN sum is 0 as for every length).
template <typename TextSize>
[[nodiscard]] AbsLength length_resolve(Length length, TextSize&& text_size)
{
    if (length.em.get() == 0.0)
        return length.abs;
    const double product = length.em.get() * AbsLength(text_size()).to_raw();
    return length.abs + AbsLength::raw(std::isfinite(product) ? product : 0.0);
}

// The length part resolved at the text size plus the ratio times `whole`. A ratio product
// that is NaN or infinite (a ratio of an infinite extent) counts as 0, so 50% + 10pt of an
// infinite width is 10pt; a NaN sum is 0.
template <typename TextSize>
[[nodiscard]] AbsLength rel_resolve(Rel rel, AbsLength whole, TextSize&& text_size)
{
    const double product = rel.rel.value * whole.to_raw();
    return length_resolve(rel.abs, text_size) + AbsLength::raw(std::isfinite(product) ? product : 0.0);
}

// A relative length whose length part is already absolute (its em part resolved earlier).
[[nodiscard]] inline AbsLength rel_resolve(Rel rel, AbsLength whole)
{
    return rel_resolve(rel, whole, [] { return AbsLength(); });
}

// Each axis of the pair resolved against the size's extent along that axis.
template <typename TextSize>
[[nodiscard]] Point rel_axes_resolve(const foundations::Axes<Rel>& rel, Size size, TextSize&& text_size)
{
    return Point{rel_resolve(rel.x, size.x, text_size), rel_resolve(rel.y, size.y, text_size)};
}

// A pair whose lengths are already absolute (their em parts resolved earlier).
[[nodiscard]] inline Point rel_axes_resolve(const foundations::Axes<Rel>& rel, Size size)
{
    return rel_axes_resolve(rel, size, [] { return AbsLength(); });
}

// Every length entry and the phase resolved; line-width entries stay, in their places.
template <typename TextSize>
[[nodiscard]] foundations::DashPattern<AbsLength> dash_pattern_resolve(const foundations::DashPattern<Length>& pattern,
                                                                       TextSize&& text_size)
{
    foundations::DashPattern<AbsLength> resolved;
    resolved.array.reserve(pattern.array.size());
    for (const foundations::DashLength<Length>& entry : pattern.array)
        resolved.array.push_back(entry.is_line_width()
                                     ? foundations::DashLength<AbsLength>::line_width()
                                     : foundations::DashLength<AbsLength>{length_resolve(*entry.length, text_size)});
    resolved.phase = length_resolve(pattern.phase, text_size);
    return resolved;
}

} // namespace tessary::layout
