// alignment_resolve.cpp - alignments resolved against the text direction in force.
#include "tessary/layout/alignment_resolve.hpp"

#include "tessary/text/lang_dir.hpp"
#include "tessary/text_elements/text_styles.hpp"

namespace tessary::layout {

Direction resolve_text_dir(const foundations::StyleChain& styles)
{
    const text::TextDir setting = text::text_style<text::TextDir, "dir">(styles);
    return text::resolve_text_dir_setting(setting.dir, styles);
}

FixedAlignment resolve_horizontal(HAlignment h, const foundations::StyleChain& styles)
{
    return resolve_horizontal(h, resolve_text_dir(styles));
}

FixedAlignment resolve_outer_horizontal(foundations::OuterHAlignment h, const foundations::StyleChain& styles)
{
    return resolve_horizontal(h.value, resolve_text_dir(styles));
}

ResolvedAlignment resolve_alignment(Alignment a, const foundations::StyleChain& styles)
{
    return resolve_alignment(a, resolve_text_dir(styles));
}

} // namespace tessary::layout
