// line_numbers.hpp - the numbers of a column's numbered lines, in the margin beside it.
//
// Paragraph layout leaves a par-line-marker start tag on each numbered line; once a
// column of a page body is finished, each marker gets the next number of the line
// counter beside its line, in a band as wide as the widest number. Markers closer to the
// previous number than its height (at least 1 pt) get none. With page scope the first
// column of a page sets the counter back to 0.
#pragma once

#include "tessary/diag/source_result.hpp"
#include "tessary/foundations/calls/engine_context.hpp"
#include "tessary/introspection/location_assignment.hpp"
#include "tessary/layout/flow/layout_flow.hpp"
#include "tessary/layout_types/frame.hpp"

#include <cstdint>

namespace tessary::layout::flow {

// Adds the numbers to the finished column `output` (its size stays); `column` is the
// column's index within its region.
[[nodiscard]] diag::SourceResult<void> number_column_lines(foundations::EngineContext& engine,
                                                           const FlowConfig& config,
                                                           introspection::LocationSplitter& locator,
                                                           std::uint64_t column, Frame& output);

} // namespace tessary::layout::flow
