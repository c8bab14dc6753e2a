// limits.hpp - budgets of the document model against documents that ask for too much.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tessary::model {

// The longest text one number may take in a repeating number system. The symbol cycle
// writes n/6 symbols and the additive tables repeat their largest numeral n/value times,
// so numbering("*", 10^15) would otherwise try to build petabytes. Past this budget the
// number is written in plain digits, as the circled numbers do past their table. 64 KiB
// holds every number a document shows in practice (Roman numerals up to about 20 billion).
inline constexpr std::size_t max_numeral_text_bytes = std::size_t{1} << 16;

} // namespace tessary::model

namespace tessary::model {

// The deepest nesting level of headings and outline entries. Outlines add a width per
// level above an entry and counters keep a number per level, so a level of 10^18 would
// loop or allocate without end; the counters stop at the same depth.
inline constexpr std::int64_t max_nesting_level = 1000;

} // namespace tessary::model
