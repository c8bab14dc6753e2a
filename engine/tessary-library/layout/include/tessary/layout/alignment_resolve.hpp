// alignment_resolve.hpp - alignments resolved against the text direction in force.
//
// The direction is the innermost text `dir`; where that is auto or unset, the direction
// of the innermost text `lang` ("en" when none is set). Start and end follow it; left,
// right, center and the vertical alignments do not.
#pragma once

#include "tessary/foundations/values/alignment_value.hpp"
#include "tessary/foundations/styles/style_chain.hpp"
#include "tessary/geometry/alignment_fold.hpp"

namespace tessary::layout {

[[nodiscard]] Direction resolve_text_dir(const foundations::StyleChain& styles);

[[nodiscard]] FixedAlignment resolve_horizontal(HAlignment h, const foundations::StyleChain& styles);
// Start, left, right or end, as a line position or an equation's number takes it.
[[nodiscard]] FixedAlignment resolve_outer_horizontal(foundations::OuterHAlignment h,
                                                      const foundations::StyleChain& styles);
// Both axes; a missing horizontal part counts as `start`, a missing vertical one as `top`.
[[nodiscard]] ResolvedAlignment resolve_alignment(Alignment a, const foundations::StyleChain& styles);

// The alignment that set rules give the align element: their values folded innermost
// first, so `set align(bottom)` then `set align(right)` gives right + bottom; none when
// no set rule gives one.
[[nodiscard]] std::optional<Alignment> align_set_in_chain(const foundations::StyleChain& styles);
// The same with the default start + top folded in last: both parts are always there.
[[nodiscard]] Alignment align_in_chain(const foundations::StyleChain& styles);

} // namespace tessary::layout
