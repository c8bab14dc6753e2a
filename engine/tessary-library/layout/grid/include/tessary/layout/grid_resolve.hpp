// grid_resolve.hpp - resolving a grid's children into its cell grid (defined with the
// grid's element table, whose fields it reads).
#pragma once

#include "tessary/foundations/calls/engine_context.hpp"
#include "tessary/foundations/styles/style_chain.hpp"
#include "tessary/layout/grid_cell_grid.hpp"

namespace tessary::layout {

// The most cell slots one grid or table resolves into. Positions, spans and row counts
// that would need more fail before anything grows.
inline constexpr std::uint64_t max_cell_slots = std::uint64_t{1} << 18;

// The cells, lines, headers and footer of the grid element `grid`, resolved against
// `styles`; or the first placement error at the child that caused it.
[[nodiscard]] diag::SourceResult<CellGrid> grid_to_cellgrid(const foundations::Content& grid,
                                                           foundations::EngineContext& engine,
                                                           const foundations::StyleChain& styles);

} // namespace tessary::layout
