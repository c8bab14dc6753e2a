// length_resolve.hpp - font-relative lengths made absolute against the text size in force.
//
// The text size is handed in as a callable, asked only when a length has an em part, so a
// purely absolute length never reads the styles. Strokes and their dash patterns resolve
// their lengths by this one rule.
#pragma once

#include "tessary/foundations/dash_pattern.hpp"
#include "tessary/layout/length.hpp"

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
