// collect.hpp - collecting a paragraph: its inline children become one text, the
// segments to shape or place, and the map from its bytes back to the source.
//
// Text keeps its own bytes (an embedding pair around text whose direction is not the
// paragraph's), spaces and spacing take one space, boxes U+FFFC, tags nothing; straight
// quotes become the language's marks, paired over the whole paragraph. Boxes are laid out
// here, through the engine's single-frame routine; nothing is shaped yet.
#pragma once

#include "tessary/diag/source_result.hpp"
#include "tessary/foundations/content/content.hpp"
#include "tessary/foundations/calls/engine_context.hpp"
#include "tessary/foundations/styles/style_chain.hpp"
#include "tessary/introspection/location_assignment.hpp"
#include "tessary/layout/inline/inline_piece.hpp"
#include "tessary/layout/inline/paragraph_config.hpp"
#include "tessary/geometry/size.hpp"

#include <span>
#include <string>
#include <vector>

namespace tessary::layout {

// What an inline element lays its captured content out into: spacing and frames, in order.
using InlineItem = std::variant<inline_::FixedSpace, Frame>;

struct InlineLayouter {
    diag::SourceResult<std::vector<InlineItem>> (*layout)(foundations::EngineContext& engine,
                                                          const foundations::Content& captured,
                                                          introspection::LocationSplitter& locator,
                                                          const foundations::StyleChain& styles,
                                                          Size region) = nullptr;
};

} // namespace tessary::layout

namespace tessary::layout::inline_ {

// One child of a paragraph with its whole style chain; the chain's storage outlives the
// collection and what it returns.
struct InlineChild {
    foundations::Content content;
    foundations::StyleChain styles;
};

struct CollectedParagraph {
    std::string text;
    std::vector<CollectedSegment> segments;
    // Add up to the text's length, in text order.
    std::vector<SpanEntry> spans;
};

// The paragraph's children collected in order; a box or inline element that fails to lay
// out ends it with its errors. A child that cannot stand in a paragraph is reported as a
// warning and left out. `region` is the paragraph's size, the base of relative spacing.
[[nodiscard]] diag::SourceResult<CollectedParagraph> collect_inline(foundations::EngineContext& engine,
                                                                    std::span<const InlineChild> children,
                                                                    introspection::LocationSplitter& locator,
                                                                    const ParagraphConfig& config, Size region);

} // namespace tessary::layout::inline_
