// root.hpp - a radical over its radicand (`math.root`, and `math.sqrt`, which makes a root
// without an index).
#pragma once

#include "tessary/diag/source_result.hpp"
#include "tessary/foundations/content/content.hpp"
#include "tessary/foundations/styles/style_chain.hpp"

namespace tessary::layout::math {

struct MathLayoutState;

// The sign "√" stretched to cover the cramped radicand, a rule over the radicand from
// the sign's right edge, and the index in script-script size raised in front of the sign;
// gaps, rule and kerns from the sign font's MATH constants. One frame piece.
[[nodiscard]] diag::SourceResult<void> layout_root(const foundations::Content& root, MathLayoutState& state,
                                                   const foundations::StyleChain& styles);

} // namespace tessary::layout::math
