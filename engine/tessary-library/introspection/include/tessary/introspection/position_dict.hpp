// position_dict.hpp - a Position read from a dictionary (page: 2, x: 10pt, y: 20pt), the
// form in which positions are written by scripts and read back from `location.position`.
#pragma once

#include "tessary/diag/hinted_string.hpp"
#include "tessary/foundations/values/value.hpp"
#include "tessary/introspection/layout_index.hpp"

namespace tessary::introspection {

// The page must be a positive integer and x and y absolute lengths; any key besides
// "page", "x" and "y" fails naming the three.
[[nodiscard]] diag::HintedResult<Position> position_from_dict(foundations::Value value);

} // namespace tessary::introspection
