// layout_stub.hpp - the single-frame layout routine that stands in until content is laid out.
#pragma once

#include "tessary/diag/source_result.hpp"
#include "tessary/foundations/content/content.hpp"
#include "tessary/foundations/calls/routines.hpp"
#include "tessary/foundations/styles/style_chain.hpp"
#include "tessary/layout_types/frame.hpp"
#include "tessary/layout_types/region.hpp"

namespace tessary::layout {

// An empty soft frame of the region's size, 0 along an unbounded axis; the content, the
// locator and the styles are not looked at yet.
[[nodiscard]] diag::SourceResult<Frame> layout_single_frame_stub(foundations::EngineContext& engine,
                                                                 const foundations::Content& content,
                                                                 introspection::LocationSplitter& locator,
                                                                 foundations::StyleChain styles, const Region& region);

// Puts the stand-in into the table's layout slot.
void install_layout_stub(foundations::Routines& routines) noexcept;

} // namespace tessary::layout
