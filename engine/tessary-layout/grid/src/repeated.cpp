// repeated.cpp - headers placed where they occur and again at the top of later regions,
// kept from standing alone at a region's bottom; footers reserved and placed at the
// bottom of every region.
#include "grid_ops.hpp"

#include <algorithm>

namespace tessary::layout::grid {

namespace fnd = foundations;

namespace {

using HeaderList = std::vector<const Repeatable<Header>*>;

// Header ranges are half open. The sum is added to group_rows_left, which layout_grid_row lowers
// by one per row.
std::uint64_t rows_of(const HeaderList& headers)
{
    std::uint64_t count = 0;
    for (const Repeatable<Header>* header : headers)
        count += header->inner.end - header->inner.start;
    return count;
}

// Measures without placing rows. The exact row count is passed, so unbreakable cells cannot extend
// the simulation past a header's end.
diag::SourceResult<AbsLength> measure_headers(GridLayoutState& state, const HeaderList& headers, AbsLength base,
                                              fnd::EngineContext& engine, std::uint64_t repeat)
{
    AbsLength sum;
    for (const Repeatable<Header>* header : headers) {
        const RowGroup group = TESSARY_TRY(simulate_row_group(
            state, header->inner.start, header->inner.end - header->inner.start, base, engine, repeat));
        sum = sum + group.height;
    }
    return sum;
}

// The header's rows laid out under a header context; their summed height.
diag::SourceResult<AbsLength> layout_header(GridLayoutState& state, const Header& header, fnd::EngineContext& engine,
                                            std::uint64_t repeat, bool is_repeated)
{
    AbsLength height;
    // The zero height in the context switches measuring on; without it nothing would be added to
    // the sum. Fractional rows contribute nothing, as they have no height yet.
    for (std::uint64_t row = header.start; row < header.end; ++row)
        TESSARY_TRY(layout_row_in_context(state, row, engine, repeat, RowContext{AbsLength(), true, is_repeated},
                                          &height));
    return height;
}

// Places headers at their first occurrence and returns whether this call set the orphan mark,
// which the caller needs to decide about releasing it.
diag::SourceResult<bool> place_header_rows(GridLayoutState& state, const HeaderList& headers, bool short_lived,
                                           fnd::EngineContext& engine)
{
    const AbsLength needed = TESSARY_TRY(measure_headers(state, headers, state.regions.full, engine, 0));
    // Moves on until all the headers fit together. When no further region may be skipped they are
    // placed regardless, so the loop ends.
    while (state.group_rows_left == 0 && !abs_fits(state.regions.size.y, needed) &&
           can_progress_with_repeats(state) && may_skip_region(state))
        TESSARY_TRY(finish_grid_region(state, engine, false));
    bool marked = false;
    // The mark is the row count before these headers. An earlier mark is kept, so that it still
    // covers the headers placed before.
    if (!short_lived && !state.orphan_mark && can_progress_with_repeats(state)) {
        state.orphan_mark = state.region_rows.size();
        marked = true;
    }
    // True while nothing but repeated rows has used up space in this region.
    bool at_start = state.regions.size.y == state.available_after_repeats;
    // Counting the rows as a group keeps layout_grid_row from breaking the region between them.
    state.group_rows_left += rows_of(headers);
    for (const Repeatable<Header>* header : headers) {
        const AbsLength h = TESSARY_TRY(layout_header(state, header->inner, engine, 0, false));
        // Only heights that will recur are added to the standing height, which later regions lose
        // to repeats.
        if (!short_lived && header->repeated) {
            state.standing_height = state.standing_height + h;
            state.standing_heights.push_back(h);
            if (at_start)
                state.available_after_repeats = state.regions.size.y;
        } else {
            at_start = false;
        }
    }
    return marked;
}

diag::SourceResult<AbsLength> simulate_footer(GridLayoutState& state, fnd::EngineContext& engine, std::uint64_t repeat)
{
    const Footer& footer = state.grid->footer->inner;
    const RowGroup group =
        TESSARY_TRY(simulate_row_group(state, footer.start, footer.end - footer.start, state.regions.full, engine, repeat));
    return group.height;
}

// Records a region that was skipped without content, so that frames still match regions one to
// one.
void push_empty_region(GridLayoutState& state)
{
    push_finished_region(state, frame_new(Size{}), {}, RegionHeaderRows{});
}

Errors place_footer_rows(GridLayoutState& state, fnd::EngineContext& engine, bool is_repeated)
{
    const CellGrid& grid = *state.grid;
    const std::uint64_t start = grid.footer->inner.start;
    // The reserved space is given back first because each placed row subtracts its own height;
    // otherwise the footer would be counted twice.
    state.regions.size.y = state.regions.size.y + state.footer_reserve;
    state.group_rows_left += grid.rows.size() - start;
    const std::uint64_t repeat = state.finished_frames.size();
    for (std::uint64_t row = start; row < grid.rows.size(); ++row)
        TESSARY_TRY(layout_row_in_context(state, row, engine, repeat, RowContext{std::nullopt, true, is_repeated}));
    return {};
}

} // namespace

// Called once per header in row order and returns the row to continue from. The consecutive
// counter must persist between calls, and headers_ahead must hold at least that many headers plus
// one.
diag::SourceResult<std::uint64_t> header_arrival(GridLayoutState& state, std::uint64_t& consecutive,
                                                 fnd::EngineContext& engine)
{
    ++consecutive;
    HeaderList chunk(state.headers_ahead.begin(),
                     state.headers_ahead.begin() + static_cast<std::ptrdiff_t>(consecutive));
    HeaderList rest(state.headers_ahead.begin() + static_cast<std::ptrdiff_t>(consecutive), state.headers_ahead.end());
    const Header& last = chunk.back()->inner;
    // Adjacent headers are gathered and placed together. With headers over rows 0 to 1 and 1 to 2,
    // the first call only returns 1, and the second places both.
    if (!rest.empty() && !last.short_lived && rest.front()->inner.start == last.end && !rest.front()->inner.short_lived)
        return last.end;
    state.headers_ahead = std::move(rest);
    consecutive = 0;

    // A new header ends the standing ones of its own or a deeper level. With levels 1, 2 and 3
    // standing, a new level 2 leaves only level 1. The search needs levels in ascending order.
    const std::uint32_t first_level = chunk.front()->inner.level;
    const auto stop = std::partition_point(state.standing_headers.begin(), state.standing_headers.end(),
                                           [&](const Repeatable<Header>* h) { return h->inner.level < first_level; });
    const std::size_t pos = static_cast<std::size_t>(stop - state.standing_headers.begin());
    state.standing_headers.resize(pos);
    // Heights are dropped along with their headers so that the sum keeps matching the list.
    while (state.standing_heights.size() > pos) {
        state.standing_height = state.standing_height - state.standing_heights.back();
        state.standing_heights.pop_back();
    }
    // A short-lived header is placed but not stored in fresh_headers, so it does not come back
    // through place_active_headers.
    if (last.short_lived) {
        release_orphans(state);
        TESSARY_TRY(place_header_rows(state, chunk, true, engine));
        return last.end;
    }
    const bool marked = TESSARY_TRY(place_header_rows(state, chunk, false, engine));
    state.fresh_headers = chunk;
    if (!marked)
        release_orphans(state);
    return last.end;
}

// Fills the top of a new region: first the standing headers as repeats, then the fresh ones, which
// are laid out as first occurrences.
Errors place_active_headers(GridLayoutState& state, fnd::EngineContext& engine)
{
    const std::uint64_t d = state.finished_frames.size();
    HeaderList all = state.standing_headers;
    all.insert(all.end(), state.fresh_headers.begin(), state.fresh_headers.end());
    const AbsLength needed = TESSARY_TRY(measure_headers(state, all, state.regions.full, engine, d));
    if (state.group_rows_left == 0 && !abs_fits(state.regions.size.y, needed) && can_progress_with_repeats(state)) {
        while (state.group_rows_left == 0 && !abs_fits(state.regions.size.y, needed) &&
               can_progress_with_repeats(state) && may_skip_region(state)) {
            push_empty_region(state);
            // Each new region starts without the footer's space taken off, so it is subtracted
            // again.
            subtract_height(state, state.footer_reserve);
            state.available_after_repeats = state.regions.size.y;
        }
        if (footer_repeats(*state.grid)) {
            // The footer is measured again because relative heights depend on the region's full
            // height. The old reserve is returned before the new one is taken.
            state.regions.size.y = state.regions.size.y + state.footer_reserve;
            state.footer_reserve = TESSARY_TRY(simulate_footer(state, engine, d));
            subtract_height(state, state.footer_reserve);
        }
    }
    state.group_rows_left += rows_of(all);
    state.last_header_end_at_top = state.standing_headers.empty() ? 0 : state.standing_headers.back()->inner.end;
    // Rebuilt from the heights measured here, since relative and automatic rows can differ between
    // regions.
    state.standing_height = AbsLength();
    state.standing_heights.clear();
    bool marked = false;
    if (can_progress_with_repeats(state)) {
        state.orphan_mark = state.region_rows.size();
        marked = true;
    }
    const HeaderList standing = state.standing_headers;
    for (const Repeatable<Header>* header : standing) {
        const AbsLength h = TESSARY_TRY(layout_header(state, header->inner, engine, d, true));
        state.standing_height = state.standing_height + h;
        state.standing_heights.push_back(h);
    }
    // Counted between the two loops, so fresh headers are not included.
    state.repeated_rows_at_top = state.region_rows.size();
    state.available_after_repeats = state.regions.size.y;
    bool all_repeat = true;
    const HeaderList fresh = state.fresh_headers;
    for (const Repeatable<Header>* header : fresh) {
        // Recorded before the header is laid out, so that the space taken by a header that does
        // not repeat is not counted as lost to repeats.
        if (!header->repeated) {
            all_repeat = false;
            state.available_after_repeats = state.regions.size.y;
        }
        const AbsLength h = TESSARY_TRY(layout_header(state, header->inner, engine, d, false));
        if (header->repeated) {
            state.standing_height = state.standing_height + h;
            state.standing_heights.push_back(h);
        }
    }
    if (all_repeat)
        state.available_after_repeats = state.regions.size.y;
    if (!marked)
        release_orphans(state);
    return {};
}

// Only stores the reserve; subtracting it from the region is left to the caller.
Errors reserve_footer(GridLayoutState& state, fnd::EngineContext& engine, std::uint64_t repeat)
{
    AbsLength h = TESSARY_TRY(simulate_footer(state, engine, repeat));
    if (state.group_rows_left == 0) {
        bool pushed = false;
        while (!abs_fits(state.regions.size.y, h) && regions_may_progress(state.regions) && may_skip_region(state)) {
            push_empty_region(state);
            pushed = true;
        }
        // After a skip the full height may differ, so the first measurement no longer holds.
        if (pushed)
            h = TESSARY_TRY(simulate_footer(state, engine, repeat));
    }
    state.footer_reserve = h;
    return {};
}

// Differs from placement at the bottom only in the repeated flag that reaches each cell's layout.
Errors place_footer_in_flow(GridLayoutState& state, fnd::EngineContext& engine)
{
    return place_footer_rows(state, engine, false);
}

Errors place_footer_at_bottom(GridLayoutState& state, fnd::EngineContext& engine)
{
    return place_footer_rows(state, engine, true);
}

} // namespace tessary::layout::grid
