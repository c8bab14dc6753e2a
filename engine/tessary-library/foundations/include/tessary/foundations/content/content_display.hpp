// content_display.hpp - values shown in markup as content, and parameters that take
// either content or a function of the element.
#pragma once

#include "tessary/diag/source_result.hpp"
#include "tessary/foundations/content/content.hpp"
#include "tessary/foundations/values/value.hpp"

namespace tessary::foundations {

struct EngineContext;

// The content a value shows as (the plan of value_display): none the empty content,
// strings and numbers text, a symbol a symbol element, content itself, and any other
// value its representation as inline code.
[[nodiscard]] Content value_display_content(Value value);

// The maker of inline code from a value's representation. The raw element lives above
// foundations, so the library that defines it hands the maker in when the library is
// built; until then showing such a value is an internal error.
void value_display_provide_code(Content (*make)(Str representation)) noexcept;

// A value that is content or a function: content is taken as it is; a function is
// called with the element as its one argument, at the function's span, and its result
// shown as content. Errors of the call are returned unchanged.
[[nodiscard]] diag::SourceResult<Content> content_or_func_resolve(const Value& given, EngineContext& engine,
                                                                  const Content& element);

} // namespace tessary::foundations
