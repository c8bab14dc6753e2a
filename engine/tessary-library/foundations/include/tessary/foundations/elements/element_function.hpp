// element_function.hpp - element functions as values: the cast to an element, and the
// construct entry of the elements that only the engine makes.
#pragma once

#include "tessary/diag/source_result.hpp"
#include "tessary/foundations/elements/element.hpp"

namespace tessary::foundations {

// The element a value stands for: an element function, or a type whose constructor is
// one. Another function fails with "expected element"; any other value with the cast
// message of a function.
[[nodiscard]] diag::HintedResult<const ElementTable*> element_from_value(const Value& value);

// The construct entry of engine-made elements: "cannot be constructed manually" at the
// span of the call's arguments.
[[nodiscard]] diag::SourceResult<Content> construct_refused(EngineContext& engine, Arguments& args);

} // namespace tessary::foundations
