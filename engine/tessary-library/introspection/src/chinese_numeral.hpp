// chinese_numeral.hpp - Chinese numerals: simplified or traditional characters, in the
// everyday (lower) or the financial (upper) case.
#pragma once

#include <cstdint>
#include <string>

namespace tessary::model {

enum class ChineseScript : std::uint8_t { Simplified, Traditional };
enum class ChineseCase : std::uint8_t { Lower, Upper };

struct ChineseNumeralStyle {
    ChineseScript script;
    ChineseCase letter_case;
};

// Appends n in Chinese numerals, grouped by myriads (万, then 亿, and 亿 again for
// the groups above, so 10^16 is 一亿亿). Zero is 零.
void append_chinese_numeral(std::string& out, ChineseNumeralStyle style, std::uint64_t n);

} // namespace tessary::model
