// chinese_numeral.cpp - writing numbers in Chinese numerals.
//
// A number is written by myriad groups, from the largest: n = high * 10^8 + low gives
// high, 亿, low; n = high * 10^4 + low gives high, 万, low; below 10^4 each digit is
// followed by its unit 千, 百, 十. A run of missing digits between written ones is read
// as one 零 (1001 is 一千零一, 100000001 is 一亿零一); trailing zeros are silent. In the
// everyday case a leading 一十 is shortened to 十 (10 is 十, 150000 is 十五万), as
// numbers are spoken; the financial case keeps 壹拾, since it is written to be unambiguous.
#include "chinese_numeral.hpp"

#include <string_view>

namespace tessary::model {

namespace {

struct Characters {
    std::string_view digits[10];
    std::string_view small_units[4];  // units of a digit in a group: none, 十, 百, 千
    std::string_view myriad;          // 10^4
    std::string_view hundred_million; // 10^8
};

constexpr Characters lower_simplified{
    {"零", "一", "二", "三", "四", "五", "六", "七", "八", "九"}, {"", "十", "百", "千"}, "万", "亿"};
constexpr Characters lower_traditional{
    {"零", "一", "二", "三", "四", "五", "六", "七", "八", "九"}, {"", "十", "百", "千"}, "萬", "億"};
constexpr Characters upper_simplified{
    {"零", "壹", "贰", "叁", "肆", "伍", "陆", "柒", "捌", "玖"}, {"", "拾", "佰", "仟"}, "万", "亿"};
constexpr Characters upper_traditional{
    {"零", "壹", "貳", "參", "肆", "伍", "陸", "柒", "捌", "玖"}, {"", "拾", "佰", "仟"}, "萬", "億"};

const Characters& characters(ChineseNumeralStyle style) noexcept
{
    if (style.letter_case == ChineseCase::Lower)
        return style.script == ChineseScript::Simplified ? lower_simplified : lower_traditional;
    return style.script == ChineseScript::Simplified ? upper_simplified : upper_traditional;
}

constexpr std::uint64_t myriad = 10000;
constexpr std::uint64_t hundred_million = 100000000;

// 1 <= n <= 9999.
void append_group(std::string& out, const Characters& chars, std::uint64_t n)
{
    constexpr std::uint64_t powers[] = {1000, 100, 10, 1};
    bool written = false;
    bool pending_zero = false;
    for (int place = 0; place < 4; ++place) {
        auto digit = static_cast<std::size_t>(n / powers[place] % 10);
        if (digit == 0) {
            pending_zero = written;
            continue;
        }
        if (pending_zero)
            out += chars.digits[0];
        out += chars.digits[digit];
        out += chars.small_units[3 - place];
        written = true;
        pending_zero = false;
    }
}

// n >= 1. Above 10^4 the number splits at its largest myriad unit; both halves recurse, so
// the high half of a number above 10^16 carries a 亿 of its own.
void append_positive(std::string& out, const Characters& chars, std::uint64_t n)
{
    if (n < myriad) {
        append_group(out, chars, n);
        return;
    }
    const bool by_hundred_million = n >= hundred_million;
    const std::uint64_t unit = by_hundred_million ? hundred_million : myriad;
    append_positive(out, chars, n / unit);
    out += by_hundred_million ? chars.hundred_million : chars.myriad;
    std::uint64_t low = n % unit;
    if (low == 0)
        return;
    // The low half's leading digit stands for unit / 10; below that a gap is read as 零.
    if (low < unit / 10)
        out += chars.digits[0];
    append_positive(out, chars, low);
}

} // namespace

void append_chinese_numeral(std::string& out, ChineseNumeralStyle style, std::uint64_t n)
{
    const Characters& chars = characters(style);
    if (n == 0) {
        out += chars.digits[0];
        return;
    }
    std::size_t start = out.size();
    append_positive(out, chars, n);
    if (style.letter_case != ChineseCase::Lower)
        return;
    std::string_view written = std::string_view(out).substr(start);
    std::string one_ten = std::string(chars.digits[1]) + std::string(chars.small_units[1]);
    if (written.starts_with(one_ten))
        out.erase(start, chars.digits[1].size());
}

} // namespace tessary::model
