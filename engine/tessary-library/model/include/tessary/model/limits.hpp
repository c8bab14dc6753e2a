// limits.hpp - budgets of the document model against documents that ask for too much.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tessary::model {

// The deepest nesting level of headings and outline entries. Outlines add a width per
// level above an entry and counters keep a number per level, so a level of 10^18 would
// loop or allocate without end; the counters stop at the same depth.
inline constexpr std::int64_t max_nesting_level = 1000;

} // namespace tessary::model
