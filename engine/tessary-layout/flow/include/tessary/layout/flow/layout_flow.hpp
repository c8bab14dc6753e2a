// layout_flow.hpp - the entries of flow layout: block-level content into regions.
//
// Every body of block-level content (a page, a block, a box, a column set) is laid out
// by one routine, the flow: its realized children are collected into flow items, then
// one region after the other is composed until nothing is left. A region loop always
// ends: a region that cannot make progress and consumed nothing ends the flow with an
// internal error instead of asking for another region for ever.
#pragma once

#include "tessary/diag/source_result.hpp"
#include "tessary/foundations/content/content.hpp"
#include "tessary/foundations/calls/engine_context.hpp"
#include "tessary/foundations/styles/style_chain.hpp"
#include "tessary/introspection/location_assignment.hpp"
#include "tessary/geometry/direction.hpp"
#include "tessary/layout/flow_elems.hpp"
#include "tessary/layout_types/fragment.hpp"
#include "tessary/layout_types/layout_regions.hpp"
#include "tessary/geometry/ratio.hpp"
#include "tessary/layout_types/region.hpp"
#include "tessary/realize/realized_item.hpp"

#include <cstdint>
#include <optional>
#include <span>

namespace tessary::foundations { struct Routines; }

namespace tessary::layout::flow {

// What a flow lays out: a page body (the only kind with line numbers), a fragment of
// block-level content, or a fragment of inline content left unwrapped by realization.
enum class FlowKind : std::uint8_t { Page = 0, BlockFragment = 1, InlineFragment = 2 };

enum class LineNumberScope : std::uint8_t { Document = 0, Page = 1, None = 2 };

// Computed once per flow from the regions and the styles.
struct FlowConfig {
    std::uint64_t column_count = 1;          // at least 1
    AbsLength column_width;
    AbsLength gutter;                        // between two columns
    Direction direction = Direction::Ltr;    // orders the columns
    AbsLength line_number_clearance;         // where par.line.number-clearance is auto
    LineNumberScope line_number_scope = LineNumberScope::None;
    foundations::StyleChain flow_styles;
    std::optional<foundations::Content> footnote_separator;  // above the footnotes
    AbsLength footnote_clearance;            // between the body and the separator
    AbsLength footnote_gap;                  // before each footnote entry
    bool separator_expand = false;
    FlowKind kind = FlowKind::BlockFragment;
};

// The configuration of a flow with these columns into `regions` under `styles`.
[[nodiscard]] FlowConfig flow_config(const foundations::StyleChain& styles, const LayoutRegions& regions,
                                     std::uint64_t column_count, Ratio gutter_ratio, AbsLength gutter_abs,
                                     FlowKind kind);

// The realized children, collected and composed region by region into a fragment of
// at least one frame.
[[nodiscard]] diag::SourceResult<Fragment> layout_flow(foundations::EngineContext& engine,
                                                       std::span<const realize::RealizedItem> children,
                                                       introspection::LocationSplitter& locator,
                                                       const foundations::StyleChain& styles,
                                                       const LayoutRegions& regions, std::uint64_t column_count,
                                                       Ratio gutter_ratio, AbsLength gutter_abs, FlowKind kind);

// Content realized as a fragment and laid out as a flow of one column (or of the given
// columns). Fails before any layout when an expanding axis is unbounded, and past the
// layout depth limit.
[[nodiscard]] diag::SourceResult<Fragment> layout_flow_fragment(foundations::EngineContext& engine,
                                                                const foundations::Content& content,
                                                                introspection::LocationSplitter& locator,
                                                                const foundations::StyleChain& styles,
                                                                const LayoutRegions& regions,
                                                                std::uint64_t column_count, Ratio gutter_ratio,
                                                                AbsLength gutter_abs);

[[nodiscard]] diag::SourceResult<Fragment> layout_fragment(foundations::EngineContext& engine,
                                                           const foundations::Content& content,
                                                           introspection::LocationSplitter& locator,
                                                           const foundations::StyleChain& styles,
                                                           const LayoutRegions& regions);

// Exactly one frame for one region; content taller than the region overflows it.
[[nodiscard]] diag::SourceResult<Frame> layout_single_frame(foundations::EngineContext& engine,
                                                            const foundations::Content& content,
                                                            introspection::LocationSplitter& locator,
                                                            foundations::StyleChain styles, const Region& region);

// The columns element: its count (else columns.count, else 2) and gutter (else
// columns.gutter, else 4%).
[[nodiscard]] diag::SourceResult<Fragment> layout_columns(const foundations::Content& element,
                                                          foundations::EngineContext& engine,
                                                          introspection::LocationSplitter& locator,
                                                          const foundations::StyleChain& styles,
                                                          const LayoutRegions& regions);

// Stored results of the flow-fragment entry, for tests and statistics.
[[nodiscard]] std::size_t flow_fragment_cache_size();

// Puts layout_single_frame into the routine table's slot.
void install_flow_layout(foundations::Routines& routines) noexcept;

} // namespace tessary::layout::flow
