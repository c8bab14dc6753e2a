// layout_sums.hpp - totals that several layout stages share: the justification slack of a
// run of glyphs, the fixed and laid-out heights of grid rows, and rebasing positioned items.
//
// In the glyph totals and the fixed-row total a NaN counts as 0 and a product that is not
// finite is not added; the laid-out row heights are added as they are.
#pragma once

#include "tessary/geometry/length.hpp"
#include "tessary/layout/length_resolve.hpp"
#include "tessary/geometry/point.hpp"
#include "tessary/geometry/rel.hpp"

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace tessary::layout::inline_ {

// A shaped glyph: its size in points and its slack on either side in ems of that size.
template <typename G>
concept SlackGlyph = requires(const G& g) {
    { g.draw_size } -> std::convertible_to<double>;
    { g.stretch_left } -> std::convertible_to<double>;
    { g.stretch_right } -> std::convertible_to<double>;
    { g.shrink_left } -> std::convertible_to<double>;
    { g.shrink_right } -> std::convertible_to<double>;
};

namespace detail {
// (left + right) × size in points, NaN parts as 0, and 0 when the product is not finite.
[[nodiscard]] AbsLength slack_length(double left, double right, double size) noexcept;
// The relative-length part of a row: length under the text size plus ratio × base.
[[nodiscard]] AbsLength fixed_row_height(AbsLength resolved_length, double ratio, AbsLength base) noexcept;
} // namespace detail

// How far the glyphs can stretch when a line is justified, added to `start`.
template <SlackGlyph G>
[[nodiscard]] AbsLength sum_glyph_stretchability(std::span<const G> glyphs, AbsLength start)
{
    for (const G& g : glyphs)
        start = start + detail::slack_length(g.stretch_left, g.stretch_right, g.draw_size);
    return start;
}

// How far the glyphs can shrink, added to `start`.
template <SlackGlyph G>
[[nodiscard]] AbsLength sum_glyph_shrinkability(std::span<const G> glyphs, AbsLength start)
{
    for (const G& g : glyphs)
        start = start + detail::slack_length(g.shrink_left, g.shrink_right, g.draw_size);
    return start;
}

// A range of grid tracks, and whether they alternate with gutter tracks.
struct TrackRange {
    std::size_t first = 0;
    std::size_t count = 0;
};

enum class GutterTracks : std::uint8_t {
    None,           // every track is a row
    FirstIsRow,     // rows and gutters alternate; the range's first track is a row
    FirstIsGutter,  // rows and gutters alternate; the range's first track is a gutter
};

// The heights of the rows of the range that have a relative-length sizing, added to `start`.
// `rel_of(record)` gives a record's relative length, or none for auto and fractional rows;
// `text_size()` resolves em parts and is asked only for those. Ratios take `base`. The
// range is cut at the end of the records.
template <typename Record, typename RelOf, typename TextSize>
[[nodiscard]] AbsLength sum_fixed_row_heights(std::span<const Record> rows, TrackRange range, GutterTracks gutters,
                                              TextSize&& text_size, AbsLength base, AbsLength start, RelOf&& rel_of)
{
    const std::size_t end = range.first + range.count < rows.size() ? range.first + range.count : rows.size();
    for (std::size_t i = range.first; i < end; ++i) {
        const bool even = (i - range.first) % 2 == 0;
        if ((gutters == GutterTracks::FirstIsRow && !even) || (gutters == GutterTracks::FirstIsGutter && even))
            continue;
        const std::optional<Rel> rel = rel_of(rows[i]);
        if (!rel)
            continue;
        start = start + detail::fixed_row_height(length_resolve(rel->abs, text_size), rel->rel.value, base);
    }
    return start;
}

// The laid-out height of one row.
struct RowHeight {
    std::size_t row = 0;
    AbsLength height;
};

// The heights of the entries of the three sources, in that order, whose row lies in
// [first, first + count), added to `start`.
[[nodiscard]] AbsLength sum_spanned_row_heights(std::size_t first, std::size_t count, std::span<const RowHeight> primary,
                                                std::optional<std::span<const RowHeight>> secondary,
                                                std::span<const RowHeight> tertiary, AbsLength start) noexcept;

// A laid-out piece with its position.
template <typename Data>
struct PositionedItem {
    Data data;
    Point position;
};

// Appends the leading item (when there is one) and then every item, each moved by −base
// (a NaN coordinate becomes 0). The items are consumed.
template <typename Data>
void rebase_positioned_items(std::optional<PositionedItem<Data>> leading, std::vector<PositionedItem<Data>>&& items,
                             Point base, std::vector<PositionedItem<Data>>& out)
{
    out.reserve(out.size() + items.size() + (leading ? 1 : 0));
    auto push = [&](PositionedItem<Data>&& item) {
        item.position = {item.position.x - base.x, item.position.y - base.y};
        out.push_back(std::move(item));
    };
    if (leading)
        push(std::move(*leading));
    for (PositionedItem<Data>& item : items)
        push(std::move(item));
    items.clear();
}

} // namespace tessary::layout::inline_
