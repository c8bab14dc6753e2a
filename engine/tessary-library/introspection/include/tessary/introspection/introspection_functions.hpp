// introspection_functions.hpp - how markup asks the laid-out document about itself:
// query, locate, here, the location methods, and the group of global bindings.
#pragma once

#include "tessary/foundations/calls/func.hpp"
#include "tessary/foundations/calls/scope.hpp"

namespace tessary::introspection {

extern const foundations::FuncTable query_function;
extern const foundations::FuncTable locate_function;
extern const foundations::FuncTable here_function;

// The methods of a location value, in the order page, position, page-numbering.
[[nodiscard]] const foundations::Scope& location_methods();

// Binds location, counter, state, metadata, here, query and locate, in this order, with
// the documentation category introspection; later bindings start without a category.
// It also hands the location methods to the location type, whose scope is empty before.
void define_introspection(foundations::Scope& scope);

} // namespace tessary::introspection
