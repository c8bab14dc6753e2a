// layouter.hpp - the grid layouter: a resolved cell grid laid out into one frame per
// region, with repeated headers and footers, rows and row groups kept together, cells
// spanning rows, and the lines and fills drawn beneath the cells.
//
// Grids, tables, bullet lists and numbered lists all lay out through this one state.
// It sizes the columns once, walks the rows top to bottom and finishes a region when
// it is full. Every loop that skips regions until something fits stops once a region it
// started holds nothing and the next region would be no taller: the rows are then placed
// and overflow, so that a grid never asks for regions without end.
#pragma once

#include "tessary/diag/source_result.hpp"
#include "tessary/foundations/calls/engine_context.hpp"
#include "tessary/foundations/styles/style_chain.hpp"
#include "tessary/introspection/location_assignment.hpp"
#include "tessary/layout_types/fragment.hpp"
#include "tessary/geometry/fr.hpp"
#include "tessary/layout/grid_cell_grid.hpp"
#include "tessary/layout_types/layout_regions.hpp"
#include "tessary/syntax/span.hpp"

#include <cstdint>
#include <optional>
#include <vector>

namespace tessary::layout::grid {

// A row as placed in one finished region: its height and its grid row (gutters counted).
struct PlacedRow {
    AbsLength height;
    std::uint64_t y = 0;
};

// What a finished region holds of repeated headers at its top.
struct RegionHeaderRows {
    std::uint64_t repeated_rows = 0;
    std::uint64_t last_header_end = 0;
    AbsLength repeated_height;
};

// The row now being laid out: whether its height is being measured, whether it belongs
// to a header or footer, and whether that is a repetition in a later region.
struct RowContext {
    std::optional<AbsLength> measured_height;
    bool in_header_or_footer = false;
    bool is_repeated = false;
};

// A row placed in the current region: laid out, or fractional with its height decided
// when the region ends.
struct RegionRow {
    bool fractional = false;
    Frame frame;             // laid-out rows
    std::uint64_t y = 0;
    bool is_last = true;     // false: the row continues in the next region
    Fr fr{};                 // fractional rows
    std::uint64_t repeat = 0;
};

// A cell spanning several rows, laid out once its last row has been placed.
struct SpanningCell {
    std::uint64_t x = 0;
    std::uint64_t y = 0;
    std::uint64_t repeat_index = 0;
    std::uint64_t rowspan = 1;  // effective: gutter rows counted
    bool keep_whole = false;
    AbsLength dx;
    AbsLength dy;
    std::optional<std::uint64_t> start_region;
    AbsLength opening_full_height;
    std::vector<AbsLength> heights;
    std::optional<std::uint64_t> last_counted_row;
    bool is_repeated = false;
};

// The space an unbreakable group of rows would need.
struct RowGroup {
    std::vector<PlacedRow> rows;
    AbsLength height;
};

struct GridLayoutState {
    const CellGrid* grid = nullptr;
    // The regions still to fill; `regions.backlog` views `backlog`.
    std::vector<AbsLength> backlog;
    LayoutRegions regions;
    foundations::StyleChain styles;
    syntax::Span span = syntax::Span::detached();
    bool is_rtl = false;
    std::vector<std::optional<introspection::LocationSource>> cell_sources;  // y * columns + x

    std::vector<AbsLength> column_widths;
    AbsLength width;

    std::vector<RegionRow> region_rows;
    std::vector<Frame> finished_frames;
    std::vector<std::vector<PlacedRow>> finished_rows;
    std::vector<RegionHeaderRows> finished_header_records;
    std::vector<SpanningCell> spanning_cells;
    std::uint64_t group_rows_left = 0;

    Size region_start_size;
    AbsLength available_after_repeats;
    bool start_can_progress = false;
    std::uint64_t repeated_rows_at_top = 0;
    std::uint64_t last_header_end_at_top = 0;
    AbsLength standing_height;
    std::vector<AbsLength> standing_heights;
    AbsLength footer_reserve;
    std::optional<std::uint64_t> orphan_mark;
    std::vector<const Repeatable<Header>*> standing_headers;
    std::vector<const Repeatable<Header>*> fresh_headers;
    std::vector<const Repeatable<Header>*> headers_ahead;
    RowContext row_context;

    GridLayoutState() = default;
    GridLayoutState(const GridLayoutState&) = delete;
    GridLayoutState& operator=(const GridLayoutState&) = delete;
};

// The state for `grid` in `regions` (which expand horizontally from now on); one
// location source per cell is derived from `locator`, keyed by the cell body's span.
void grid_layout_state_init(GridLayoutState& state, const CellGrid& grid, const LayoutRegions& regions,
                            introspection::LocationSplitter& locator, const foundations::StyleChain& styles,
                            syntax::Span span);

// Lays the rows out; one frame per region used, in order. Errors of cell layout and
// the infinite-size errors of rows stop everything.
[[nodiscard]] diag::SourceResult<Fragment> layout_grid_rows(GridLayoutState& state,
                                                            foundations::EngineContext& engine);

// A cell grid laid out from scratch: the two steps above.
[[nodiscard]] diag::SourceResult<Fragment> layout_cell_grid(const CellGrid& grid, foundations::EngineContext& engine,
                                                            introspection::LocationSplitter& locator,
                                                            const foundations::StyleChain& styles,
                                                            const LayoutRegions& regions, syntax::Span span);

} // namespace tessary::layout::grid
