// collect.hpp - the realized children of a flow become its flow items.
//
// A paragraph becomes its lines with the paragraph spacing around them (weakness 4) and
// the leading between them (weakness 5); vertical spacing, column breaks, blocks, placed
// elements and tags become one item each. Paragraph lines carry their widow and orphan
// needs, so distribution keeps the first two and the last two lines together.
#pragma once

#include "tessary/layout/flow/flow_item.hpp"
#include "tessary/layout/flow/layout_flow.hpp"
#include "tessary/layout/inline/layout_inline.hpp"

namespace tessary::layout::flow {

[[nodiscard]] diag::SourceResult<std::vector<FlowItem>>
collect_flow(foundations::EngineContext& engine, FlowArena& arena, std::span<const realize::RealizedItem> children,
             introspection::LocationSplitter& locator, AbsLength base_width, AbsLength full_height, bool expand_x,
             FlowKind kind);

// A paragraph's lines, memoized: its element under `styles` in a region of the column
// width and the full height, expanding or not, at its place in the flow.
[[nodiscard]] diag::SourceResult<Fragment> layout_par(foundations::EngineContext& engine,
                                                      const foundations::Content& par,
                                                      const foundations::StyleChain& styles,
                                                      const introspection::LocationSource& source, Size region,
                                                      bool expand, inline_::ParagraphPosition position);
[[nodiscard]] std::size_t par_cache_size();

// The needs of a paragraph's lines (heights in order; whether each frame is empty), for
// the leading between them and the widow and orphan costs in force.
[[nodiscard]] std::vector<AbsLength> line_needs(std::span<const AbsLength> heights, const std::vector<bool>& empty,
                                                AbsLength leading, bool prevent_orphans, bool prevent_widows);

} // namespace tessary::layout::flow
