// limits.hpp - budgets of the document model against documents that ask for too much.
#pragma once

#include <cstddef>

namespace tessary::model {

// The longest text one number may take in a repeating number system. The symbol cycle
// writes n/6 symbols and the additive tables repeat their largest numeral n/value times,
// so numbering("*", 10^15) would otherwise try to build petabytes. Past this budget the
// number is written in plain digits, as the circled numbers do past their table. 64 KiB
// holds every number a document shows in practice (Roman numerals up to about 20 billion).
inline constexpr std::size_t max_numeral_text_bytes = std::size_t{1} << 16;

} // namespace tessary::model
