// grid_rules.hpp - the paged rules of grids, tables and their cells.
//
// A grid or table becomes a block whose body lays its resolved cells out across
// regions (breakable as set rules on `block` say); a cell's body is padded by its inset
// and aligned, so that the grid layouter sees plain content.
#pragma once

#include "tessary/diag/source_result.hpp"
#include "tessary/foundations/content/content.hpp"
#include "tessary/foundations/calls/engine_context.hpp"
#include "tessary/foundations/styles/style_chain.hpp"

namespace tessary::layout::rules {

[[nodiscard]] diag::SourceResult<foundations::Content> paged_grid_rule(const foundations::Content& grid,
                                                                       foundations::EngineContext& engine,
                                                                       const foundations::StyleChain& styles);
[[nodiscard]] diag::SourceResult<foundations::Content> paged_table_rule(const foundations::Content& table,
                                                                        foundations::EngineContext& engine,
                                                                        const foundations::StyleChain& styles);
// Shared by `grid.cell` and `table.cell`.
[[nodiscard]] diag::SourceResult<foundations::Content> paged_cell_rule(const foundations::Content& cell,
                                                                       foundations::EngineContext& engine,
                                                                       const foundations::StyleChain& styles);

} // namespace tessary::layout::rules
