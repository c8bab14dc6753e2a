// lr.hpp - delimiters that scale with what they enclose (`math.lr`), and the delimiters
// marked inside such a body to scale with it (`math.mid`).
#pragma once

#include "tessary/diag/source_result.hpp"
#include "tessary/foundations/content/content.hpp"
#include "tessary/foundations/styles/style_chain.hpp"

namespace tessary::layout::math {

struct MathLayoutState;

// The body's pieces with its first and last delimiters (and the marked mid delimiters
// inside) stretched towards `size` of twice the body's largest distance from the math
// axis, 0.1em short accepted; the weak spacing just inside the delimiters is removed.
[[nodiscard]] diag::SourceResult<void> layout_lr(const foundations::Content& lr, MathLayoutState& state,
                                                 const foundations::StyleChain& styles);

// The body's pieces, every glyph marked as a mid delimiter of class `Relation`.
[[nodiscard]] diag::SourceResult<void> layout_mid(const foundations::Content& mid, MathLayoutState& state,
                                                  const foundations::StyleChain& styles);

} // namespace tessary::layout::math
