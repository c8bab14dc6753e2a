// paragraph_fixture.hpp - prepared paragraphs for the tests of lines, breaking and line
// frames: text under style chains set in Linux Libertine (no fallback), with the pieces
// between them, prepared with the bundled fonts.
#pragma once

#include "tessary/foundations/elements/element_text.hpp"
#include "tessary/layout/inline/line.hpp"
#include "tessary/layout/inline/prepare.hpp"
#include "tessary/text/font_family.hpp"
#include "tessary/text/lang.hpp"
#include "tessary/text_elements/text_props.hpp"
#include "tessary/text_elements/text_styles.hpp"

#include "bundled_fonts.hpp"
#include "style_chains.hpp"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tessary::layout::inline_::testing {

namespace fnd = foundations;

// Style lists each made its own chain around `outside`.

// Text under a chain, or a ready piece.
struct Part {
    std::string text;
    const fnd::StyleChain* styles = nullptr;  // none: `piece`
    std::optional<InlinePiece> piece;
};

// A prepared paragraph; it does not move, as the setup borrows its text and configuration.
struct Prepared {
    ParagraphConfig config;
    CollectedParagraph collected;
    InlineSetup setup;
};

inline std::unique_ptr<Prepared> prepared(const std::vector<Part>& parts, const ParagraphConfig& config = {})
{
    auto p = std::make_unique<Prepared>();
    p->config = config;
    for (const Part& part : parts) {
        if (part.styles) {
            p->collected.text += part.text;
            p->collected.segments.emplace_back(PendingText{part.text.size(), *part.styles});
        } else {
            p->collected.text += piece_text(*part.piece);
            p->collected.segments.emplace_back(*part.piece);
        }
    }
    p->collected.spans.push_back({p->collected.text.size(), syntax::Span::detached()});
    auto setup = prepare(fonts(), p->config, p->collected);
    EXPECT_TRUE(setup.has_value());
    if (setup)
        p->setup = std::move(*setup);
    return p;
}

// The text of the line's text entries in visual order, the hyphens spelled "<->" (repeated)
// and "<shy>" (added); spacing as "_", frames as "[]", tags as "#".
inline std::string entry_texts(const std::vector<LineEntry>& entries)
{
    std::string out;
    bool first = true;
    for (const LineEntry& e : entries) {
        if (!std::exchange(first, false))
            out += "|";
        if (e.order_key() == repeated_hyphen_key)
            out += "<->";
        else if (e.order_key() == end_hyphen_key)
            out += "<shy>";
        else if (const auto* run = std::get_if<TextRun>(&e.piece()))
            out += std::string(run->shaped.text);
        else if (std::holds_alternative<FixedSpace>(e.piece()) || std::holds_alternative<FlexSpace>(e.piece()))
            out += "_";
        else if (std::holds_alternative<FrameBox>(e.piece()))
            out += "[]";
        else if (std::holds_alternative<TagMark>(e.piece()))
            out += "#";
    }
    return out;
}

// The width of the visible glyphs of a text, shaped alone, in pt.
inline double shaped_width(const fnd::StyleChain& styles, std::string_view text)
{
    const ShapingResult r = shape_text_piece(fonts(), text, 0, styles, Direction::Ltr, {});
    double w = 0;
    for (const PositionedGlyph& g : r.glyphs.visible())
        w += g.advance * g.draw_size;
    return w;
}

} // namespace tessary::layout::inline_::testing
