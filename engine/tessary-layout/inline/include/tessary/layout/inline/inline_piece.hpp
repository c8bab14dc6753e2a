// inline_piece.hpp - the pieces a paragraph is made of once its children are collected:
// spacing, laid-out frames, tags and hidden text, and the runs of text still to shape.
//
// Every piece occupies bytes of the paragraph text (see piece_text): spacing one space,
// a frame U+FFFC, a tag nothing, hidden and shaped text themselves. Shaped text joins
// these pieces when the paragraph is prepared.
#pragma once

#include "tessary/foundations/content/content.hpp"
#include "tessary/foundations/styles/style_chain.hpp"
#include "tessary/introspection/location_assignment.hpp"
#include "tessary/introspection/tag.hpp"
#include "tessary/geometry/fr.hpp"
#include "tessary/layout_types/frame.hpp"
#include "tessary/layout/inline/shaping.hpp"
#include "tessary/geometry/length.hpp"
#include "tessary/syntax/span.hpp"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace tessary::layout::inline_ {

// Spacing of a fixed amount (negative for the hanging indent); weak spacing collapses
// into its weak neighbour and disappears at the ends of a line.
struct FixedSpace {
    AbsLength amount;
    bool weak = false;
};

// A box whose width is a fraction: laid out once its line knows the fraction's share.
struct PendingBox {
    foundations::Content content;
    foundations::StyleChain styles;
    introspection::LocationSource locator;
};

// A fraction of the line's remaining space, holding a box or nothing.
struct FlexSpace {
    Fr fraction;
    std::optional<PendingBox> box;
};

// An inline box or an inline element's frame, laid out.
struct FrameBox {
    Frame frame;
};

// An introspection tag, where it stands in the text.
struct TagMark {
    introspection::Tag tag;
};

// Text that occupies bytes but shows nothing: the isolates around inline elements.
struct HiddenText {
    std::string text;
};

// Shaped text.
struct TextRun {
    ShapingResult shaped;
};

using InlinePiece = std::variant<FixedSpace, FlexSpace, FrameBox, TagMark, HiddenText, TextRun>;

// The bytes a piece occupies in the paragraph text.
[[nodiscard]] std::string_view piece_text(const InlinePiece& piece) noexcept;

// A run of text to shape as one: `len` bytes under one style chain.
struct PendingText {
    std::size_t len = 0;
    foundations::StyleChain styles;
};

using CollectedSegment = std::variant<PendingText, InlinePiece>;

// `len` bytes of the paragraph text that come from the source at `span`.
struct SpanEntry {
    std::size_t len = 0;
    syntax::Span span = syntax::Span::detached();
};

} // namespace tessary::layout::inline_
