// grid_ops.hpp - the steps the parts of the grid layouter call on one another.
#pragma once

#include "tessary/layout/grid/layouter.hpp"

#include "tessary/geometry/geometry.hpp"

#include <cmath>
#include <limits>

namespace tessary::layout::grid {

using Errors = diag::SourceResult<void>;

// --- lengths and tracks ---
[[nodiscard]] inline bool lt(AbsLength a, AbsLength b) noexcept { return a.to_raw() < b.to_raw(); }
[[nodiscard]] inline bool is_finite(AbsLength a) noexcept { return std::isfinite(a.to_raw()); }
[[nodiscard]] inline AbsLength infinite() noexcept { return AbsLength::raw(std::numeric_limits<double>::infinity()); }
[[nodiscard]] inline std::uint64_t effective_span(const CellGrid& grid, std::uint64_t span) noexcept
{
    return grid.has_gutter && span > 0 ? 2 * span - 1 : span;
}
// The cell at a parent position; a position holding no cell is an engine fault.
[[nodiscard]] const Cell& cell_at_parent(const CellGrid& grid, TrackPosition position);
// The sizing of row y; a row past the sizings is an engine fault.
[[nodiscard]] const Sizing& row_sizing(const CellGrid& grid, std::uint64_t y);
[[nodiscard]] AbsLength resolve_track(const Rel& rel, AbsLength base, const foundations::StyleChain& styles);
[[nodiscard]] AbsLength columns_width(const GridLayoutState& state, std::uint64_t x, std::uint64_t span);
[[nodiscard]] AbsLength columns_before(const GridLayoutState& state, std::uint64_t x);
[[nodiscard]] AbsLength cell_x(const GridLayoutState& state, AbsLength dx, AbsLength cell_width);
[[nodiscard]] bool is_gutter_row(const CellGrid& grid, std::uint64_t y) noexcept;
[[nodiscard]] bool footer_repeats(const CellGrid& grid) noexcept;
// The regions as the layouter holds them, for cell measurements.
[[nodiscard]] LayoutRegions single_region(Size size, AbsLength full, foundations::Axes<bool> expand);

// --- the layouter (layouter.cpp) ---
[[nodiscard]] bool can_progress_with_repeats(const GridLayoutState& state) noexcept;
// Whether a loop that moves rows to a later region may finish the current one: not when
// it holds nothing beyond its repeated rows and the next region is no taller.
[[nodiscard]] bool may_skip_region(const GridLayoutState& state) noexcept;
[[nodiscard]] introspection::LocationSource cell_source_at(const GridLayoutState& state, std::uint64_t x,
                                                           std::uint64_t y, std::uint64_t repeat);
void release_orphans(GridLayoutState& state);
[[nodiscard]] Errors finish_grid_region(GridLayoutState& state, foundations::EngineContext& engine, bool last);
void push_finished_region(GridLayoutState& state, Frame frame, std::vector<PlacedRow> rows, RegionHeaderRows record);
void subtract_height(GridLayoutState& state, AbsLength height);

// --- rows (rows.cpp) ---
[[nodiscard]] Errors layout_grid_row(GridLayoutState& state, std::uint64_t y, foundations::EngineContext& engine,
                                     std::uint64_t repeat);
[[nodiscard]] diag::SourceResult<Frame> layout_row_at_height(GridLayoutState& state, foundations::EngineContext& engine,
                                                            std::uint64_t repeat, AbsLength height, std::uint64_t y);
void append_row(GridLayoutState& state, Frame frame, std::uint64_t y, bool is_last);
[[nodiscard]] diag::SourceResult<std::optional<std::vector<AbsLength>>>
measure_row_heights(GridLayoutState& state, foundations::EngineContext& engine, std::uint64_t repeat, std::uint64_t y,
                    bool may_defer, std::uint64_t group_rows_left, const RowGroup* group);
[[nodiscard]] diag::SourceResult<RowGroup> simulate_row_group(GridLayoutState& state, std::uint64_t first_row,
                                                              std::optional<std::uint64_t> amount, AbsLength base_height,
                                                              foundations::EngineContext& engine, std::uint64_t repeat);
// Lays out a row under `context`, restoring the previous context afterwards.
[[nodiscard]] Errors layout_row_in_context(GridLayoutState& state, std::uint64_t y, foundations::EngineContext& engine,
                                           std::uint64_t repeat, RowContext context, AbsLength* measured = nullptr);

// --- cells spanning rows (rowspans.cpp) ---
void register_spanning_cells(GridLayoutState& state, std::uint64_t y, std::uint64_t repeat);
// The bookkeeping of one placed row and the layout of the spans that end with it.
[[nodiscard]] Errors count_placed_row(GridLayoutState& state, foundations::EngineContext& engine, Frame& region_frame,
                                      AbsLength pos_y, AbsLength h, std::uint64_t y, bool is_last,
                                      AbsLength header_height, bool footer_placed_here);
[[nodiscard]] Errors place_spanning_cell(GridLayoutState& state, const SpanningCell& record, Frame* current,
                                         AbsLength current_header_height, foundations::EngineContext& engine);
// A breakable spanning cell whose needs beyond auto row y are found by simulating the
// rows after it.
struct DeferredSpan {
    std::uint64_t y = 0;
    std::uint64_t rowspan = 1;
    std::vector<AbsLength> sizes;
};
// The heights a spanning cell adds to auto row y; `measured` false when it is not
// measured there, `deferred` true when its sizes wait for the simulation.
[[nodiscard]] diag::SourceResult<std::vector<AbsLength>>
measure_spanning_cell(GridLayoutState& state, foundations::EngineContext& engine, TrackPosition parent,
                      const Cell& cell, std::uint64_t y, std::uint64_t repeat, std::uint64_t group_rows_left,
                      const RowGroup* group, bool may_defer, bool& measured, bool& move_row, bool& deferred);
// Extends the row's heights by what the deferred cells still need across the regions
// the following spanned rows would take.
[[nodiscard]] Errors simulate_deferred_spans(GridLayoutState& state, foundations::EngineContext& engine,
                                             std::uint64_t repeat, std::uint64_t y, std::uint64_t group_rows_left,
                                             const RowGroup* group, std::vector<AbsLength>& resolved,
                                             std::vector<DeferredSpan> deferred);
// Whether the frame holds anything but introspection tags.
[[nodiscard]] bool has_content(const Frame& frame);
void trim_end_heights(std::vector<AbsLength>& sizes, AbsLength amount);

// --- headers and footers (repeated.cpp) ---
// Row y lies in the range of the upcoming header number `consecutive`; returns the row
// the loop goes on at.
[[nodiscard]] diag::SourceResult<std::uint64_t> header_arrival(GridLayoutState& state, std::uint64_t& consecutive,
                                                               foundations::EngineContext& engine);
[[nodiscard]] Errors place_active_headers(GridLayoutState& state, foundations::EngineContext& engine);
[[nodiscard]] Errors reserve_footer(GridLayoutState& state, foundations::EngineContext& engine, std::uint64_t repeat);
[[nodiscard]] Errors place_footer_in_flow(GridLayoutState& state, foundations::EngineContext& engine);
[[nodiscard]] Errors place_footer_at_bottom(GridLayoutState& state, foundations::EngineContext& engine);

// --- lines and fills (lines.cpp) ---
struct FrameLines {
    std::span<const PlacedRow> rows;
    const RegionHeaderRows* header = nullptr;
    bool is_last = false;
};
void draw_lines_and_fills(const GridLayoutState& state, Frame& frame, const FrameLines& input);

} // namespace tessary::layout::grid
