// alignment_resolve.cpp - alignments resolved against the text direction in force.
#include "tessary/layout/alignment_resolve.hpp"

#include "tessary/layout/align_elem.hpp"
#include "tessary/text/lang_dir.hpp"
#include "tessary/text_elements/text_styles.hpp"

namespace tessary::layout {

// Turns direction-dependent alignments into fixed ones and finds the alignment in force in a style
// chain. The resolving functions read the text direction from the chain first and pass it to the
// overloads that take a direction. The lookup folds the set values from the innermost outwards,
// then fills what is left with start and top.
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

std::optional<Alignment> align_set_in_chain(const foundations::StyleChain& styles)
{
    // Stays empty when the chain sets no alignment, which callers can tell apart from a set one.
    std::optional<Alignment> folded;
    foundations::style_chain_walk(styles, AlignElem::table, AlignElem::alignment_field,
                                  [&](const foundations::StyleValue& value) {
                                      const Alignment outer = foundations::style_value_as<Alignment>(
                                          value, AlignElem::table, AlignElem::alignment_field);
                                      // The inner value goes first and keeps its parts: `right`
                                      // inside `left + bottom` folds to `right + bottom`, and the
                                      // walk ends there.
                                      folded = folded ? alignment_fold(*folded, outer) : outer;
                                      // Once both parts are given, no outer value changes them.
                                      return !(folded->x() && folded->y());
                                  });
    return folded;
}

Alignment align_in_chain(const foundations::StyleChain& styles)
{
    const Alignment start_top = Alignment::both(HAlignment::Start, VAlignment::Top);
    const std::optional<Alignment> set = align_set_in_chain(styles);
    // A lone `center` gives `center + top`. Start is kept as it is here and still needs the text
    // direction.
    return set ? alignment_fold(*set, start_top) : start_top;
}

} // namespace tessary::layout
