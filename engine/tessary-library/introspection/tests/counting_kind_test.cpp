// Counting kinds: every number system at zero, one, its boundaries and large numbers,
// with round trips through decoders written independently of the formatting tables.
#include "tessary/introspection/counting_kind.hpp"


#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace tessary::model;
using K = CountingKind;

constexpr std::uint64_t u64_max = std::numeric_limits<std::uint64_t>::max();

std::string apply(CountingKind kind, std::uint64_t n) { return numbering_kind_apply(kind, n).str(); }

// One row of the tables below: the kind, the number and the exact UTF-8 text wanted.
struct Case {
    CountingKind kind;
    std::uint64_t n;
    std::string expected;
};

// Goes through the whole table even after a mismatch, since EXPECT does not stop. The message adds
// the kind's name and the number, because all the rows share one source line.
void check(const std::vector<Case>& cases)
{
    for (const Case& c : cases)
        EXPECT_EQ(apply(c.kind, c.n), c.expected) << counting_kind_name(c.kind) << " " << c.n;
}

TEST(CountingKind, Positional)
{
    // Zero is an ordinary digit in these systems, and the largest 64-bit number is written out in
    // full, so no digit may be lost to a signed or narrower type.
    check({
        {K::Arabic, 0, "0"},
        {K::Arabic, 1, "1"},
        {K::Arabic, 10, "10"},
        {K::Arabic, u64_max, "18446744073709551615"},
        {K::EasternArabic, 0, "٠"},
        {K::EasternArabic, 1, "١"},
        {K::EasternArabic, 2025, "٢٠٢٥"},
        {K::EasternArabicPersian, 0, "۰"},
        {K::EasternArabicPersian, 907, "۹۰۷"},
        {K::DevanagariNumber, 0, "०"},
        {K::DevanagariNumber, 42, "४२"},
        {K::BengaliNumber, 0, "০"},
        {K::BengaliNumber, 108, "১০৮"},
        {K::BengaliNumber, u64_max, "১৮৪৪৬৭৪৪০৭৩৭০৯৫৫১৬১৫"},
    });
}

TEST(CountingKind, Alphabetic)
{
    // The rows sit where the text grows by a letter. With 26 letters, 702 is 26*26 + 26, "zz", and
    // 703 is 26*26 + 26 + 1, "aaa". The length of the alphabet moves that point: 46 signs for
    // aiueo, 47 for iroha, 14 for the Korean kinds and 32 for the Bengali letters.
    check({
        // Bijective base 26: no zero letter.
        {K::LowerLatin, 0, "-"},
        {K::LowerLatin, 1, "a"},
        {K::LowerLatin, 26, "z"},
        {K::LowerLatin, 27, "aa"},
        {K::LowerLatin, 52, "az"},
        {K::LowerLatin, 53, "ba"},
        {K::LowerLatin, 702, "zz"},
        {K::LowerLatin, 703, "aaa"},
        {K::LowerLatin, u64_max, "gkgwbylwrxtlpo"},
        {K::UpperLatin, 0, "-"},
        {K::UpperLatin, 28, "AB"},
        {K::HiraganaAiueo, 0, "-"},
        {K::HiraganaAiueo, 1, "あ"},
        {K::HiraganaAiueo, 46, "ん"},
        {K::HiraganaAiueo, 47, "ああ"},
        {K::HiraganaIroha, 1, "い"},
        {K::HiraganaIroha, 47, "す"},
        {K::HiraganaIroha, 48, "いい"},
        {K::KatakanaAiueo, 46, "ン"},
        {K::KatakanaAiueo, 47, "アア"},
        {K::KatakanaIroha, 47, "ス"},
        {K::KatakanaIroha, 48, "イイ"},
        {K::KoreanJamo, 14, "ㅎ"},
        {K::KoreanJamo, 15, "ㄱㄱ"},
        // The smallest alphabet gives the longest text of the largest number.
        {K::KoreanJamo, u64_max, "ㅇㅂㅅㅎㅎㄹㅈㅊㅍㅊㅎㄷㅍㅋㄱㅅㄱ"},
        {K::KoreanSyllable, 1, "가"},
        {K::KoreanSyllable, 14, "하"},
        {K::KoreanSyllable, 15, "가가"},
        {K::BengaliLetter, 0, "-"},
        {K::BengaliLetter, 1, "ক"},
        {K::BengaliLetter, 32, "হ"},
        {K::BengaliLetter, 33, "কক"},
    });
}

TEST(CountingKind, Roman)
{
    // Zero has a letter of its own, n. From 4000 on, a combining overline (U+0305) after a letter
    // multiplies it by 1000: 4000 is barred i before barred v, 5000 - 1000, while 6000 is barred v
    // and a plain m, 5000 + 1000. Above a million the barred m repeats, which is why the length
    // needs the limit tested further down.
    check({
        {K::LowerRoman, 0, "n"},
        {K::LowerRoman, 1, "i"},
        {K::LowerRoman, 4, "iv"},
        {K::LowerRoman, 9, "ix"},
        {K::LowerRoman, 14, "xiv"},
        {K::LowerRoman, 1994, "mcmxciv"},
        {K::LowerRoman, 3999, "mmmcmxcix"},
        {K::LowerRoman, 4000, "i\u0305v\u0305"},
        {K::LowerRoman, 4001, "i\u0305v\u0305i"},
        {K::LowerRoman, 6000, "v\u0305m"},
        {K::LowerRoman, 1000000, "m\u0305"},
        {K::LowerRoman, 2000000, "m\u0305m\u0305"},
        {K::UpperRoman, 0, "N"},
        {K::UpperRoman, 12, "XII"},
        {K::UpperRoman, 2024, "MMXXIV"},
        {K::UpperRoman, 4000, "I\u0305V\u0305"},
        {K::UpperRoman, 1500000, "M\u0305D\u0305"},
    });
}

TEST(CountingKind, GreekAndHebrew)
{
    // Both systems add up letter values. In Greek, U+0375 before a letter makes it thousands: 2025
    // is 2000 + 20 + 5. In Hebrew, 15 and 16 are written 9 + 6 and 9 + 7 instead of 10 + 5 and 10
    // + 6, also at the end of a larger number such as 115. The largest Hebrew letter is 400, so
    // 1000 is 400 + 400 + 200.
    check({
        {K::LowerGreek, 0, "\U0001018A"},
        {K::LowerGreek, 1, "α"},
        {K::LowerGreek, 6, "ϛ"},
        {K::LowerGreek, 10, "ι"},
        {K::LowerGreek, 99, "ϟθ"},
        {K::LowerGreek, 999, "ϡϟθ"},
        {K::LowerGreek, 1000, "\u0375α"},
        {K::LowerGreek, 2025, "\u0375βκε"},
        {K::LowerGreek, 9999, "\u0375θϡϟθ"},
        {K::LowerGreek, 10000, "\u0375θ\u0375α"},  // no myriads: the thousands add up
        {K::UpperGreek, 0, "\U0001018A"},
        {K::UpperGreek, 241, "ΣΜΑ"},
        {K::UpperGreek, 6666, "\u0375ϚΧΞϚ"},
        {K::Hebrew, 0, "-"},
        {K::Hebrew, 1, "א"},
        {K::Hebrew, 14, "יד"},
        {K::Hebrew, 15, "טו"},
        {K::Hebrew, 16, "טז"},
        {K::Hebrew, 17, "יז"},
        {K::Hebrew, 20, "כ"},
        {K::Hebrew, 115, "קטו"},
        {K::Hebrew, 499, "תצט"},
        {K::Hebrew, 800, "תת"},
        {K::Hebrew, 1000, "תתר"},
    });
}

TEST(CountingKind, SymbolsAndCircles)
{
    // There are six symbols, and the whole symbol is repeated once more after each pass: for n,
    // the sign is (n - 1) % 6 and the count is (n - 1) / 6 + 1. So 7 gives two stars, 12 gives the
    // sixth sign twice and 13 gives three stars. The circled kinds have a fixed range of
    // characters, 0 to 50 and 1 to 10, and fall back to plain digits outside it.
    check({
        {K::Symbol, 0, "-"},
        {K::Symbol, 1, "*"},
        {K::Symbol, 2, "†"},
        {K::Symbol, 3, "‡"},
        {K::Symbol, 4, "§"},
        {K::Symbol, 5, "¶"},
        {K::Symbol, 6, "‖"},
        {K::Symbol, 7, "**"},
        {K::Symbol, 12, "‖‖"},
        {K::Symbol, 13, "***"},
        {K::CircledNumber, 0, "⓪"},
        {K::CircledNumber, 1, "①"},
        {K::CircledNumber, 20, "⑳"},
        {K::CircledNumber, 21, "㉑"},
        {K::CircledNumber, 35, "㉟"},
        {K::CircledNumber, 36, "㊱"},
        {K::CircledNumber, 50, "㊿"},
        {K::CircledNumber, 51, "51"},
        {K::CircledNumber, u64_max, "18446744073709551615"},
        {K::DoubleCircledNumber, 0, "0"},
        {K::DoubleCircledNumber, 1, "⓵"},
        {K::DoubleCircledNumber, 10, "⓾"},
        {K::DoubleCircledNumber, 11, "11"},
    });
}

TEST(CountingKind, Chinese)
{
    // Digits are grouped by four. A zero sign marks a gap inside a group or at the start of a
    // lower one, once per gap: 1001 and 10001 both have a single 零. The 一 before 十 is dropped only
    // where the number starts with it, so 10 is 十 but 110 is 一百一十. Above 10^8 the part in front of
    // 亿 is itself written as a number: 10^12 is 10^4 times 10^8, 一万亿, and 10^16 is 一亿亿.
    check({
        {K::LowerSimplifiedChinese, 0, "零"},
        {K::LowerSimplifiedChinese, 1, "一"},
        {K::LowerSimplifiedChinese, 10, "十"},  // spoken form: no leading 一
        {K::LowerSimplifiedChinese, 11, "十一"},
        {K::LowerSimplifiedChinese, 20, "二十"},
        {K::LowerSimplifiedChinese, 101, "一百零一"},
        {K::LowerSimplifiedChinese, 110, "一百一十"},
        {K::LowerSimplifiedChinese, 1001, "一千零一"},
        {K::LowerSimplifiedChinese, 1010, "一千零一十"},
        {K::LowerSimplifiedChinese, 10000, "一万"},
        {K::LowerSimplifiedChinese, 10001, "一万零一"},
        {K::LowerSimplifiedChinese, 10010, "一万零一十"},
        {K::LowerSimplifiedChinese, 100000, "十万"},
        {K::LowerSimplifiedChinese, 150000, "十五万"},
        {K::LowerSimplifiedChinese, 100000000, "一亿"},
        {K::LowerSimplifiedChinese, 100000001, "一亿零一"},
        {K::LowerSimplifiedChinese, 105000000, "一亿零五百万"},
        {K::LowerSimplifiedChinese, 110000000, "一亿一千万"},
        {K::LowerSimplifiedChinese, 1000000000, "十亿"},
        {K::LowerSimplifiedChinese, 1000000000000, "一万亿"},
        {K::LowerSimplifiedChinese, 1000100000000, "一万零一亿"},
        {K::LowerSimplifiedChinese, 10000000000000000, "一亿亿"},
        {K::LowerSimplifiedChinese, u64_max,
         "一千八百四十四亿六千七百四十四万零七百三十七亿零九百五十五万一千六百一十五"},
        {K::UpperSimplifiedChinese, 0, "零"},
        {K::UpperSimplifiedChinese, 10, "壹拾"},  // the financial form keeps every digit
        {K::UpperSimplifiedChinese, 12345, "壹万贰仟叁佰肆拾伍"},
        {K::UpperSimplifiedChinese, 67089, "陆万柒仟零捌拾玖"},
        {K::LowerTraditionalChinese, 0, "零"},
        {K::LowerTraditionalChinese, 10, "十"},
        {K::LowerTraditionalChinese, 20000, "二萬"},
        {K::LowerTraditionalChinese, 300000000, "三億"},
        {K::UpperTraditionalChinese, 0, "零"},
        {K::UpperTraditionalChinese, 23456, "貳萬參仟肆佰伍拾陸"},
        {K::UpperTraditionalChinese, 600000000, "陸億"},
    });
}

TEST(CountingKind, RepeatingSystemsStayWithinTheirBudget)
{
    // Exactly at the budget the system's own text is written; one repetition more gives
    // plain digits instead of an enormous text.
    const std::uint64_t at_budget_symbols = 6 * max_numeral_text_bytes - 5;  // 65536 stars
    // With n = 6 * 65536 - 5, (n - 1) / 6 + 1 is 65536 and the remainder is 0, so the text is that
    // many one-byte stars. Adding 6 keeps the star and asks for one more copy, which is over the
    // limit.
    EXPECT_EQ(apply(K::Symbol, at_budget_symbols), std::string(max_numeral_text_bytes, '*'));
    EXPECT_EQ(apply(K::Symbol, at_budget_symbols + 6), std::to_string(at_budget_symbols + 6));
    // A barred m is three bytes.
    const std::uint64_t at_budget_roman = (max_numeral_text_bytes / 3) * 1000000;
    // 65536 / 3 is 21845 barred letters, or 65535 bytes. The budget is not a multiple of three, so
    // the longest text that fits ends one byte below it, and the next million would need 65538.
    EXPECT_EQ(apply(K::LowerRoman, at_budget_roman).size(), max_numeral_text_bytes / 3 * 3);
    EXPECT_EQ(apply(K::LowerRoman, at_budget_roman + 1000000), std::to_string(at_budget_roman + 1000000));
    // These systems repeat their largest sign, so the largest number would need an enormous text;
    // each must give digits without building that text first.
    EXPECT_EQ(apply(K::UpperRoman, u64_max), "18446744073709551615");
    EXPECT_EQ(apply(K::LowerGreek, u64_max), "18446744073709551615");
    EXPECT_EQ(apply(K::Hebrew, u64_max), "18446744073709551615");
    EXPECT_EQ(apply(K::Symbol, u64_max), "18446744073709551615");
}

// Letters back to their number, by the bijective rule alone.
std::uint64_t decode_latin(const std::string& text)
{
    // For "ba" this goes 0 * 26 + 2 = 2, then 2 * 26 + 1 = 53. Letters count from 1, so there is
    // no zero digit, and an empty text would read as 0.
    std::uint64_t n = 0;
    for (char c : text)
        n = n * 26 + static_cast<std::uint64_t>(c - 'a' + 1);
    return n;
}

// The usual reading of Roman numerals: a smaller letter before a larger one subtracts.
std::uint64_t decode_roman(const std::string& text)
{
    // Plain letters only: at() throws on a byte of an overline or on the n that stands for zero.
    // Callers therefore keep to 1 through 3999.
    const std::map<char, std::uint64_t> values{{'i', 1}, {'v', 5}, {'x', 10}, {'l', 50},
                                               {'c', 100}, {'d', 500}, {'m', 1000}};
    std::uint64_t n = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        std::uint64_t v = values.at(text[i]);
        // The subtraction may take the unsigned total below zero for a moment. For "iv" it wraps
        // to 2^64 - 1 and adding 5 brings it back to 4, which is well defined for unsigned
        // numbers.
        if (i + 1 < text.size() && v < values.at(text[i + 1]))
            n -= v;
        else
            n += v;
    }
    return n;
}

TEST(CountingKind, LatinAndRomanReadBack)
{
    // Three letters end at 26 + 676 + 17576 = 18278, so 20000 covers texts of one to four letters
    // and each change of length between them.
    for (std::uint64_t n = 1; n <= 20000; ++n)
        ASSERT_EQ(decode_latin(apply(K::LowerLatin, n)), n) << n;
    // 3999 is the last number written without overlines, which the reader does not know.
    for (std::uint64_t n = 1; n < 4000; ++n)
        ASSERT_EQ(decode_roman(apply(K::LowerRoman, n)), n) << n;
}

// Chinese numerals back to their number: digits, the units 十 百 千 within a myriad group,
// and 万 / 亿 splitting the text at their last occurrence (so 亿亿 reads as 10^16).
class ChineseReader {
public:
    std::uint64_t read(const std::string& text) const
    {
        // The larger unit has to be tried first. Splitting 一万亿 at 万 first would leave a bare 亿 on
        // the right, which reads as 0, and give 10000 instead of 10^12.
        for (const auto& [unit, value] : big_units) {
            for (const std::string& spelling : unit) {
                std::size_t at = text.rfind(spelling);
                if (at == std::string::npos)
                    continue;
                // Both sides are read by the same rule, so units nest. In the text of the largest
                // number the last 亿 splits off 9551615 on the right, and the left side, which
                // still holds another 亿 and a 万, reads as 184467440737. The recursion ends because
                // each side is shorter than the text.
                return read(text.substr(0, at)) * value + read(text.substr(at + spelling.size()));
            }
        }
        // No big unit is left, so the text is one group below 10000. An empty text, as on the
        // right of 一万, gives 0.
        return read_group(text);
    }

private:
    // Holds a digit back until its unit arrives. For 一千零一十 it goes 1, then 1000, then the digit 0,
    // which the next 1 replaces, then 10, giving 1010.
    std::uint64_t read_group(const std::string& text) const
    {
        std::uint64_t total = 0;
        std::uint64_t digit = 0;
        bool has_digit = false;
        for (std::size_t i = 0; i < text.size(); i += 3) {  // every character here is three bytes
            std::string c = text.substr(i, 3);
            // A 零 is stored like any other digit and adds nothing, so a text without it can read
            // the same. The exact placement of zeros is pinned by the table in the Chinese test,
            // not by reading back.
            if (auto d = digits.find(c); d != digits.end()) {
                digit = d->second;
                has_digit = true;
                continue;
            }
            // Any character that is neither a digit nor a small unit makes at() throw, which fails
            // the test instead of being skipped.
            std::uint64_t unit = small_units.at(c);
            // has_digit tells a missing digit from a written zero. In 十五 the 十 counts as ten, but
            // a 十 straight after 零 would count as nothing, so a lost 一 in 一千零一十 is noticed.
            total += (has_digit ? digit : 1) * unit;  // a bare 十 is ten
            digit = 0;
            has_digit = false;
        }
        // The digit left over is the ones place; it is 0 when the text ended in a unit.
        return total + digit;
    }

    // Simplified and traditional, everyday and financial digits share one map, so the same reader
    // serves all four kinds and does not notice if their scripts are mixed.
    std::map<std::string, std::uint64_t> digits{
        {"零", 0}, {"一", 1}, {"二", 2}, {"三", 3}, {"四", 4}, {"五", 5}, {"六", 6}, {"七", 7}, {"八", 8}, {"九", 9},
        {"壹", 1}, {"贰", 2}, {"貳", 2}, {"叁", 3}, {"參", 3}, {"肆", 4}, {"伍", 5}, {"陆", 6}, {"陸", 6},
        {"柒", 7}, {"捌", 8}, {"玖", 9}};
    std::map<std::string, std::uint64_t> small_units{
        {"十", 10}, {"百", 100}, {"千", 1000}, {"拾", 10}, {"佰", 100}, {"仟", 1000}};
    // A list and not a map, because read depends on this order, largest unit first.
    std::vector<std::pair<std::vector<std::string>, std::uint64_t>> big_units{
        {{"亿", "億"}, 100000000}, {{"万", "萬"}, 10000}};
};

TEST(CountingKind, ChineseReadsBack)
{
    const ChineseReader reader;
    // The powers p below stop at 10^18. There p * 3 plus the largest tail, p / 10, is 3.1 * 10^18,
    // and the last step makes p 10^19; both still fit in 64 bits, so the loop ends without
    // wrapping.
    std::vector<std::uint64_t> numbers{u64_max, u64_max - 1, 10000000000000000, 9999999999999999};
    // Covers each pattern of zeros within a four-digit group, including zero itself, and the first
    // numbers that need a 万.
    for (std::uint64_t n = 0; n <= 12000; ++n)
        numbers.push_back(n);
    // Numbers with gaps of zeros in every position, from 10^4 up to the largest.
    for (std::uint64_t p = 10000; p <= u64_max / 10; p *= 10)
        for (std::uint64_t tail : {std::uint64_t{0}, std::uint64_t{1}, std::uint64_t{10}, std::uint64_t{1001},
                                   p / 10, p / 1000 + 7})
            numbers.push_back(p * 3 + tail);
    for (K kind : {K::LowerSimplifiedChinese, K::UpperSimplifiedChinese, K::LowerTraditionalChinese,
                   K::UpperTraditionalChinese})
        for (std::uint64_t n : numbers)
            ASSERT_EQ(reader.read(apply(kind, n)), n) << counting_kind_name(kind) << " " << n << " " << apply(kind, n);
}

TEST(CountingKind, ChineseCasesAndScriptsDiffer)
{
    // 2, 3 and 6 are the financial digits whose simplified and traditional forms differ.
    EXPECT_EQ(apply(K::UpperSimplifiedChinese, 236), "贰佰叁拾陆");
    EXPECT_EQ(apply(K::UpperTraditionalChinese, 236), "貳佰參拾陸");
    // The everyday digits and small units are the same in both scripts. The lower kinds part from
    // 10^4 on, with 万 and 萬, then 亿 and 億.
    EXPECT_EQ(apply(K::LowerSimplifiedChinese, 236), "二百三十六");
    EXPECT_EQ(apply(K::LowerTraditionalChinese, 236), "二百三十六");
}

TEST(CountingKind, SymbolsAndNames)
{
    // Indexed by the numeric value of the kind: a new kind needs its symbol at the same position
    // here. 一 and 壹 appear twice, once for each script.
    const std::string symbols[] = {"1", "a", "A", "i", "I", "α", "Α", "*", "א", "一", "壹", "一", "壹",
                                   "あ", "い", "ア", "イ", "ㄱ", "가", "١", "۱", "१", "১", "ক", "①", "⓵"};
    for (std::size_t i = 0; i < counting_kind_count; ++i) {
        // The cast relies on the kinds being numbered from 0 to counting_kind_count - 1 without
        // gaps.
        auto kind = static_cast<CountingKind>(i);
        EXPECT_EQ(counting_kind_symbol(kind), symbols[i]) << counting_kind_name(kind);
    }
    EXPECT_EQ(counting_kind_name(K::Arabic), "Arabic");
    EXPECT_EQ(counting_kind_name(K::UpperTraditionalChinese), "UpperTraditionalChinese");
    EXPECT_EQ(counting_kind_name(K::DoubleCircledNumber), "DoubleCircledNumber");
    // The shared Chinese characters read as the simplified kinds.
    EXPECT_EQ(counting_kind_of_symbol("一"), K::LowerSimplifiedChinese);
    // Since two kinds share each of these characters, the traditional kinds cannot be reached
    // through their symbol.
    EXPECT_EQ(counting_kind_of_symbol("壹"), K::UpperSimplifiedChinese);
    // A symbol has to match as a whole and be the system's own sign for one: later letters and
    // digits, a repeated sign, an empty text and a similar character from another script all give
    // no kind.
    for (const char* other : {"2", "b", "B", "v", "か", "イイ", "", "壱"})
        EXPECT_EQ(counting_kind_of_symbol(other), std::nullopt) << other;
}

} // namespace
