// layouter.cpp - the grid layouter's state, column sizing, row loop and region finish.
#include "grid_ops.hpp"

#include "tessary/layout/alignment_resolve.hpp"
#include "tessary/geometry/fr_share.hpp"
#include "tessary/layout/grid/cell.hpp"
#include "tessary/layout/inline/inline_box.hpp"
#include "tessary/utils/internal_fault.hpp"

#include <algorithm>

namespace tessary::layout::grid {

namespace fnd = foundations;

// --- shared helpers ---

const Cell& cell_at_parent(const CellGrid& grid, TrackPosition position)
{
    const Cell* cell = grid.cell_at(position.x, position.y);
    if (cell == nullptr)
        throw utils::InternalFault("grid position holds no cell");
    return *cell;
}

const Sizing& row_sizing(const CellGrid& grid, std::uint64_t y)
{
    if (y >= grid.rows.size())
        throw utils::InternalFault("grid row outside the grid");
    return grid.rows[y];
}

AbsLength resolve_track(const Rel& rel, AbsLength base, const fnd::StyleChain& styles)
{
    return inline_::resolve_rel(rel, base, styles);
}

AbsLength columns_width(const GridLayoutState& state, std::uint64_t x, std::uint64_t span)
{
    AbsLength sum;
    // The end is cut to the column count, so a span reaching past the last column sums what
    // exists: widths 10, 20, 30 with x 1 and span 5 give 50.
    const std::uint64_t end = std::min<std::uint64_t>(x + span, state.column_widths.size());
    for (std::uint64_t i = x; i < end; ++i)
        sum = sum + state.column_widths[i];
    return sum;
}

AbsLength columns_before(const GridLayoutState& state, std::uint64_t x) { return columns_width(state, 0, x); }

AbsLength cell_x(const GridLayoutState& state, AbsLength dx, AbsLength cell_width)
{
    // dx runs from the start edge, so right-to-left text mirrors it: width 100, dx 20 and a cell
    // 30 wide give x 50.
    return state.is_rtl ? state.width - (dx + cell_width) : dx;
}

// With gutters, content tracks sit at even indexes and gutter tracks at odd ones, which is also
// why effective_span turns a span of 3 into 5.
bool is_gutter_row(const CellGrid& grid, std::uint64_t y) noexcept { return grid.has_gutter && y % 2 == 1; }

bool footer_repeats(const CellGrid& grid) noexcept { return grid.footer && grid.footer->repeated; }

LayoutRegions single_region(Size size, AbsLength full, fnd::Axes<bool> expand)
{
    return LayoutRegions{size, {}, std::nullopt, full, expand};
}

void subtract_height(GridLayoutState& state, AbsLength height)
{
    state.regions.size.y = state.regions.size.y - height;
}

bool can_progress_with_repeats(const GridLayoutState& state) noexcept
{
    // available_after_repeats is the height left once repeated rows have taken theirs. While
    // size.y still equals it, nothing else has used the region, and moving on to a `last` region
    // would gain nothing.
    return state.start_can_progress ||
           (state.regions.last && !(state.regions.size.y == state.available_after_repeats));
}

bool may_skip_region(const GridLayoutState& state) noexcept
{
    if (state.region_rows.size() > state.repeated_rows_at_top)
        return true;
    // The next height comes from the backlog first, then from `last`; with neither there is no
    // next region and the answer is false. The comparison is strict, so going from 100 to another
    // 100 is refused.
    std::optional<AbsLength> next;
    if (!state.regions.backlog.empty())
        next = state.regions.backlog.front();
    else if (state.regions.last)
        next = state.regions.last;
    return next && lt(state.regions.full, *next);
}

introspection::LocationSource cell_source_at(const GridLayoutState& state, std::uint64_t x, std::uint64_t y,
                                             std::uint64_t repeat)
{
    const std::uint64_t columns = state.grid->cols.size();
    const std::uint64_t index = y * columns + x;
    // x needs its own check: with 3 columns, x 3 in row 0 gives index 3, which is in range but
    // belongs to the first cell of row 1.
    if (x >= columns || index >= state.cell_sources.size() || !state.cell_sources[index])
        throw utils::InternalFault("grid cell without a location source");
    const introspection::LocationSource& stored = *state.cell_sources[index];
    // Repeat 0 uses the stored source as it is. Later repeats split it by their number with a
    // fresh splitter, so the result rests on the stored source and the number, not on the order of
    // calls.
    if (repeat == 0)
        return stored;
    introspection::LocationSplitter split(stored);
    return split.next(platform::memo::Hash128{repeat, 0});
}

void release_orphans(GridLayoutState& state)
{
    // Called once a row that is no upcoming header has been placed. Without the mark,
    // finish_grid_region no longer takes the headers above that row back out. Fresh headers that
    // repeat become standing ones; the others are dropped from the list.
    state.orphan_mark.reset();
    for (const Repeatable<Header>* header : state.fresh_headers)
        if (header->repeated)
            state.standing_headers.push_back(header);
    state.fresh_headers.clear();
}

// --- creation ---

void grid_layout_state_init(GridLayoutState& state, const CellGrid& grid, const LayoutRegions& regions,
                            introspection::LocationSplitter& locator, const fnd::StyleChain& styles, syntax::Span span)
{
    // The state keeps pointers to the grid and to its headers, so the grid must outlive the state
    // and keep its header list unchanged.
    state.grid = &grid;
    state.backlog.assign(regions.backlog.begin(), regions.backlog.end());
    state.regions = regions;
    // Must follow the assignment of regions, which would otherwise put the caller's backlog back
    // in place of the state's own copy.
    state.regions.backlog = state.backlog;
    state.regions.expand = fnd::Axes<bool>{true, false};
    state.styles = styles;
    state.span = span;
    state.is_rtl = resolve_text_dir(styles) == Direction::Rtl;
    const std::uint64_t columns = grid.cols.size();
    // Positions where cell_at finds no cell stay nullopt, and cell_source_at throws when asked for
    // one of them.
    state.cell_sources.assign(columns * grid.rows.size(), std::nullopt);
    for (std::uint64_t y = 0; y < grid.rows.size(); ++y) {
        for (std::uint64_t x = 0; x < columns; ++x) {
            const Cell* cell = grid.cell_at(x, y);
            if (cell == nullptr)
                continue;
            platform::memo::SipHasher hasher;
            hasher.write_u64(cell->body.span().raw());
            // Sources are drawn once, row by row, before any layout. Measuring a cell and laying
            // it out later, in whatever order, then start from the same source.
            state.cell_sources[y * columns + x] = locator.next(hasher.finish128());
        }
    }
    state.column_widths.assign(columns, AbsLength());
    // These three describe the region as it starts; push_finished_region sets them again for each
    // later region, so a change here belongs there too.
    state.region_start_size = state.regions.size;
    state.available_after_repeats = state.regions.size.y;
    state.start_can_progress = regions_may_progress(state.regions);
    for (const Repeatable<Header>& header : grid.headers)
        state.headers_ahead.push_back(&header);
}

// --- column sizing ---

namespace {

// The height a cell is measured at for its column: its rows' fixed heights, or the full
// region height when one of them is automatic or fractional.
AbsLength measurement_height(const GridLayoutState& state, TrackPosition parent, const Cell& cell)
{
    // The span counts gutter rows: rows of 20 and 30 with a gutter of 5 and a rowspan of 2 cover
    // three tracks and give 55.
    const std::uint64_t end = parent.y + effective_span(*state.grid, cell.rowspan);
    AbsLength sum;
    for (std::uint64_t y = parent.y; y < end && y < state.grid->rows.size(); ++y) {
        const Rel* rel = std::get_if<Rel>(&state.grid->rows[y].size);
        if (rel == nullptr)
            return state.regions.full;
        sum = sum + resolve_track(*rel, state.regions.full, state.styles);
    }
    return sum;
}

// Sizes the auto columns from left to right and returns their sum and count. Relative columns must
// already hold their widths; fractional ones are still zero. The order matters, because a cell
// spanning several columns subtracts the widths found so far.
diag::SourceResult<std::pair<AbsLength, std::uint64_t>> measure_auto_columns(GridLayoutState& state,
                                                                             fnd::EngineContext& engine,
                                                                             AbsLength available)
{
    const CellGrid& grid = *state.grid;
    std::vector<std::uint64_t> fractional;
    std::vector<std::uint64_t> autos;
    for (std::uint64_t x = 0; x < grid.cols.size(); ++x) {
        if (std::holds_alternative<Fr>(grid.cols[x].size))
            fractional.push_back(x);
        else if (grid.cols[x].is_auto())
            autos.push_back(x);
    }
    AbsLength auto_sum;
    std::uint64_t auto_count = 0;
    for (std::uint64_t x : autos) {
        AbsLength resolved;
        for (std::uint64_t y = 0; y < grid.rows.size(); ++y) {
            auto parent = grid.parent_position(x, y);
            // A cell spanning several rows is found at each of them but measured just at its
            // first.
            if (!parent || parent->y != y)
                continue;
            const Cell& cell = cell_at_parent(grid, *parent);
            const std::uint64_t colspan = effective_span(grid, cell.colspan);
            if (colspan > 1) {
                const std::uint64_t end = parent->x + colspan;
                // A cell spanning several columns counts towards the last auto column it covers:
                // if it is 50 wide and the earlier auto column came out at 30, the later one needs
                // 20.
                std::uint64_t last_auto = x;
                for (std::uint64_t i = parent->x; i < end && i < grid.cols.size(); ++i)
                    if (grid.cols[i].is_auto())
                        last_auto = i;
                if (last_auto != x)
                    continue;
                // A cell over all the fractional columns is left out, since those columns take up
                // the remaining width. This holds only for a finite region width; in an infinite
                // one the cell is still measured.
                const bool covers_all_fr =
                    !fractional.empty() && std::all_of(fractional.begin(), fractional.end(), [&](std::uint64_t f) {
                        return f >= parent->x && f < end;
                    });
                if (is_finite(state.regions.size.x) && covers_all_fr)
                    continue;
            }
            const AbsLength height = measurement_height(state, *parent, cell);
            // The current column still counts as zero here, because its width is written only
            // after the row loop.
            const AbsLength covered = columns_width(state, parent->x, colspan);
            // Without expansion the frame takes the width of its content, so the frame size can
            // serve as the measurement.
            const LayoutRegions pod = single_region(Size{available, height}, height, fnd::Axes<bool>{false, false});
            auto fragment = layout_cell(cell, engine, cell_source_at(state, parent->x, parent->y, 0), state.styles,
                                        pod, false);
            if (!fragment)
                return std::unexpected(std::move(fragment).error());
            // The first frame alone decides the width. The maximum starts at zero, so a cell
            // narrower than the columns it already covers never makes the column negative.
            if (!fragment->frames.empty())
                abs_set_max(resolved, fragment->frames.front().size().x - covered);
        }
        state.column_widths[x] = resolved;
        auto_sum = auto_sum + resolved;
        ++auto_count;
    }
    return std::pair{auto_sum, auto_count};
}

// Cuts just the auto columns that exceed a fair share, once their sum is more than `available`.
// Widths 10, 40 and 80 in 100: the share is 33.3, so 10 stays; 90 over two gives 45, so 40 stays;
// 50 is left for the last, which shrinks from 80 to 50.
void shrink_auto_columns(GridLayoutState& state, AbsLength available, std::uint64_t count)
{
    const CellGrid& grid = *state.grid;
    double fair = -std::numeric_limits<double>::infinity();
    AbsLength redistribute = available;
    std::uint64_t overlarge = count;
    bool changed = true;
    // Ends when a round finds no further column that fits; the check on overlarge also keeps the
    // division from dividing by zero.
    while (changed && overlarge > 0) {
        changed = false;
        const double last = fair;
        fair = redistribute.to_raw() / static_cast<double>(overlarge);
        for (std::uint64_t x = 0; x < grid.cols.size(); ++x) {
            const double w = state.column_widths[x].to_raw();
            // Comparing with the last share keeps a column settled in an earlier round from being
            // subtracted twice. The share starts at minus infinity so that the first round
            // considers every auto column.
            if (grid.cols[x].is_auto() && w <= fair && w > last) {
                redistribute = redistribute - state.column_widths[x];
                --overlarge;
                changed = true;
            }
        }
    }
    for (std::uint64_t x = 0; x < grid.cols.size(); ++x)
        if (grid.cols[x].is_auto() && state.column_widths[x].to_raw() > fair)
            state.column_widths[x] = AbsLength::raw(fair);
}

// Relative columns come first, auto columns measure within what is left, and fractional ones share
// the rest. In a width of 200 with columns of 50, an auto of 30, 1fr and 2fr, the last two divide
// 120 into 40 and 80.
Errors size_columns(GridLayoutState& state, fnd::EngineContext& engine)
{
    const CellGrid& grid = *state.grid;
    AbsLength rel_sum;
    Fr fr_sum{};
    for (std::uint64_t x = 0; x < grid.cols.size(); ++x) {
        if (const Rel* rel = std::get_if<Rel>(&grid.cols[x].size)) {
            state.column_widths[x] = resolve_track(*rel, state.regions.size.x, state.styles);
            rel_sum = rel_sum + state.column_widths[x];
        } else if (const Fr* fr = std::get_if<Fr>(&grid.cols[x].size)) {
            fr_sum.value += fr->value;
        }
    }
    const AbsLength available = state.regions.size.x - rel_sum;
    // When the relative columns alone exceed the region, nothing is measured and the auto and
    // fractional columns keep the zero width they were created with.
    if (!lt(available, AbsLength())) {
        auto measured = measure_auto_columns(state, engine, available);
        if (!measured)
            return std::unexpected(std::move(measured).error());
        const AbsLength remaining = available - measured->first;
        if (lt(remaining, AbsLength())) {
            shrink_auto_columns(state, available, measured->second);
        } else if (fr_sum.value != 0) {
            for (std::uint64_t x = 0; x < grid.cols.size(); ++x)
                if (const Fr* fr = std::get_if<Fr>(&grid.cols[x].size))
                    state.column_widths[x] = fr_share(*fr, fr_sum, remaining);
        }
    }
    // Set once all columns are final, since cell_x mirrors around this width and the region frame
    // is sized by it.
    state.width = columns_width(state, 0, grid.cols.size());
    return {};
}

} // namespace

// --- finishing a region ---

void push_finished_region(GridLayoutState& state, Frame frame, std::vector<PlacedRow> rows, RegionHeaderRows record)
{
    // Frames and rows are pushed together, so one index serves both lists when layout_grid_rows
    // draws the lines.
    state.finished_frames.push_back(std::move(frame));
    state.finished_rows.push_back(std::move(rows));
    // Has to come before the lines below, which read the size and progress of the new region.
    regions_next(state.regions);
    state.region_start_size = state.regions.size;
    state.available_after_repeats = state.regions.size.y;
    state.start_can_progress = regions_may_progress(state.regions);
    // A grid without headers records nothing, so readers of this list must check its length before
    // indexing.
    if (!state.grid->headers.empty())
        state.finished_header_records.push_back(record);
}

// Turns the collected rows into a frame, then, unless this is the last region, prepares the next
// one with its footer reserve and headers. The steps build on one another: rows are removed before
// the footer is placed, and heights are summed after it.
Errors finish_grid_region(GridLayoutState& state, fnd::EngineContext& engine, bool last)
{
    const CellGrid& grid = *state.grid;
    // The mark is used up even when the region is the last one. In that case the rows stay, as
    // there is no later region for them to move to.
    const std::optional<std::uint64_t> mark = std::exchange(state.orphan_mark, std::nullopt);
    if (mark && !last) {
        if (*mark < state.region_rows.size())
            state.region_rows.erase(state.region_rows.begin() + static_cast<std::ptrdiff_t>(*mark),
                                    state.region_rows.end());
        // Rows from the mark on are gone, so the count of repeated rows can't reach past it: with
        // mark 2, a count of 4 becomes 2.
        state.repeated_rows_at_top = std::min(state.repeated_rows_at_top, *mark);
        if (*mark == 0)
            state.last_header_end_at_top = 0;
    }
    // A gutter separates two rows, so one left at the end is dropped. This follows the orphan
    // removal, which may have just exposed such a row.
    if (grid.has_gutter && !state.region_rows.empty() && state.region_rows.back().y % 2 == 1) {
        state.region_rows.pop_back();
        state.repeated_rows_at_top = std::min<std::uint64_t>(state.repeated_rows_at_top, state.region_rows.size());
    }

    bool footer_placed_here = false;
    // A region left without rows gets no footer if it could progress from its start, so it stays
    // empty.
    if (footer_repeats(grid) && !(state.region_rows.empty() && state.start_can_progress)) {
        const std::uint64_t start = grid.footer->inner.start;
        // A row at or past the footer's start shows that the footer was already placed in the
        // flow, so it must not be added again.
        const bool holds_footer = std::any_of(state.region_rows.begin(), state.region_rows.end(),
                                              [&](const RegionRow& row) { return row.y >= start; });
        if (!holds_footer) {
            auto placed = place_footer_at_bottom(state, engine);
            if (!placed)
                return placed;
            footer_placed_here = true;
        }
    }

    AbsLength used;
    Fr fr{};
    for (const RegionRow& row : state.region_rows) {
        if (row.fractional)
            fr.value += row.fr.value;
        else
            used = used + row.frame.size().y;
    }
    // Rows may overflow the region, but the frame is held to the region's starting size: 150 used
    // in a region of 120 gives 120.
    Size size{abs_min(state.width, state.region_start_size.x), abs_min(used, state.region_start_size.y)};
    // Fractional rows fill what is left, so the frame takes the whole region height, unless that
    // is infinite and there is nothing to fill.
    if (fr.value > 0 && is_finite(state.region_start_size.y))
        size.y = state.region_start_size.y;
    Frame region_frame = frame_new(size);

    // The list is emptied here because rows placed for the next region are collected in the same
    // member.
    std::vector<RegionRow> rows = std::move(state.region_rows);
    state.region_rows.clear();
    std::vector<PlacedRow> placed;
    placed.reserve(rows.size());
    AbsLength pos_y;
    AbsLength header_height;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        RegionRow& row = rows[i];
        if (row.fractional) {
            // Fractional rows get their height only now that `used` is known: with full 300 and
            // 100 used, 1fr and 3fr get 50 and 150. The regions must not have moved on yet, as
            // full still has to be this region's.
            const AbsLength height = fr_share(row.fr, fr, state.regions.full - used);
            auto frame = layout_row_at_height(state, engine, row.repeat, height, row.y);
            if (!frame)
                return std::unexpected(std::move(frame).error());
            row.frame = std::move(*frame);
            // A fractional row is laid out whole at one height, so this is also its last part.
            row.is_last = true;
        }
        const AbsLength h = row.frame.size().y;
        // Grows over the repeated rows at the top and then stays: rows of 20 and 10 followed by
        // others give 20, 30, 30 and so on.
        if (i < state.repeated_rows_at_top)
            header_height = header_height + h;
        // Runs before the row's own frame goes into the region. The height was read beforehand,
        // since the frame is moved away below.
        auto counted = count_placed_row(state, engine, region_frame, pos_y, h, row.y, row.is_last, header_height,
                                        footer_placed_here);
        if (!counted)
            return counted;
        frame_push_frame(region_frame, Point{AbsLength(), pos_y}, std::move(row.frame));
        placed.push_back(PlacedRow{h, row.y});
        pos_y = pos_y + h;
    }
    // The record has to take these counters here, before they are reset for the next region.
    push_finished_region(state, std::move(region_frame), std::move(placed),
                         RegionHeaderRows{state.repeated_rows_at_top, state.last_header_end_at_top, header_height});
    if (last)
        return {};
    state.standing_heights.clear();
    state.repeated_rows_at_top = 0;
    state.last_header_end_at_top = 0;
    state.standing_height = AbsLength();
    // The finished frames now include this region, so the second region reserves its footer as
    // repeat 1; the first used 0. The reserve comes off before the headers are placed, which
    // leaves them just the height above the footer.
    if (footer_repeats(grid)) {
        auto reserved = reserve_footer(state, engine, state.finished_frames.size());
        if (!reserved)
            return reserved;
        subtract_height(state, state.footer_reserve);
        // Moves the baseline along with the reserve, so that can_progress_with_repeats does not
        // take the footer's height for placed content.
        state.available_after_repeats = state.regions.size.y;
    }
    if (!state.standing_headers.empty() || !state.fresh_headers.empty())
        return place_active_headers(state, engine);
    return {};
}

// --- the row loop ---

diag::SourceResult<Fragment> layout_grid_rows(GridLayoutState& state, fnd::EngineContext& engine)
{
    const CellGrid& grid = *state.grid;
    // Widths come first, because cells are measured and laid out in rows at the width of their
    // columns.
    auto sized = size_columns(state, engine);
    if (!sized)
        return std::unexpected(std::move(sized).error());
    if (footer_repeats(grid)) {
        auto reserved = reserve_footer(state, engine, 0);
        if (!reserved)
            return std::unexpected(std::move(reserved).error());
        subtract_height(state, state.footer_reserve);
        state.available_after_repeats = state.regions.size.y;
    }
    std::uint64_t y = 0;
    std::uint64_t consecutive = 0;
    while (y < grid.rows.size()) {
        // Header rows are handled as a group and not one at a time; header_arrival moves
        // `consecutive` on through its reference and returns the row to continue at.
        if (consecutive < state.headers_ahead.size()) {
            const Header& next = state.headers_ahead[consecutive]->inner;
            if (next.start <= y && y < next.end) {
                auto after = header_arrival(state, consecutive, engine);
                if (!after)
                    return std::unexpected(std::move(after).error());
                y = *after;
                continue;
            }
        }
        // Only a repeating footer is taken out of the flow here; the rows of one that doesn't
        // repeat are laid out like any others.
        if (footer_repeats(grid) && y >= grid.footer->inner.start) {
            if (y == grid.footer->inner.start) {
                auto placed = place_footer_in_flow(state, engine);
                if (!placed)
                    return std::unexpected(std::move(placed).error());
                release_orphans(state);
            }
            // Jumps past the whole footer, from 5 to 7 for rows 5 and 6; y + 1 makes sure the loop
            // advances.
            y = std::max(grid.footer->inner.end, y + 1);
            continue;
        }
        auto laid = layout_row_in_context(state, y, engine, 0, RowContext{});
        if (!laid)
            return std::unexpected(std::move(laid).error());
        // Has to wait until the row is laid out: if a region is finished during that, the headers
        // above can still move on with the row.
        release_orphans(state);
        ++y;
    }
    auto finished = finish_grid_region(state, engine, true);
    if (!finished)
        return std::unexpected(std::move(finished).error());
    // Spanning cells not yet placed follow once the last region is closed. No region is being
    // built any more, hence the null current frame.
    std::vector<SpanningCell> left = std::move(state.spanning_cells);
    state.spanning_cells.clear();
    for (const SpanningCell& record : left) {
        auto placed = place_spanning_cell(state, record, nullptr, AbsLength(), engine);
        if (!placed)
            return std::unexpected(std::move(placed).error());
    }
    // Lines and fills come last, when all the frames, rows and spanning cells are in place.
    const std::size_t count = state.finished_frames.size();
    for (std::size_t i = 0; i < count; ++i) {
        FrameLines input{state.finished_rows[i],
                         i < state.finished_header_records.size() ? &state.finished_header_records[i] : nullptr,
                         i + 1 == count};
        draw_lines_and_fills(state, state.finished_frames[i], input);
    }
    return Fragment{std::move(state.finished_frames)};
}

diag::SourceResult<Fragment> layout_cell_grid(const CellGrid& grid, fnd::EngineContext& engine,
                                              introspection::LocationSplitter& locator, const fnd::StyleChain& styles,
                                              const LayoutRegions& regions, syntax::Span span)
{
    // The state lives just for this call, so its pointers into the grid stay valid as long as the
    // caller's reference does.
    GridLayoutState state;
    grid_layout_state_init(state, grid, regions, locator, styles, span);
    return layout_grid_rows(state, engine);
}

} // namespace tessary::layout::grid
