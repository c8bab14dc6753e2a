// math_rules.hpp - the paged rule of equations: a display equation becomes a block laid
// out over the regions, an inline one an inline element that breaks across lines.
#pragma once

#include "tessary/foundations/styles/native_rules.hpp"

namespace tessary::layout::rules {

void register_math_rules(foundations::NativeRuleTable& table);

} // namespace tessary::layout::rules
