// paragraph_config.hpp - ParagraphConfig: the settings of a paragraph, read once from its
// properties and style chain, that every stage of its layout reads instead of the chain.
#pragma once

#include "tessary/layout/direction.hpp"
#include "tessary/layout/length.hpp"
#include "tessary/model/justification_limits.hpp"

namespace tessary::layout::inline_ {

struct ParagraphConfig {
    // Text size of the paragraph.
    AbsLength font_size = AbsLength::pt(11.0);
    // Indent of the first line; 0 where none applies.
    AbsLength first_line_indent;
    // Indent of every line but the first.
    AbsLength hanging_indent;
    Direction dir = Direction::Ltr;
    // Whether space is put between CJK and Latin characters.
    bool cjk_latin_spacing = true;
    model::JustificationLimits justification_limits;
};

} // namespace tessary::layout::inline_
