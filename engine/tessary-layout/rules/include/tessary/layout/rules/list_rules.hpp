// list_rules.hpp - the paged rules of bullet and numbered lists: a block around the
// list layout, after the leading of a tight list.
#pragma once

#include "tessary/diag/source_result.hpp"
#include "tessary/foundations/content/content.hpp"
#include "tessary/foundations/calls/engine_context.hpp"
#include "tessary/foundations/styles/style_chain.hpp"

namespace tessary::layout::rules {

[[nodiscard]] diag::SourceResult<foundations::Content> paged_list_rule(const foundations::Content& list,
                                                                       foundations::EngineContext& engine,
                                                                       const foundations::StyleChain& styles);
[[nodiscard]] diag::SourceResult<foundations::Content> paged_enum_rule(const foundations::Content& list,
                                                                       foundations::EngineContext& engine,
                                                                       const foundations::StyleChain& styles);

} // namespace tessary::layout::rules
