// text_rules.hpp - the paged rules of the elements that restyle text or show raw text.
//
// Decorations, scripts and small capitals draw nothing themselves: each rule styles the
// element's body with one internal text property (the decoration, the shift settings,
// the small-capitals mode) that shaping and the inline layout act on. Raw text shows its
// completed lines one after another, separated by line breaks, inside an aligned block
// when it is a block.
#pragma once

#include "tessary/diag/source_result.hpp"
#include "tessary/foundations/content/content.hpp"
#include "tessary/foundations/calls/engine_context.hpp"
#include "tessary/foundations/styles/style_chain.hpp"

namespace tessary::layout::rules {

// `sub` and `super`: the body styled with the script's shift settings.
[[nodiscard]] diag::SourceResult<foundations::Content> paged_script_rule(const foundations::Content& script,
                                                                         foundations::EngineContext& engine,
                                                                         const foundations::StyleChain& styles);
// `underline`, `overline`, `strike` and `highlight`: the body styled with one decoration.
[[nodiscard]] diag::SourceResult<foundations::Content> paged_decoration_rule(const foundations::Content& element,
                                                                             foundations::EngineContext& engine,
                                                                             const foundations::StyleChain& styles);
// `smallcaps`: the body styled with the mode, all letters when `all` is true.
[[nodiscard]] diag::SourceResult<foundations::Content> paged_smallcaps_rule(const foundations::Content& smallcaps,
                                                                            foundations::EngineContext& engine,
                                                                            const foundations::StyleChain& styles);
// `raw`: its lines with a line break between each two; for a block, aligned by `align`
// in a block of the element's span whose own fields are unset. No lines show nothing.
[[nodiscard]] diag::SourceResult<foundations::Content> paged_raw_rule(const foundations::Content& raw,
                                                                      foundations::EngineContext& engine,
                                                                      const foundations::StyleChain& styles);

} // namespace tessary::layout::rules
