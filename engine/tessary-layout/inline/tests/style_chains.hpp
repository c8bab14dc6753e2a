// style_chains.hpp - style chains for the inline tests: text settings written into style
// lists, each list its own chain around an outer one, so that two children share a chain
// only when they name the same list.
#pragma once

#include "tessary/foundations/elements/element_text.hpp"
#include "tessary/foundations/styles/style_chain.hpp"
#include "tessary/geometry/direction.hpp"
#include "tessary/geometry/length.hpp"
#include "tessary/text/font_family.hpp"
#include "tessary/text/lang.hpp"
#include "tessary/text_elements/text_props.hpp"
#include "tessary/text_elements/text_styles.hpp"

#include <deque>
#include <functional>
#include <string_view>

namespace tessary::layout::inline_::testing {

struct Chains {
    std::deque<foundations::Styles> lists;
    std::deque<foundations::StyleChain> chains;
    foundations::StyleChain outside;

    const foundations::StyleChain& make(const std::function<void(foundations::Styles&)>& fill)
    {
        fill(lists.emplace_back());
        return chains.emplace_back(outside.chain(lists.back()));
    }
};

// Linux Libertine and no fallback.
inline void libertine(foundations::Styles& s)
{
    foundations::set_field<foundations::TextElem, "font">(s, text::FontList{{text::font_family_new("linux libertine o")}});
    foundations::set_field<foundations::TextElem, "fallback">(s, false);
}
inline void lang(foundations::Styles& s, std::string_view code)
{
    foundations::set_field<foundations::TextElem, "lang">(s, *text::Lang::from_code(code));
}
inline void size_pt(foundations::Styles& s, double pt)
{
    foundations::set_field<foundations::TextElem, "size">(s, text::TextSize{Length::from_pt(pt)});
}

} // namespace tessary::layout::inline_::testing
