// layout_inline.hpp - the entries of inline layout: a run of inline children becomes the
// frames of its lines, top to bottom.
//
// layout_inline_steps is the paragraph pipeline (collect, prepare, break into lines,
// finalize) with the paragraph's own properties and its place in the flow; layout_inline
// lays out inline content that is not a paragraph, with the properties the styles give
// and no first-line or hanging indent.
#pragma once

#include "tessary/diag/source_result.hpp"
#include "tessary/foundations/calls/engine_context.hpp"
#include "tessary/foundations/styles/style_chain.hpp"
#include "tessary/introspection/location_assignment.hpp"
#include "tessary/layout_types/fragment.hpp"
#include "tessary/layout/inline/collect.hpp"
#include "tessary/geometry/length.hpp"
#include "tessary/geometry/size.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace tessary::layout::inline_ {

// Where a paragraph stands in its flow: the first of it, after a paragraph, or after
// anything else (a block).
enum class ParagraphPosition : std::uint8_t { Opening = 0, AfterParagraph = 1, AfterOther = 2 };

enum class Linebreaks : std::uint8_t { Simple = 0, Optimized = 1, Auto = 2 };

struct FirstLineIndent {
    Length amount;
    bool all = false;
    friend bool operator==(const FirstLineIndent&, const FirstLineIndent&) = default;
};

// The paragraph's own properties, as the caller read them from the paragraph.
struct ParagraphProperties {
    AbsLength hanging_indent;  // resolved: the absolute part plus the em part at the text size
    FirstLineIndent first_line_indent;
    Linebreaks linebreaks = Linebreaks::Auto;
    bool justify = false;
    friend bool operator==(const ParagraphProperties&, const ParagraphProperties&) = default;
};

// The lines of the children in `region` (the width may be infinite); with `expand` the
// lines fill the region's width. A failing stage ends the call with its errors.
[[nodiscard]] diag::SourceResult<Fragment> layout_inline_steps(foundations::EngineContext& engine,
                                                               std::span<const InlineChild> children,
                                                               introspection::LocationSplitter& locator,
                                                               const foundations::StyleChain& styles, Size region,
                                                               bool expand, std::optional<ParagraphPosition> position,
                                                               const ParagraphProperties& properties);

// How many paragraph preparations are kept for reuse at other widths (those laid out
// inside contextual expressions).
[[nodiscard]] std::size_t prepared_paragraph_count();

// Inline content that is not a paragraph: the `par` properties read from `styles`, no
// position.
[[nodiscard]] diag::SourceResult<Fragment> layout_inline(foundations::EngineContext& engine,
                                                         std::span<const InlineChild> children,
                                                         introspection::LocationSplitter& locator,
                                                         const foundations::StyleChain& styles, Size region,
                                                         bool expand);

} // namespace tessary::layout::inline_
