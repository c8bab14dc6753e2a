// paragraph_config.hpp - ParagraphConfig: the settings of a paragraph, read once from its
// properties and style chain, that every stage of its layout reads instead of the chain.
#pragma once

#include "tessary/foundations/content/content.hpp"
#include "tessary/geometry/direction.hpp"
#include "tessary/layout/inline/break_opportunities.hpp"
#include "tessary/geometry/length.hpp"
#include "tessary/model_core/justification_limits.hpp"
#include "tessary/text/lang.hpp"
#include "tessary/text_elements/text_props.hpp"

#include <cstdint>
#include <optional>

namespace tessary::layout::inline_ {

// Where the lines of a paragraph sit in their width, the direction resolved.
enum class LineAlign : std::uint8_t { Left = 0, Center = 1, Right = 2 };

struct ParagraphConfig {
    model::JustificationLimits justification_limits;
    // The costs of hyphens and runts (and of widows and orphans, for the flow).
    text::Costs costs;
    // Indent of the first line; 0 where none applies.
    AbsLength first_line_indent;
    // Indent of every line but the first; 0 outside a paragraph.
    AbsLength hanging_indent;
    // The marker every line carries when lines are numbered.
    std::optional<foundations::Content> line_marker;
    // Text size of the paragraph.
    AbsLength font_size = AbsLength::pt(11.0);
    bool justify = false;
    bool optimized_breaking = false;
    // Set when every child has this language; otherwise each text piece's own counts.
    std::optional<text::Lang> lang = text::Lang::english;
    // Whether fonts outside the families may serve characters.
    bool fallback = true;
    // Whether space is put between CJK and Latin characters.
    bool cjk_latin_spacing = true;
    LineAlign align = LineAlign::Left;
    HyphenateMode hyphenate = HyphenateMode::Off;
    Direction dir = Direction::Ltr;
};

} // namespace tessary::layout::inline_
