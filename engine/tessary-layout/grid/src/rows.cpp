// rows.cpp - one grid row laid out into the current region: fixed, fractional and
// automatic rows, rows broken across regions, and unbreakable row groups.
#include "grid_ops.hpp"

#include "tessary/diag/diagnostic.hpp"
#include "tessary/layout/grid/cell.hpp"

#include <algorithm>

namespace tessary::layout::grid {

namespace fnd = foundations;

namespace {

// Zero means that no group is open. Wrapping around would instead open an enormous one.
std::uint64_t saturating_dec(std::uint64_t v) noexcept { return v == 0 ? 0 : v - 1; }

// The row's cells laid out into the given heights, one output frame per height.
diag::SourceResult<std::vector<Frame>> layout_multi_row(GridLayoutState& state, fnd::EngineContext& engine,
                                                        std::uint64_t repeat, const std::vector<AbsLength>& heights,
                                                        std::uint64_t y)
{
    std::vector<Frame> out;
    out.reserve(heights.size());
    for (AbsLength h : heights)
        out.push_back(frame_new(Size{state.width, h}));
    // The first height is the pod's own size and the others its backlog. The list must not be
    // empty; layout_auto_row calls this only with two or more heights.
    const std::vector<AbsLength> rest(heights.begin() + 1, heights.end());
    for (std::uint64_t x = 0; x < state.grid->cols.size(); ++x) {
        const Cell* cell = state.grid->cell_at(x, y);
        // Cells spanning several rows are not drawn with a single row; layout_grid_row registers
        // them separately.
        if (cell == nullptr || cell->rowspan != 1)
            continue;
        const std::uint64_t colspan = effective_span(*state.grid, cell->colspan);
        const AbsLength dx = columns_before(state, x);
        const AbsLength cell_width = columns_width(state, x, colspan);
        LayoutRegions pod{Size{cell_width, heights.front()}, rest, std::nullopt, state.regions.full,
                          fnd::Axes<bool>{true, true}};
        auto fragment = TESSARY_TRY(layout_cell(*cell, engine, cell_source_at(state, x, y, repeat), state.styles, pod,
                                                state.row_context.is_repeated));
        const Point at{cell_x(state, dx, cell_width), AbsLength()};
        // Frames beyond the given heights are dropped, since there is no output frame for them.
        for (std::size_t k = 0; k < fragment.frames.size() && k < out.size(); ++k)
            frame_push_frame(out[k], at, std::move(fragment.frames[k]));
    }
    return out;
}

// A fixed row is never split: it is laid out once, and the finished frame moves on to a region
// where it fits.
Errors layout_relative_row(GridLayoutState& state, fnd::EngineContext& engine, const Rel& rel, std::uint64_t y,
                           std::uint64_t repeat)
{
    // Percentages refer to the region's full height, not to what is left of it.
    const AbsLength height = resolve_track(rel, state.regions.full, state.styles);
    Frame frame = TESSARY_TRY(layout_row_at_height(state, engine, repeat, height, y));
    if (state.row_context.measured_height)
        *state.row_context.measured_height = *state.row_context.measured_height + height;
    while (state.group_rows_left == 0 && !abs_fits(state.regions.size.y, frame.size().y) &&
           can_progress_with_repeats(state) && may_skip_region(state)) {
        TESSARY_TRY(finish_grid_region(state, engine, false));
        // A gutter that would land at the top of a new region is dropped, as it no longer
        // separates anything.
        if (is_gutter_row(*state.grid, y))
            return {};
    }
    append_row(state, std::move(frame), y, true);
    return {};
}

Errors layout_auto_row(GridLayoutState& state, fnd::EngineContext& engine, std::uint64_t y, std::uint64_t repeat)
{
    // The first pass may answer that the row should start in the next region, which is an empty
    // optional. The second pass turns this deferral off.
    auto measured = TESSARY_TRY(measure_row_heights(state, engine, repeat, y, true, state.group_rows_left, nullptr));
    if (!measured) {
        TESSARY_TRY(finish_grid_region(state, engine, false));
        measured = TESSARY_TRY(measure_row_heights(state, engine, repeat, y, false, state.group_rows_left, nullptr));
    }
    std::vector<AbsLength> heights = measured ? std::move(*measured) : std::vector<AbsLength>{};
    // No heights means there was nothing to measure, so no row is added.
    if (heights.empty())
        return {};
    if (heights.size() == 1) {
        Frame frame = TESSARY_TRY(layout_row_at_height(state, engine, repeat, heights.front(), y));
        append_row(state, std::move(frame), y, true);
        if (state.row_context.measured_height)
            *state.row_context.measured_height = *state.row_context.measured_height + heights.front();
        return {};
    }
    // Every region the row breaks across but its last is filled.
    const bool has_fractional = std::any_of(state.region_rows.begin(), state.region_rows.end(),
                                            [](const RegionRow& r) { return r.fractional; });
    RegionSizes sizes = regions_iter(state.regions);
    const AbsLength repeats = state.standing_height + state.footer_reserve;
    for (std::size_t i = 0; i + 1 < heights.size(); ++i) {
        auto region = sizes.next();
        if (!region)
            break;
        // The fractional rows above will take up the remaining space, so this piece keeps its
        // measured height. The iterator has already advanced, which keeps the later heights paired
        // with their regions.
        if (i == 0 && has_fractional)
            continue;
        // The current region's remaining size already excludes headers and footer; later regions
        // still have to lose them. With a region of 100 and repeats of 20, a middle piece is
        // raised to at least 80.
        const AbsLength floor = i == 0 ? state.regions.size.y : region->y - repeats;
        abs_set_max(heights[i], floor);
    }
    std::vector<Frame> frames = TESSARY_TRY(layout_multi_row(state, engine, repeat, heights, y));
    // Each piece but the last closes its region, and only the last is flagged as such, so a broken
    // row can be told from a complete one.
    for (std::size_t k = 0; k < frames.size(); ++k) {
        const bool last = k + 1 == frames.size();
        append_row(state, std::move(frames[k]), y, last);
        if (!last)
            TESSARY_TRY(finish_grid_region(state, engine, false));
    }
    return {};
}

} // namespace

// Lays out one row under a temporary context. The result is held rather than returned early, so
// that the previous context is restored on failure too.
Errors layout_row_in_context(GridLayoutState& state, std::uint64_t y, fnd::EngineContext& engine, std::uint64_t repeat,
                             RowContext context, AbsLength* measured)
{
    RowContext previous = std::exchange(state.row_context, context);
    auto laid = layout_grid_row(state, y, engine, repeat);
    // Has to be read before the old context returns, since the sum is kept in the temporary one.
    if (measured != nullptr && state.row_context.measured_height)
        *measured = *measured + *state.row_context.measured_height;
    state.row_context = previous;
    return laid;
}

// Main entry for one row. When group_rows_left is zero, the row may open a group of its own;
// otherwise it belongs to a group whose space was settled earlier, and regions are not broken
// here.
Errors layout_grid_row(GridLayoutState& state, std::uint64_t y, fnd::EngineContext& engine, std::uint64_t repeat)
{
    const CellGrid& grid = *state.grid;
    const bool gutter = is_gutter_row(grid, y);
    if (state.group_rows_left == 0 && !gutter && regions_is_full(state.regions))
        TESSARY_TRY(finish_grid_region(state, engine, false));
    // A gutter with nothing above it is skipped, but it still counts as one row of an open group.
    if (gutter && state.region_rows.empty()) {
        state.group_rows_left = saturating_dec(state.group_rows_left);
        return {};
    }
    if (!gutter) {
        register_spanning_cells(state, y, repeat);
        if (state.group_rows_left == 0) {
            // Left empty, the amount lets simulate_row_group find the group's extent from
            // unbreakable cells. A footer that does not repeat is instead kept together as a
            // whole, with all rows from its start to the grid's end.
            std::optional<std::uint64_t> amount;
            if (grid.footer && !grid.footer->repeated && y >= grid.footer->inner.start)
                amount = grid.rows.size() - grid.footer->inner.start;
            const RowGroup group = TESSARY_TRY(simulate_row_group(state, y, amount, state.regions.full, engine, 0));
            // An empty group has height zero and normally fits at once, so this mainly moves real
            // groups to a region with enough room.
            while (!abs_fits(state.regions.size.y, group.height) && can_progress_with_repeats(state) &&
                   may_skip_region(state))
                TESSARY_TRY(finish_grid_region(state, engine, false));
            // Zero when no unbreakable cell starts here, which leaves the row free to break.
            state.group_rows_left = group.rows.size();
        }
        if (state.group_rows_left > 1)
            for (SpanningCell& record : state.spanning_cells)
                if (record.y == y && record.rowspan <= state.group_rows_left)
                    record.keep_whole = true;
    }
    const Sizing& sizing = row_sizing(grid, y);
    if (const Rel* rel = std::get_if<Rel>(&sizing.size)) {
        TESSARY_TRY(layout_relative_row(state, engine, *rel, y, repeat));
    } else if (const Fr* fr = std::get_if<Fr>(&sizing.size)) {
        // Fractional rows are only recorded. Their height depends on the space left over in the
        // region, so no frame is made and nothing is subtracted.
        if (!state.row_context.in_header_or_footer)
            release_orphans(state);
        RegionRow row;
        row.fractional = true;
        row.fr = *fr;
        row.y = y;
        row.repeat = repeat;
        state.region_rows.push_back(std::move(row));
    } else {
        TESSARY_TRY(layout_auto_row(state, engine, y, repeat));
    }
    state.group_rows_left = saturating_dec(state.group_rows_left);
    return {};
}

// Lays out the row's single-row cells at one known height. Both dimensions must be finite, because
// the output frame takes them as its size.
diag::SourceResult<Frame> layout_row_at_height(GridLayoutState& state, fnd::EngineContext& engine, std::uint64_t repeat,
                                               AbsLength height, std::uint64_t y)
{
    if (!is_finite(state.width))
        return std::unexpected(
            diag::Diagnostics{diag::diagnostic_error(state.span, "cannot create grid with infinite width")});
    if (!is_finite(height))
        return std::unexpected(
            diag::Diagnostics{diag::diagnostic_error(state.span, "cannot create grid with infinite height")});
    Frame output = frame_new(Size{state.width, height});
    // Relative heights inside a cell refer to the region's full height if the row is automatic and
    // may break, otherwise to the height of the row itself.
    const bool breakable_auto = row_sizing(*state.grid, y).is_auto() && state.group_rows_left == 0;
    const AbsLength full = breakable_auto ? state.regions.full : height;
    for (std::uint64_t x = 0; x < state.grid->cols.size(); ++x) {
        const Cell* cell = state.grid->cell_at(x, y);
        if (cell == nullptr || cell->rowspan != 1)
            continue;
        const std::uint64_t colspan = effective_span(*state.grid, cell->colspan);
        const AbsLength dx = columns_before(state, x);
        const AbsLength cell_width = columns_width(state, x, colspan);
        const LayoutRegions pod = single_region(Size{cell_width, height}, full, fnd::Axes<bool>{true, true});
        auto fragment = TESSARY_TRY(layout_cell(*cell, engine, cell_source_at(state, x, y, repeat), state.styles, pod,
                                                state.row_context.is_repeated));
        if (!fragment.frames.empty())
            frame_push_frame(output, Point{cell_x(state, dx, cell_width), AbsLength()},
                             std::move(fragment.frames.front()));
    }
    return output;
}

void append_row(GridLayoutState& state, Frame frame, std::uint64_t y, bool is_last)
{
    // An ordinary row now follows the headers above, so they no longer stand alone. Header and
    // footer rows do not count as such content.
    if (!state.row_context.in_header_or_footer)
        release_orphans(state);
    subtract_height(state, frame.size().y);
    RegionRow row;
    row.frame = std::move(frame);
    row.y = y;
    row.is_last = is_last;
    state.region_rows.push_back(std::move(row));
}

// Returns one height per region the row occupies, or an empty optional if the row should begin in
// the next region. An empty list, in contrast, means that no cell gave a height.
diag::SourceResult<std::optional<std::vector<AbsLength>>>
measure_row_heights(GridLayoutState& state, fnd::EngineContext& engine, std::uint64_t repeat, std::uint64_t y,
                    bool may_defer, std::uint64_t group_rows_left, const RowGroup* group)
{
    const CellGrid& grid = *state.grid;
    const bool breakable = group_rows_left == 0;
    std::vector<AbsLength> resolved;
    // Takes the maximum region by region. Cells with heights 30, 10 and 20, 40 give 30, 40; a
    // longer list extends the result.
    const auto merge = [&resolved](const std::vector<AbsLength>& sizes) {
        for (std::size_t i = 0; i < sizes.size(); ++i) {
            if (i < resolved.size())
                abs_set_max(resolved[i], sizes[i]);
            else
                resolved.push_back(sizes[i]);
        }
    };
    const bool reduce = !state.standing_headers.empty() || !state.fresh_headers.empty() || footer_repeats(grid);
    const AbsLength repeats = state.standing_height + state.footer_reserve;
    std::vector<DeferredSpan> deferred;
    std::vector<AbsLength> backlog;
    if (breakable) {
        // Later regions will lose space to repeated headers and footer, so they are reduced here.
        // The current size is used as it is, since that space has already been taken off.
        for (AbsLength h : state.regions.backlog)
            backlog.push_back(reduce ? h - repeats : h);
    }
    for (std::uint64_t x = 0; x < grid.cols.size(); ++x) {
        auto parent = grid.parent_position(x, y);
        // A merged cell is measured once, at its first column. Cells that began in an earlier row
        // are included, because they may need more height in this one.
        if (!parent || parent->x != x)
            continue;
        const Cell& cell = cell_at_parent(grid, *parent);
        if (effective_span(grid, cell.rowspan) > 1) {
            bool measured = false;
            bool move_row = false;
            bool defer = false;
            auto sizes = TESSARY_TRY(measure_spanning_cell(state, engine, *parent, cell, y, repeat, group_rows_left,
                                                           group, may_defer && breakable, measured, move_row, defer));
            // One spanning cell is enough to move the whole row, whatever the other cells
            // measured.
            if (move_row)
                return std::optional<std::vector<AbsLength>>();
            if (defer)
                deferred.push_back(DeferredSpan{parent->y, effective_span(grid, cell.rowspan), std::move(sizes)});
            else if (measured)
                merge(sizes);
            continue;
        }
        const AbsLength width = columns_width(state, x, effective_span(grid, cell.colspan));
        LayoutRegions pod;
        if (breakable) {
            pod = state.regions;
            pod.size = Size{width, state.regions.size.y};
            pod.backlog = backlog;
            if (pod.last && reduce)
                pod.last = *pod.last - repeats;
        } else {
            // Rows in a group cannot break, so the cell is measured with unlimited height.
            pod = single_region(Size{width, infinite()}, infinite(), state.regions.expand);
        }
        auto fragment = TESSARY_TRY(layout_cell(cell, engine, cell_source_at(state, x, parent->y, repeat),
                                                state.styles, pod, state.row_context.is_repeated));
        // If the current region would get only an empty piece while later ones hold the content,
        // the row is better started in the next region.
        if (may_defer && breakable && !fragment.frames.empty() && !has_content(fragment.frames.front()) &&
            std::any_of(fragment.frames.begin() + 1, fragment.frames.end(), has_content))
            return std::optional<std::vector<AbsLength>>();
        std::vector<AbsLength> sizes;
        sizes.reserve(fragment.frames.size());
        for (const Frame& frame : fragment.frames)
            sizes.push_back(frame.size().y);
        merge(sizes);
    }
    // Runs after the loop because these spans need the heights that the other cells have settled.
    if (!deferred.empty())
        TESSARY_TRY(simulate_deferred_spans(state, engine, repeat, y, group_rows_left, group, resolved,
                                            std::move(deferred)));
    return std::optional<std::vector<AbsLength>>(std::move(resolved));
}

// Predicts which rows must stay together and how tall they are, without placing them. With an
// amount, exactly that many rows are taken, or fewer at the grid's end; without one, unbreakable
// cells decide.
diag::SourceResult<RowGroup> simulate_row_group(GridLayoutState& state, std::uint64_t first_row,
                                                std::optional<std::uint64_t> amount, AbsLength base_height,
                                                fnd::EngineContext& engine, std::uint64_t repeat)
{
    const CellGrid& grid = *state.grid;
    std::uint64_t left = amount.value_or(0);
    RowGroup group;
    for (std::uint64_t y = first_row; y < grid.rows.size(); ++y) {
        if (!amount) {
            std::uint64_t largest = 0;
            for (std::uint64_t x = 0; x < grid.cols.size(); ++x) {
                const Cell* cell = grid.cell_at(x, y);
                if (cell != nullptr && !cell->breakable)
                    largest = std::max(largest, effective_span(grid, cell->rowspan));
            }
            // Each row can extend the group. If row 3 has an unbreakable span of 2, one row is
            // left after it; a span of 3 in row 4 raises that to 3, so the group covers rows 3 to
            // 6.
            left = std::max(left, largest);
        }
        if (left == 0)
            break;
        // Stays zero for fractional rows, whose size is unknown at this point.
        AbsLength height;
        const Sizing& sizing = row_sizing(grid, y);
        if (const Rel* rel = std::get_if<Rel>(&sizing.size)) {
            height = resolve_track(*rel, base_height, state.styles);
        } else if (sizing.is_auto()) {
            // The non-zero count makes the measurement unbreakable, so the first height is the
            // full one. The group so far is passed along for spanning cells that began in its
            // rows.
            auto heights = TESSARY_TRY(measure_row_heights(state, engine, repeat, y, false, left, &group));
            if (heights && !heights->empty())
                height = heights->front();
        }
        group.rows.push_back(PlacedRow{height, y});
        group.height = group.height + height;
        if (--left == 0)
            break;
    }
    return group;
}

} // namespace tessary::layout::grid
