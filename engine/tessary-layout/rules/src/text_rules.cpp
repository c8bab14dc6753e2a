// text_rules.cpp - the paged rules of decorations, scripts, small capitals and raw text.
#include "tessary/layout/rules/text_rules.hpp"

#include "tessary/foundations/elements/element_record.hpp"
#include "tessary/foundations/elements/element_sequence.hpp"
#include "tessary/foundations/elements/element_styled.hpp"
#include "tessary/foundations/styles/style_property.hpp"
#include "tessary/layout/align_elem.hpp"
#include "tessary/layout/block_elem.hpp"
#include "tessary/text_elements/decoration_elems.hpp"
#include "tessary/text_elements/linebreak_elem.hpp"
#include "tessary/text_elements/raw_elem.hpp"
#include "tessary/text_elements/script_elems.hpp"

#include <vector>

namespace tessary::layout::rules {

namespace fnd = foundations;

// Shows scripts, decorations, small capitals and raw text for the paged target. The first three
// hand the element and its styles to show functions of the text library and add nothing. Raw text
// is assembled here: its lines are joined with line breaks, and the block form is then aligned and
// wrapped in a block.
diag::SourceResult<fnd::Content> paged_script_rule(const fnd::Content& script, fnd::EngineContext&,
                                                   const fnd::StyleChain& styles)
{
    return text::script_show(script, styles);
}

diag::SourceResult<fnd::Content> paged_decoration_rule(const fnd::Content& element, fnd::EngineContext&,
                                                       const fnd::StyleChain& styles)
{
    return text::decoration_show(element, styles);
}

diag::SourceResult<fnd::Content> paged_smallcaps_rule(const fnd::Content& smallcaps, fnd::EngineContext&,
                                                      const fnd::StyleChain& styles)
{
    return text::smallcaps_show(smallcaps, styles);
}

// Inline raw text returns the joined lines as they are, so it stays within its paragraph. If no
// lines are set, the sequence is empty.
diag::SourceResult<fnd::Content> paged_raw_rule(const fnd::Content& raw, fnd::EngineContext&,
                                                const fnd::StyleChain& styles)
{
    const auto& lines = fnd::content_fields<text::RawElem>(raw).lines;
    std::vector<fnd::Content> items;
    if (lines) {
        // With n lines there are n - 1 breaks, so 3 lines need 5 places. Zero is handled apart
        // because 2 * 0 - 1 wraps around to a huge unsigned number.
        items.reserve(lines->empty() ? 0 : 2 * lines->size() - 1);
        for (const fnd::Content& line : *lines) {
            // Breaks go only between lines: the list is empty just before the first one.
            if (!items.empty())
                items.push_back(text::shared_linebreak());
            items.push_back(line);
        }
    }
    fnd::Content joined = fnd::content_sequence(std::move(items));
    if (!text::raw_block_of(raw, styles))
        return joined;
    const HAlignment align = text::raw_align_of(raw, styles);
    // Alignment is applied inside the block, so it moves the lines and not the block.
    fnd::Content aligned = fnd::content_styled(
        std::move(joined),
        fnd::StyleProperty::make(AlignElem::table, AlignElem::alignment_field, Alignment::horizontal(align)));
    fnd::Content block = content_block(BlockBody{std::move(aligned)});
    block.set_span(raw.span());
    return block;
}

} // namespace tessary::layout::rules
