// lang_dir.cpp - the text direction of a language and of a `dir` setting.
#include "tessary/text/lang_dir.hpp"

#include "tessary/foundations/elements/element_text.hpp"
#include "tessary/foundations/styles/style_chain.hpp"
#include "tessary/text/lang_text_fields.hpp"

#include <algorithm>
#include <array>

namespace tessary::text {

// Decides whether text runs left to right or right to left. An explicit direction wins; an
// automatic one is derived from the language in the styles, through a fixed list of two-letter
// codes. The shorter overload supplies the text element's own table and leaves the rest to the
// longer one.
layout::Direction lang_dir(const Lang& lang) noexcept
{
    static constexpr std::array<std::string_view, 11> rtl = {"ar", "dv", "fa", "he", "ks", "pa",
                                                              "ps", "sd", "ug", "ur", "yi"};
    // A three-letter code never matches, even when it names a right-to-left language.
    const bool is_rtl = lang.len() == 2 && std::find(rtl.begin(), rtl.end(), lang.as_str()) != rtl.end();
    // Languages not in the list run left to right, so an unknown code needs no handling of its
    // own.
    return is_rtl ? layout::Direction::Rtl : layout::Direction::Ltr;
}

layout::Direction resolve_text_dir_setting(foundations::Smart<layout::Direction> setting,
                                           const foundations::StyleChain& styles,
                                           const foundations::ElementTable& text)
{
    if (!setting.is_auto())
        return setting.custom();
    const Lang* lang = foundations::style_chain_find<Lang>(styles, text, text_lang_field);
    // The lookup gives null when it finds no language; English then stands in, and the result is
    // left to right.
    return lang_dir(lang ? *lang : Lang::english);
}

layout::Direction resolve_text_dir_setting(foundations::Smart<layout::Direction> setting,
                                           const foundations::StyleChain& styles)
{
    return resolve_text_dir_setting(setting, styles, foundations::TextElem::table);
}

} // namespace tessary::text
