// frac.hpp - fractions (stacked, skewed or horizontal) and binomials.
#pragma once

#include "tessary/diag/source_result.hpp"
#include "tessary/foundations/content/content.hpp"
#include "tessary/foundations/styles/style_chain.hpp"
#include "tessary/syntax/span.hpp"

#include <span>

namespace tessary::layout::math {

struct MathLayoutState;

// A `math.frac` in its style: stacked over a rule, beside a slanted slash, or as
// numerator, slash and denominator in the row (with their grouping parentheses back).
[[nodiscard]] diag::SourceResult<void> layout_frac(const foundations::Content& frac, MathLayoutState& state,
                                                   const foundations::StyleChain& styles);

// A `math.binom`: the upper part over the lower ones (joined by commas), without a rule,
// between parentheses stretched to the stack's height.
[[nodiscard]] diag::SourceResult<void> layout_binom(const foundations::Content& binom, MathLayoutState& state,
                                                    const foundations::StyleChain& styles);

// The stacked layout of both: the numerator over the denominators, in one size smaller
// (the denominators cramped), shifted and gapped by the MATH fraction constants of the
// equation's font; a rule between them for a fraction, parentheses around a binomial.
[[nodiscard]] diag::SourceResult<void> layout_frac_like(MathLayoutState& state, const foundations::StyleChain& styles,
                                                        const foundations::Content& num,
                                                        std::span<const foundations::Content> denoms, bool binom,
                                                        syntax::Span span);

} // namespace tessary::layout::math
