// attach.hpp - scripts and limits around a base (`math.attach`), and the three elements
// that steer or make them: `math.limits`, `math.scripts` and `math.primes`.
#pragma once

#include "tessary/diag/source_result.hpp"
#include "tessary/foundations/content/content.hpp"
#include "tessary/foundations/styles/style_chain.hpp"
#include "tessary/layout/math/fragment.hpp"

namespace tessary::layout::math {

struct MathLayoutState;

// The base with its six attachments as one frame piece of the base's class: `t` and `b`
// as limits when the base's limits are active in this size, else moved to the right-hand
// corners; the shifts and gaps from the base font's MATH constants, each script kerned
// against the base at its corner.
[[nodiscard]] diag::SourceResult<void> layout_attach(const foundations::Content& attach, MathLayoutState& state,
                                                     const foundations::StyleChain& styles);

// The body as one piece whose limits are always active (`inline` true) or only in display
// size.
[[nodiscard]] diag::SourceResult<void> layout_limits(const foundations::Content& limits, MathLayoutState& state,
                                                     const foundations::StyleChain& styles);

// The body as one piece whose limits are never active.
[[nodiscard]] diag::SourceResult<void> layout_scripts(const foundations::Content& scripts, MathLayoutState& state,
                                                      const foundations::StyleChain& styles);

// One to four primes as the one prime character of that count; any other count as a
// text-like frame of single primes, each half a prime further right.
[[nodiscard]] diag::SourceResult<void> layout_primes(const foundations::Content& primes, MathLayoutState& state,
                                                     const foundations::StyleChain& styles);

// How far a script at a corner of the base moves away from it (negative: closer) for a
// script baseline `shift` away from the base's: the larger of the summed kerns of base
// and script at the two heights where their outlines meet.
[[nodiscard]] AbsLength math_kern(const MathPiece& base, const MathPiece& script, AbsLength shift, MathCorner corner);

} // namespace tessary::layout::math
