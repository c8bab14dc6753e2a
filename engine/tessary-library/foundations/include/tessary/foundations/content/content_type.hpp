// content_type.hpp - the methods of the content type: func, has, at, fields, location.
#pragma once

#include "tessary/foundations/calls/scope.hpp"

namespace tessary::foundations {

[[nodiscard]] const Scope& content_scope();

} // namespace tessary::foundations
