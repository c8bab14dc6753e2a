// finalize.hpp - the last stage of a paragraph: every chosen line becomes a frame of the
// one width the paragraph's lines share.
#pragma once

#include "tessary/diag/source_result.hpp"
#include "tessary/foundations/calls/engine_context.hpp"
#include "tessary/introspection/location_assignment.hpp"
#include "tessary/layout_types/fragment.hpp"
#include "tessary/layout/inline/line.hpp"
#include "tessary/layout/inline/prepare.hpp"
#include "tessary/geometry/size.hpp"

#include <span>

namespace tessary::layout::inline_ {

// The width of every line frame: the region's when it is bounded and the lines must fill
// it (`expand`) or some line has fractional spacing; else the widest line plus the hanging
// indent, at most the region's width.
[[nodiscard]] AbsLength paragraph_width(const InlineSetup& setup, std::span<const ParagraphLine> lines,
                                        Size region, bool expand);

// One frame per line, top line first; the first failing line ends it with its errors.
[[nodiscard]] diag::SourceResult<Fragment> finalize(foundations::EngineContext& engine, const InlineSetup& setup,
                                                    std::span<const ParagraphLine> lines, Size region, bool expand,
                                                    introspection::LocationSplitter& locator);

} // namespace tessary::layout::inline_
