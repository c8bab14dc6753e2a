// terms_quote_rules.hpp - the paged rules of term lists and quotes.
//
// A term list becomes a stack of its items, each a strong term, the separator and the
// description, padded on the start side by the indent and the hanging indent and pulled
// back by the hanging indent at each item's start, so that wrapped description lines hang.
// A quote gets marks (inline by default), a padded block form with an end-aligned
// attribution, or, inline, a citation of the label it is attributed to.
#pragma once

#include "tessary/diag/source_result.hpp"
#include "tessary/foundations/content/content.hpp"
#include "tessary/foundations/calls/engine_context.hpp"
#include "tessary/foundations/styles/style_chain.hpp"
#include "tessary/model/quote_elem.hpp"
#include "tessary/syntax/span.hpp"

namespace tessary::layout::rules {

[[nodiscard]] diag::SourceResult<foundations::Content> paged_terms_rule(const foundations::Content& terms,
                                                                        foundations::EngineContext& engine,
                                                                        const foundations::StyleChain& styles);
[[nodiscard]] diag::SourceResult<foundations::Content> paged_quote_rule(const foundations::Content& quote,
                                                                        foundations::EngineContext& engine,
                                                                        const foundations::StyleChain& styles);

// A block quote's attribution as shown: an em dash, a space, then the content, or a
// citation of the label at `span`.
[[nodiscard]] foundations::Content quote_attribution_content(const model::QuoteAttribution& attribution,
                                                             syntax::Span span);

} // namespace tessary::layout::rules
