// rowspans.cpp - cells spanning several rows: registered at their first row, the height
// of their rows counted per region, laid out once across those regions at their last row.
#include "grid_ops.hpp"

#include "tessary/layout/grid/cell.hpp"

#include <algorithm>

namespace tessary::layout::grid {

namespace fnd = foundations;

// Tags are skipped, so a frame holding nothing but tags counts as empty. measure_spanning_cell
// relies on this to tell whether a region received any real part of a cell.
bool has_content(const Frame& frame)
{
    return std::any_of(frame.entries().begin(), frame.entries().end(),
                       [](const FrameEntry& e) { return e.item.kind() != FrameItemKind::Tag; });
}

// Takes `amount` off the end of the list, dropping the entries it covers whole and shortening the
// one where it runs out. With sizes {10, 20, 5} and amount 12, the 5 is dropped, 7 remains, and
// the result is {10, 13}. An amount as large as the sum leaves the list empty; zero or less
// changes nothing.
void trim_end_heights(std::vector<AbsLength>& sizes, AbsLength amount)
{
    while (lt(AbsLength(), amount) && !sizes.empty() && !lt(amount, sizes.back())) {
        amount = amount - sizes.back();
        sizes.pop_back();
    }
    if (lt(AbsLength(), amount) && !sizes.empty())
        sizes.back() = sizes.back() - amount;
}

// Records the spanning cells that start in row `y` without laying them out. Their region, vertical
// position and heights stay unset until count_placed_row sees the first of their rows. Column
// widths must already be resolved, because `dx` is summed from them.
void register_spanning_cells(GridLayoutState& state, std::uint64_t y, std::uint64_t repeat)
{
    const CellGrid& grid = *state.grid;
    AbsLength dx;
    for (std::uint64_t x = 0; x < grid.cols.size(); ++x) {
        const Cell* cell = grid.cell_at(x, y);
        // A position with no cell of its own counts as one row and gets no record. The span is in
        // the units of grid.rows, since later code compares row indices with y + rowspan.
        const std::uint64_t rowspan = cell != nullptr ? effective_span(grid, cell->rowspan) : 1;
        if (rowspan > 1) {
            SpanningCell record;
            record.x = x;
            record.y = y;
            record.repeat_index = repeat;
            record.rowspan = rowspan;
            record.keep_whole = !cell->breakable;
            record.dx = dx;
            // Kept in the record because the row context may describe another row by the time the
            // cell is laid out.
            record.is_repeated = state.row_context.is_repeated;
            state.spanning_cells.push_back(std::move(record));
        }
        // Advances for every column, recorded or not: with widths 10, 20 and 30, a cell in column
        // 2 gets dx 30.
        dx = dx + state.column_widths[x];
    }
}

namespace {

bool spans_auto_row(const CellGrid& grid, const SpanningCell& record)
{
    for (std::uint64_t y = record.y; y < record.y + record.rowspan && y < grid.rows.size(); ++y)
        if (grid.rows[y].is_auto())
            return true;
    return false;
}

// The summed heights of the fixed rows in [from, to], resolved against `base`.
AbsLength relative_rows_height(const GridLayoutState& state, std::uint64_t from, std::uint64_t to, AbsLength base)
{
    // Both ends are included, and an empty range gives zero, as when the measured row is the last
    // one of its span. Auto and fractional rows add nothing, having no size to resolve here.
    AbsLength sum;
    for (std::uint64_t r = from; r <= to && r < state.grid->rows.size(); ++r)
        if (const Rel* rel = std::get_if<Rel>(&state.grid->rows[r].size))
            sum = sum + resolve_track(*rel, base, state.styles);
    return sum;
}

} // namespace

// Adds a placed row, or one piece of a row broken across regions, to the records that cover it,
// then lays out the records that are complete. `is_last` marks the final piece of the row; until
// then the row may still continue in a later region.
Errors count_placed_row(GridLayoutState& state, fnd::EngineContext& engine, Frame& region_frame, AbsLength pos_y,
                        AbsLength h, std::uint64_t y, bool is_last, AbsLength header_height, bool footer_placed_here)
{
    // The region being filled is not yet among the finished frames, so their number is its index.
    const std::uint64_t k = state.finished_frames.size();
    for (SpanningCell& record : state.spanning_cells) {
        if (y < record.y || y >= record.y + record.rowspan)
            continue;
        // A row whose final piece was counted is not counted again when it, or a row above it, is
        // placed once more. Otherwise the cell would be laid out taller than its rows.
        if (record.last_counted_row && *record.last_counted_row >= y)
            continue;
        // The first counted row fixes where the cell opens. The full height is saved too, because
        // `state.regions` will have moved on when place_spanning_cell needs it.
        if (!record.start_region || k < *record.start_region) {
            record.start_region = k;
            record.dy = pos_y;
            record.opening_full_height = state.regions.full;
        }
        // There is one height per region from the opening one on. Opening in region 2 and now in
        // region 4 gives three entries, with zero for region 3 if no row was counted there.
        record.heights.resize(std::max<std::size_t>(record.heights.size(), k + 1 - *record.start_region));
        record.heights.back() = record.heights.back() + h;
        // Set on the final piece only, so that each earlier piece of a broken row still adds its
        // height in its own region.
        if (is_last)
            record.last_counted_row = y;
    }
    const std::optional<std::uint64_t> footer_start =
        state.grid->footer ? std::optional<std::uint64_t>(state.grid->footer->inner.start) : std::nullopt;
    for (std::size_t i = 0; i < state.spanning_cells.size();) {
        const SpanningCell& record = state.spanning_cells[i];
        const std::uint64_t end = record.y + record.rowspan;
        // While footer rows are being placed, a cell that began above the footer is held back,
        // even if its last row has been passed.
        const bool waits_for_footer = footer_placed_here && footer_start && record.y < *footer_start &&
                                      y >= *footer_start;
        // A record with y 2 and rowspan 3 ends at 5: it is held at row 3, held at an unfinished
        // piece of row 4, and laid out at the final piece of row 4. A later row releases it at
        // once, which covers spans whose last row was never placed.
        if (waits_for_footer || end > y + 1 || (end == y + 1 && !is_last)) {
            ++i;
            continue;
        }
        // The record is moved out before the erase, which shifts the next one into index i; that
        // is why i is not advanced on this path.
        SpanningCell taken = std::move(state.spanning_cells[i]);
        state.spanning_cells.erase(state.spanning_cells.begin() + static_cast<std::ptrdiff_t>(i));
        TESSARY_TRY(place_spanning_cell(state, taken, &region_frame, header_height, engine));
    }
    return {};
}

// Lays the cell out once, using the counted heights as its regions, and pushes each resulting
// frame into the page region it belongs to. `current` is the unfinished region's frame, or null if
// there is none to draw into.
Errors place_spanning_cell(GridLayoutState& state, const SpanningCell& record, Frame* current,
                           AbsLength current_header_height, fnd::EngineContext& engine)
{
    // No row of the span was counted, so there is no region or height to lay the cell out in.
    if (record.heights.empty() || !record.start_region)
        return {};
    const CellGrid& grid = *state.grid;
    const Cell& cell = cell_at_parent(grid, TrackPosition{record.x, record.y});
    const AbsLength cell_width = columns_width(state, record.x, effective_span(grid, cell.colspan));
    const AbsLength x = cell_x(state, record.dx, cell_width);
    const std::vector<AbsLength> rest(record.heights.begin() + 1, record.heights.end());
    // Expansion is on for both axes, so the cell fills the merged area rather than shrinking to
    // its content.
    LayoutRegions pod{Size{cell_width, record.heights.front()}, rest, std::nullopt, record.heights.front(),
                      fnd::Axes<bool>{true, true}};
    // A breakable cell over an auto row was measured against the full region height, so relative
    // sizes inside it must resolve against the same base here. In other cases the base stays the
    // height of the cell's own first part.
    if (!record.keep_whole && spans_auto_row(grid, record))
        pod.full = record.opening_full_height;
    auto fragment = TESSARY_TRY(layout_cell(cell, engine, cell_source_at(state, record.x, record.y, record.repeat_index),
                                            state.styles, pod, record.is_repeated));
    const bool headers = !grid.headers.empty();
    const std::size_t start = *record.start_region;
    for (std::size_t i = 0; i < fragment.frames.size(); ++i) {
        // Frame i belongs i regions after the opening one: with start_region 1, the second frame
        // goes to region 2.
        const std::size_t target = start + i;
        Frame* frame = nullptr;
        AbsLength offset;
        if (target < state.finished_frames.size()) {
            frame = &state.finished_frames[target];
            // Later parts start below the headers repeated at the top of their region. The first
            // part uses `dy` instead, which already gives its position within the region.
            if (headers && target < state.finished_header_records.size())
                offset = state.finished_header_records[target].repeated_height;
        } else if (target == state.finished_frames.size() && current != nullptr) {
            frame = current;
            offset = headers ? current_header_height : AbsLength();
        } else {
            break;
        }
        frame_push_frame(*frame, Point{x, i == 0 ? record.dy : offset}, std::move(fragment.frames[i]));
    }
    return {};
}

// Returns the heights, one per region from the current one on, that auto row `y` needs so that the
// spanning cell fits. An empty result means the cell asks nothing of the row, or that the row
// should move. The three flags are only ever set to true, so the caller must clear them
// beforehand.
diag::SourceResult<std::vector<AbsLength>>
measure_spanning_cell(GridLayoutState& state, fnd::EngineContext& engine, TrackPosition parent, const Cell& cell,
                      std::uint64_t y, std::uint64_t repeat, std::uint64_t group_rows_left, const RowGroup* group,
                      bool may_defer, bool& measured, bool& move_row, bool& deferred)
{
    const CellGrid& grid = *state.grid;
    const std::uint64_t n = effective_span(grid, cell.rowspan);
    const std::uint64_t last_row = parent.y + n - 1;
    std::optional<std::uint64_t> last_auto;
    for (std::uint64_t r = parent.y; r <= last_row && r < grid.rows.size(); ++r)
        if (grid.rows[r].is_auto())
            last_auto = r;
    // Only the last auto row of a span grows for it. Growing an earlier one as well would make
    // room for the same content twice.
    if (last_auto != y)
        return std::vector<AbsLength>{};
    measured = true;
    // A row still inside an unbreakable group cannot split, so the cell is then measured with
    // unlimited height.
    const bool breakable = group_rows_left == 0;
    AbsLength height_here;
    // Sums what the span's earlier rows already occupy in this region. Fractional rows are left
    // out of the sum, and rows of a group still being built are added separately because they are
    // not in region_rows yet.
    for (const RegionRow& row : state.region_rows)
        if (!row.fractional && row.y >= parent.y && row.y <= last_row)
            height_here = height_here + row.frame.size().y;
    if (group != nullptr)
        for (const PlacedRow& row : group->rows)
            if (row.y >= parent.y && row.y <= last_row)
                height_here = height_here + row.height;

    const bool reduce = !state.standing_headers.empty() || !state.fresh_headers.empty() || footer_repeats(grid);
    const AbsLength repeats = state.standing_height + state.footer_reserve;
    const auto found = std::find_if(state.spanning_cells.begin(), state.spanning_cells.end(),
                                    [&](const SpanningCell& r) { return r.x == parent.x && r.y == parent.y; });
    std::size_t frames_before = 0;
    std::vector<AbsLength> backlog;
    LayoutRegions pod;
    const AbsLength width = columns_width(state, parent.x, effective_span(grid, cell.colspan));
    // The span already has parts in earlier regions. The whole cell is laid out again with those
    // heights first, so that its content breaks as it will in the end; frames from index
    // `frames_before` on belong to this region and later ones.
    if (found != state.spanning_cells.end() && !found->heights.empty()) {
        frames_before = found->heights.size();
        backlog.assign(found->heights.begin() + 1, found->heights.end());
        std::optional<AbsLength> last;
        if (breakable) {
            // This is the region's height after repeats, not what is left of it: the part taken by
            // the span's own rows is subtracted from the result further down.
            backlog.push_back(state.available_after_repeats);
            for (AbsLength h : state.regions.backlog)
                backlog.push_back(h - repeats);
            if (state.regions.last)
                last = *state.regions.last - repeats;
        } else {
            backlog.push_back(infinite());
        }
        pod = LayoutRegions{Size{width, found->heights.front()}, backlog, last, found->opening_full_height,
                            breakable ? state.regions.expand : state.regions.expand};
    } else if (breakable) {
        for (AbsLength h : state.regions.backlog)
            backlog.push_back(reduce ? h - repeats : h);
        std::optional<AbsLength> last = state.regions.last;
        if (last && reduce)
            last = *last - repeats;
        // `size.y` is only the remaining room, so the height of the span's rows already placed
        // here is added back. With 70 left and 30 used by those rows, the cell sees 100.
        pod = LayoutRegions{Size{width, state.regions.size.y + height_here}, backlog, last, state.regions.full,
                            state.regions.expand};
    } else {
        pod = single_region(Size{width, infinite()}, infinite(), state.regions.expand);
    }
    auto fragment = TESSARY_TRY(layout_cell(cell, engine, cell_source_at(state, parent.x, parent.y, repeat),
                                            state.styles, pod, state.row_context.is_repeated));
    // If nothing of the cell fits here but a later region gets content, the row is better started
    // in the next region. The bounds test must come first, as the search begins one past
    // `frames_before`.
    if (may_defer && frames_before < fragment.frames.size() && !has_content(fragment.frames[frames_before]) &&
        std::any_of(fragment.frames.begin() + static_cast<std::ptrdiff_t>(frames_before) + 1, fragment.frames.end(),
                    has_content)) {
        move_row = true;
        return std::vector<AbsLength>{};
    }
    std::vector<AbsLength> sizes;
    for (std::size_t i = frames_before; i < fragment.frames.size(); ++i)
        sizes.push_back(fragment.frames[i].size().y);
    // A single part no taller than the rows already here needs no growth. With parts {50, 30} and
    // 20 already used, the row must supply {30, 30}.
    if (sizes.size() >= 2 || (sizes.size() == 1 && lt(height_here, sizes.front()))) {
        sizes.front() = abs_max(sizes.front() - height_here, AbsLength());
        // Gutter rows can vanish at a region break, so the height the following rows will
        // contribute is not known yet. The sizes go back untrimmed for simulate_deferred_spans to
        // settle.
        if (y != last_row && cell.breakable && y + group_rows_left <= last_row && grid.has_gutter) {
            deferred = true;
            return sizes;
        }
        // Fixed rows after this one carry part of the cell: with {30, 30} needed and 10 from those
        // rows, the auto row supplies {30, 20}.
        trim_end_heights(sizes, relative_rows_height(state, y + 1, last_row, state.regions.full));
        return sizes;
    }
    return std::vector<AbsLength>{};
}

namespace {

// The regions a simulation of the rows after a spanning cell's auto row walks through.
struct Simulator {
    LayoutRegions regions;
    std::uint64_t counter = 0;
    AbsLength header_height;
    AbsLength footer_height;
    AbsLength after_repeats;
    AbsLength total;
    // Height of the last gutter row counted in `total`, taken back if a region break follows it.
    AbsLength latest_gutter;
    bool could_progress = false;
};

// With a repeating last region, a region still at its opening height would be followed by an
// identical one. Advancing only after some room was used keeps the loops from running forever.
bool simulator_may_advance(const Simulator& sim)
{
    return sim.could_progress || (sim.regions.last && !(sim.regions.size.y == sim.after_repeats));
}

// The repeats of a simulated region: the headers that would repeat there and the footer.
Errors simulate_repeats(GridLayoutState& state, fnd::EngineContext& engine, const Simulator& sim,
                        std::uint64_t repeat, AbsLength& header, AbsLength& footer)
{
    header = AbsLength();
    footer = AbsLength();
    if (!state.standing_headers.empty() || !state.fresh_headers.empty()) {
        std::vector<const Repeatable<Header>*> headers = state.standing_headers;
        for (const Repeatable<Header>* fresh : state.fresh_headers)
            if (fresh->repeated)
                headers.push_back(fresh);
        for (const Repeatable<Header>* h : headers) {
            const RowGroup group = TESSARY_TRY(simulate_row_group(state, h->inner.start, h->inner.end - h->inner.start,
                                                                  sim.regions.full, engine, repeat));
            header = header + group.height;
        }
    }
    if (footer_repeats(*state.grid)) {
        const Footer& f = state.grid->footer->inner;
        const RowGroup group =
            TESSARY_TRY(simulate_row_group(state, f.start, f.end - f.start, sim.regions.full, engine, repeat));
        footer = group.height;
    }
    return {};
}

// Moves the simulation to the next region that can hold its headers and footer, leaving only the
// room between them.
Errors advance_simulated_region(Simulator& sim, GridLayoutState& state, fnd::EngineContext& engine)
{
    // A gutter at the bottom of a region is dropped at the break, so it no longer helps to cover
    // the cell.
    sim.total = sim.total - sim.latest_gutter;
    sim.latest_gutter = AbsLength();
    regions_next(sim.regions);
    ++sim.counter;
    sim.could_progress = regions_may_progress(sim.regions);
    const std::uint64_t repeat = sim.counter;
    AbsLength header;
    AbsLength footer;
    TESSARY_TRY(simulate_repeats(state, engine, sim, repeat, header, footer));
    bool taken = false;
    while (!abs_fits(sim.regions.size.y, header + footer) && regions_may_progress(sim.regions)) {
        regions_next(sim.regions);
        ++sim.counter;
        taken = true;
    }
    // Relative rows in the repeats depend on the region's full height, so they are measured again
    // after regions were skipped.
    if (taken)
        TESSARY_TRY(simulate_repeats(state, engine, sim, repeat, header, footer));
    sim.header_height = header;
    sim.footer_height = footer;
    sim.regions.size.y = sim.regions.full - (header + footer);
    sim.after_repeats = sim.regions.size.y;
    return {};
}

// The simulated regions moved on by one, for the requested heights.
void next_simulated(LayoutRegions& regions, AbsLength repeats)
{
    regions_next(regions);
    regions.size.y = regions.full - repeats;
}

// Keeps the larger height for each region, skipping the first `from` sizes. Merging {5, 20, 30}
// from 1 into {10} gives {20, 30}.
void merge_into(std::vector<AbsLength>& into, const std::vector<AbsLength>& sizes, std::size_t from)
{
    for (std::size_t i = from; i < sizes.size(); ++i) {
        const std::size_t j = i - from;
        if (j < into.size())
            abs_set_max(into[j], sizes[i]);
        else
            into.push_back(sizes[i]);
    }
}

} // namespace

// Settles how far the auto row must grow for spans whose following gutters may disappear. It tries
// a growth, walks the later rows through the regions to see how much they cover, and corrects the
// growth until both together meet the request. `resolved` enters with the sizes the row already
// has and leaves with the final ones.
Errors simulate_deferred_spans(GridLayoutState& state, fnd::EngineContext& engine, std::uint64_t repeat,
                               std::uint64_t y, std::uint64_t group_rows_left, const RowGroup* group,
                               std::vector<AbsLength>& resolved, std::vector<DeferredSpan> deferred)
{
    const CellGrid& grid = *state.grid;
    std::vector<AbsLength> simulated;
    const std::optional<AbsLength> last_before =
        resolved.empty() ? std::nullopt : std::optional<AbsLength>(resolved.back());
    std::uint64_t max_row = y;
    for (const DeferredSpan& span : deferred) {
        const std::size_t common = std::min(resolved.size(), span.sizes.size());
        for (std::size_t i = 0; i < common; ++i)
            abs_set_max(resolved[i], span.sizes[i]);
        merge_into(simulated, span.sizes, common);
        max_row = std::max(max_row, span.y + span.rowspan - 1);
    }
    // The spans need no further region and did not raise the last resolved size, so there is
    // nothing to simulate.
    if (simulated.empty() && (resolved.empty() || (last_before && resolved.back() == *last_before)))
        return {};
    // The last resolved size is the one that may still be trimmed, so it joins the sizes under
    // simulation.
    if (!resolved.empty()) {
        simulated.insert(simulated.begin(), resolved.back());
        resolved.pop_back();
    }
    const AbsLength repeats = state.standing_height + state.footer_reserve;
    LayoutRegions regions = state.regions;
    if (group != nullptr)
        regions.size.y = regions.size.y - group->height;
    std::uint64_t counter = repeat;
    // Moves to the region where the row's last part lies: three resolved sizes leave two after the
    // pop, hence two steps.
    for (std::size_t i = 0; i < resolved.size(); ++i) {
        next_simulated(regions, repeats);
        ++counter;
    }
    if (last_before)
        regions.size.y = regions.size.y - *last_before;

    AbsLength requested;
    for (AbsLength h : simulated)
        requested = requested + h;
    // Only the height beyond what the row had before is requested from growth and later rows.
    requested = requested - last_before.value_or(AbsLength());
    AbsLength extra;
    for (int attempt = 0; attempt < 5; ++attempt) {
        // Each attempt starts afresh from `regions`, which already has the growth assumed so far
        // taken out.
        Simulator sim{regions, counter, state.standing_height, state.footer_reserve, state.available_after_repeats,
                      AbsLength(), AbsLength(), state.start_can_progress};
        std::uint64_t left = group_rows_left;
        for (std::uint64_t r = y + 1; r <= max_row && r < grid.rows.size(); ++r) {
            if (abs_fits(sim.total + extra, requested))
                break;
            // At the start of a group, the whole group must fit, so regions are advanced until it
            // does or no progress is possible.
            if (left == 0) {
                const RowGroup next = TESSARY_TRY(simulate_row_group(state, r, std::nullopt, sim.regions.full, engine, 0));
                left = next.rows.size();
                while (!abs_fits(sim.regions.size.y, next.height) && simulator_may_advance(sim) &&
                       regions_may_progress(sim.regions))
                    TESSARY_TRY(advance_simulated_region(sim, state, engine));
            }
            const bool gutter = is_gutter_row(grid, r);
            if (const Rel* rel = std::get_if<Rel>(&grid.rows[r].size)) {
                const AbsLength h = resolve_track(*rel, sim.regions.full, state.styles);
                // The height and the gutter are recorded before any advance, because
                // advance_simulated_region subtracts the gutter from the total if it falls on the
                // break.
                sim.total = sim.total + h;
                if (gutter)
                    sim.latest_gutter = h;
                bool advanced = false;
                while (left == 0 && !abs_fits(sim.regions.size.y, h) && simulator_may_advance(sim) &&
                       regions_may_progress(sim.regions)) {
                    TESSARY_TRY(advance_simulated_region(sim, state, engine));
                    advanced = true;
                }
                // A gutter that caused the break is not placed in the new region and takes no room
                // there.
                if (!(gutter && advanced))
                    sim.regions.size.y = sim.regions.size.y - h;
            } else if (gutter) {
                sim.latest_gutter = AbsLength();
            }
            left = left == 0 ? 0 : left - 1;
        }
        if (abs_fits(sim.total + extra, requested)) {
            // The later rows supply whatever the growth does not. With 30 requested and 12 from
            // those rows, the first attempt sets `extra` to 18; the second reaches 30 and trims
            // 12.
            trim_end_heights(simulated, requested - extra);
            if (last_before) {
                // The row's size in this region must not fall below what it needed before the
                // spans were considered.
                if (simulated.empty())
                    simulated.push_back(*last_before);
                else
                    abs_set_max(simulated.front(), *last_before);
            }
            resolved.insert(resolved.end(), simulated.begin(), simulated.end());
            return {};
        }
        const AbsLength amount = requested - sim.total;
        // Only the change since the previous attempt is applied, as `regions` persists between
        // attempts. If a lost gutter raises the amount from 18 to 22, just 4 more is taken.
        AbsLength grow = amount - extra;
        while (lt(AbsLength(), grow) && lt(regions.size.y, grow) && regions_may_progress(regions)) {
            grow = grow - abs_max(regions.size.y, AbsLength());
            next_simulated(regions, repeats);
            ++counter;
        }
        regions.size.y = regions.size.y - grow;
        extra = amount;
    }
    // Growth can shift breaks and make gutters come and go, so five attempts may not settle. The
    // fallback counts only fixed rows that are not gutters, since those are not lost at a break.
    AbsLength fixed;
    for (std::uint64_t r = y + 1; r <= max_row && r < grid.rows.size(); ++r)
        if (!(grid.has_gutter && is_gutter_row(grid, r)))
            if (const Rel* rel = std::get_if<Rel>(&grid.rows[r].size))
                fixed = fixed + resolve_track(*rel, state.regions.full, state.styles);
    trim_end_heights(simulated, fixed);
    resolved.insert(resolved.end(), simulated.begin(), simulated.end());
    return {};
}

} // namespace tessary::layout::grid
