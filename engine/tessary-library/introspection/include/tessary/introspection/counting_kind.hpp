// counting_kind.hpp - CountingKind: the counting symbols of numbering patterns and how
// each writes one number.
//
// Each kind is one character of a pattern ("1", "a", "I", "一", ...) standing for a number
// written in one number system: positional digits, a bijective alphabet, an additive
// table (Roman, Greek, Hebrew), the cycle of footnote symbols, a fixed table of circled
// numbers, or Chinese numerals. Letter case is part of the kind (LowerRoman, UpperRoman).
#pragma once

#include "tessary/foundations/values/str.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tessary::model {

// The longest text one number may take in a repeating number system. The symbol cycle
// writes n/6 symbols and the additive tables repeat their largest numeral n/value times,
// so numbering("*", 10^15) would otherwise try to build petabytes. Past this budget the
// number is written in plain digits, as the circled numbers do past their table. 64 KiB
// holds every number a document shows in practice (Roman numerals up to about 20 billion).
inline constexpr std::size_t max_numeral_text_bytes = std::size_t{1} << 16;

// The kinds in their fixed order; the order is also each kind's number.
enum class CountingKind : std::uint8_t {
    Arabic,
    LowerLatin,
    UpperLatin,
    LowerRoman,
    UpperRoman,
    LowerGreek,
    UpperGreek,
    Symbol,
    Hebrew,
    LowerSimplifiedChinese,
    UpperSimplifiedChinese,
    LowerTraditionalChinese,
    UpperTraditionalChinese,
    HiraganaAiueo,
    HiraganaIroha,
    KatakanaAiueo,
    KatakanaIroha,
    KoreanJamo,
    KoreanSyllable,
    EasternArabic,
    EasternArabicPersian,
    DevanagariNumber,
    BengaliNumber,
    BengaliLetter,
    CircledNumber,
    DoubleCircledNumber,
};

inline constexpr std::size_t counting_kind_count = 26;

// The character that stands for the kind in a pattern (UTF-8). The traditional Chinese
// kinds have no character of their own and answer the simplified one.
[[nodiscard]] std::string_view counting_kind_symbol(CountingKind kind) noexcept;

// The member name ("LowerRoman"), as a pattern is shown for debugging.
[[nodiscard]] std::string_view counting_kind_name(CountingKind kind) noexcept;

// The kind a pattern character (one UTF-8 encoded scalar) stands for; none for every
// other character. Matching is exact: "2", "b" or "か" stand for nothing.
[[nodiscard]] std::optional<CountingKind> counting_kind_of_symbol(std::string_view scalar) noexcept;

// Appends the text of n in the kind's number system. Every number has a text, zero
// included. Where the system's own text would exceed max_numeral_text_bytes (a symbol or a
// Roman numeral repeated billions of times), n is written in plain ASCII digits instead.
void numbering_kind_append(std::string& out, CountingKind kind, std::uint64_t n);

// The text of n in the kind's number system, as numbering_kind_append writes it.
[[nodiscard]] foundations::Str numbering_kind_apply(CountingKind kind, std::uint64_t n);

} // namespace tessary::model
