// counting_kind.cpp - the counting symbols' tables and the writing of one number.
//
// Design notes:
// - Every alphabet and digit set is one UTF-8 string whose letters all have the same
//   encoded width, so the k-th letter is a fixed slice and nothing is split at run time.
// - Positional and alphabetic numbers are collected least significant digit first as
//   indices and written out in reverse, so the result grows in one string.
// - Additive numerals and the symbol cycle repeat their texts without an upper limit;
//   their length is computed before writing and checked against max_numeral_text_bytes.
#include "tessary/introspection/counting_kind.hpp"

#include "chinese_numeral.hpp"

#include "tessary/utils/utf8_encode.hpp"

#include <array>
#include <span>

namespace tessary::model {

namespace {

// Selects the writer that numbering_kind_append runs for a kind. Kinds that share a system differ
// only in the table or style handed to that writer.
enum class NumberSystem : std::uint8_t { Positional, Alphabetic, Additive, SymbolCycle, FixedTable, Chinese };

// Letters or digits of equal encoded width, in order.
struct Glyphs {
    // The letters stand side by side with no separator, so the byte length must be an exact
    // multiple of width.
    std::string_view text;
    std::size_t width;  // bytes per glyph

    // The division rounds down, so a stray byte at the end of text would not change the count.
    [[nodiscard]] constexpr std::size_t count() const noexcept { return text.size() / width; }
    // Expects i below count(). An index equal to count() gives an empty view, and a larger one
    // makes substr throw inside a noexcept function, which ends the program.
    [[nodiscard]] constexpr std::string_view at(std::size_t i) const noexcept { return text.substr(i * width, width); }
};

// One step of an additive numeral: text is written once for each time value fits into what is left
// of the number. An entry with value 0 is the text for zero itself.
struct AdditivePair {
    std::string_view text;
    std::uint64_t value;
};

// Besides serving the Arabic kind, these digits are the fallback of the additive, symbol and
// circled writers when a number cannot be written in their own form.
constexpr Glyphs ascii_digits{"0123456789", 1};
constexpr Glyphs eastern_arabic_digits{"٠١٢٣٤٥٦٧٨٩", 2};
constexpr Glyphs persian_digits{"۰۱۲۳۴۵۶۷۸۹", 2};
constexpr Glyphs devanagari_digits{"०१२३४५६७८९", 3};
constexpr Glyphs bengali_digits{"০১২৩৪৫৬৭৮৯", 3};

constexpr Glyphs lower_latin{"abcdefghijklmnopqrstuvwxyz", 1};
constexpr Glyphs upper_latin{"ABCDEFGHIJKLMNOPQRSTUVWXYZ", 1};
// The position of a letter is its value, so the order matters as much as the content. The aiueo
// order has 46 letters and ends in ん; the iroha order has 47, with ゐ and ゑ but without ん. Number
// 47 is therefore いい in the first and す in the second.
constexpr Glyphs hiragana_aiueo{"あいうえおかきくけこさしすせそたちつてとなにぬねのはひふへほまみむめもやゆよらりるれろわをん", 3};
constexpr Glyphs hiragana_iroha{"いろはにほへとちりぬるをわかよたれそつねならむうゐのおくやまけふこえてあさきゆめみしゑひもせす", 3};
constexpr Glyphs katakana_aiueo{"アイウエオカキクケコサシスセソタチツテトナニヌネノハヒフヘホマミムメモヤユヨラリルレロワヲン", 3};
constexpr Glyphs katakana_iroha{"イロハニホヘトチリヌルヲワカヨタレソツネナラムウヰノオクヤマケフコエテアサキユメミシヱヒモセス", 3};
constexpr Glyphs korean_jamo{"ㄱㄴㄷㄹㅁㅂㅅㅇㅈㅊㅋㅌㅍㅎ", 3};
constexpr Glyphs korean_syllable{"가나다라마바사아자차카타파하", 3};
constexpr Glyphs bengali_letter{"কখগঘঙচছজঝঞটঠডঢণতথদধনপফবভমযরলশষসহ", 3};

// append_positional indexes these sets with n % 10, so a set with fewer than ten digits would be
// read past its end.
static_assert(eastern_arabic_digits.count() == 10 && persian_digits.count() == 10);
static_assert(devanagari_digits.count() == 10 && bengali_digits.count() == 10);
static_assert(lower_latin.count() == 26 && upper_latin.count() == 26);
// The alphabet's size is the base of append_alphabetic, so a lost or doubled letter would shift
// the numbers after it, not just one.
static_assert(hiragana_aiueo.count() == 46 && katakana_aiueo.count() == 46);
static_assert(hiragana_iroha.count() == 47 && katakana_iroha.count() == 47);
static_assert(korean_jamo.count() == 14 && korean_syllable.count() == 14);
static_assert(bengali_letter.count() == 32);
// An odd byte would mean a letter of another width slipped into a list.
static_assert(hiragana_iroha.text.size() % 3 == 0 && bengali_letter.text.size() % 3 == 0);

// The barred letters carry U+0305 COMBINING OVERLINE: a thousand times the plain letter.
#define TESSARY_BAR "\u0305"
// The writers walk the table once from the front, so values must fall strictly. The subtractive
// pairs are entries of their own: 1994 takes M, CM, XC and IV in the upper-case table. A barred
// letter takes 3 bytes, and the barred pair for 4000 takes 6, which is why lengths are counted in
// bytes and not in letters.
constexpr AdditivePair lower_roman[] = {
    {"m" TESSARY_BAR, 1000000}, {"d" TESSARY_BAR, 500000}, {"c" TESSARY_BAR, 100000},
    {"l" TESSARY_BAR, 50000}, {"x" TESSARY_BAR, 10000}, {"v" TESSARY_BAR, 5000},
    {"i" TESSARY_BAR "v" TESSARY_BAR, 4000}, {"m", 1000}, {"cm", 900}, {"d", 500}, {"cd", 400},
    {"c", 100}, {"xc", 90}, {"l", 50}, {"xl", 40}, {"x", 10}, {"ix", 9}, {"v", 5}, {"iv", 4},
    {"i", 1}, {"n", 0},
};
constexpr AdditivePair upper_roman[] = {
    {"M" TESSARY_BAR, 1000000}, {"D" TESSARY_BAR, 500000}, {"C" TESSARY_BAR, 100000},
    {"L" TESSARY_BAR, 50000}, {"X" TESSARY_BAR, 10000}, {"V" TESSARY_BAR, 5000},
    {"I" TESSARY_BAR "V" TESSARY_BAR, 4000}, {"M", 1000}, {"CM", 900}, {"D", 500}, {"CD", 400},
    {"C", 100}, {"XC", 90}, {"L", 50}, {"XL", 40}, {"X", 10}, {"IX", 9}, {"V", 5}, {"IV", 4},
    {"I", 1}, {"N", 0},
};
#undef TESSARY_BAR

// The thousands carry U+0375 GREEK LOWER NUMERAL SIGN before the letter; zero is
// U+1018A GREEK ZERO SIGN. The units have no keraia.
#define TESSARY_THOUSAND "\u0375"
// The thousands stop at 9000, and larger numbers repeat or combine those entries: 10000 leaves
// 1000 after the 9000 entry and is written as the signs for 9000 and 1000.
constexpr AdditivePair lower_greek[] = {
    {TESSARY_THOUSAND "θ", 9000}, {TESSARY_THOUSAND "η", 8000}, {TESSARY_THOUSAND "ζ", 7000},
    {TESSARY_THOUSAND "ϛ", 6000}, {TESSARY_THOUSAND "ε", 5000}, {TESSARY_THOUSAND "δ", 4000},
    {TESSARY_THOUSAND "γ", 3000}, {TESSARY_THOUSAND "β", 2000}, {TESSARY_THOUSAND "α", 1000},
    {"ϡ", 900}, {"ω", 800}, {"ψ", 700}, {"χ", 600}, {"φ", 500}, {"υ", 400}, {"τ", 300}, {"σ", 200},
    {"ρ", 100}, {"ϟ", 90}, {"π", 80}, {"ο", 70}, {"ξ", 60}, {"ν", 50}, {"μ", 40}, {"λ", 30},
    {"κ", 20}, {"ι", 10}, {"θ", 9}, {"η", 8}, {"ζ", 7}, {"ϛ", 6}, {"ε", 5}, {"δ", 4}, {"γ", 3},
    {"β", 2}, {"α", 1}, {"\U0001018A", 0},
};
constexpr AdditivePair upper_greek[] = {
    {TESSARY_THOUSAND "Θ", 9000}, {TESSARY_THOUSAND "Η", 8000}, {TESSARY_THOUSAND "Ζ", 7000},
    {TESSARY_THOUSAND "Ϛ", 6000}, {TESSARY_THOUSAND "Ε", 5000}, {TESSARY_THOUSAND "Δ", 4000},
    {TESSARY_THOUSAND "Γ", 3000}, {TESSARY_THOUSAND "Β", 2000}, {TESSARY_THOUSAND "Α", 1000},
    {"Ϡ", 900}, {"Ω", 800}, {"Ψ", 700}, {"Χ", 600}, {"Φ", 500}, {"Υ", 400}, {"Τ", 300}, {"Σ", 200},
    {"Ρ", 100}, {"Ϟ", 90}, {"Π", 80}, {"Ο", 70}, {"Ξ", 60}, {"Ν", 50}, {"Μ", 40}, {"Λ", 30},
    {"Κ", 20}, {"Ι", 10}, {"Θ", 9}, {"Η", 8}, {"Ζ", 7}, {"Ϛ", 6}, {"Ε", 5}, {"Δ", 4}, {"Γ", 3},
    {"Β", 2}, {"Α", 1}, {"\U0001018A", 0},
};
#undef TESSARY_THOUSAND

// 15 and 16 are written טו and טז: the plain sums יה and יו would spell names of God.
constexpr AdditivePair hebrew[] = {
    {"ת", 400}, {"ש", 300}, {"ר", 200}, {"ק", 100}, {"צ", 90}, {"פ", 80}, {"ע", 70},
    {"ס", 60}, {"נ", 50}, {"מ", 40}, {"ל", 30}, {"כ", 20}, {"יט", 19}, {"יח", 18},
    {"יז", 17}, {"טז", 16}, {"טו", 15}, {"י", 10}, {"ט", 9}, {"ח", 8}, {"ז", 7}, {"ו", 6},
    {"ה", 5}, {"ד", 4}, {"ג", 3}, {"ב", 2}, {"א", 1}, {"-", 0},
};

// These check the number of entries but not their order. Keeping the values descending is up to
// whoever edits a table.
static_assert(std::size(lower_roman) == 21 && std::size(upper_roman) == 21);
static_assert(std::size(lower_greek) == 37 && std::size(upper_greek) == 37);
static_assert(std::size(hebrew) == 28);

// The order is the order of use: 1 is the asterisk, 6 the double bar, and 7 starts again with two
// asterisks.
constexpr std::string_view footnote_symbols[] = {"*", "†", "‡", "§", "¶", "‖"};

// What is fixed per kind: its name, the character that stands for it in a pattern lookup, and the
// system that writes its numbers.
struct KindInfo {
    std::string_view name;
    std::string_view symbol;
    NumberSystem system;
};

// Indexed by the numeric value of CountingKind, so the rows must stand in the order of the
// enumerators. A row in the wrong place would give a kind another kind's name, symbol and writer.
constexpr KindInfo kind_infos[] = {
    {"Arabic", "1", NumberSystem::Positional},
    {"LowerLatin", "a", NumberSystem::Alphabetic},
    {"UpperLatin", "A", NumberSystem::Alphabetic},
    {"LowerRoman", "i", NumberSystem::Additive},
    {"UpperRoman", "I", NumberSystem::Additive},
    {"LowerGreek", "α", NumberSystem::Additive},
    {"UpperGreek", "Α", NumberSystem::Additive},
    {"Symbol", "*", NumberSystem::SymbolCycle},
    {"Hebrew", "א", NumberSystem::Additive},
    {"LowerSimplifiedChinese", "一", NumberSystem::Chinese},
    {"UpperSimplifiedChinese", "壹", NumberSystem::Chinese},
    {"LowerTraditionalChinese", "一", NumberSystem::Chinese},
    {"UpperTraditionalChinese", "壹", NumberSystem::Chinese},
    {"HiraganaAiueo", "あ", NumberSystem::Alphabetic},
    {"HiraganaIroha", "い", NumberSystem::Alphabetic},
    {"KatakanaAiueo", "ア", NumberSystem::Alphabetic},
    {"KatakanaIroha", "イ", NumberSystem::Alphabetic},
    {"KoreanJamo", "ㄱ", NumberSystem::Alphabetic},
    {"KoreanSyllable", "가", NumberSystem::Alphabetic},
    {"EasternArabic", "١", NumberSystem::Positional},
    {"EasternArabicPersian", "۱", NumberSystem::Positional},
    {"DevanagariNumber", "१", NumberSystem::Positional},
    {"BengaliNumber", "১", NumberSystem::Positional},
    {"BengaliLetter", "ক", NumberSystem::Alphabetic},
    {"CircledNumber", "①", NumberSystem::FixedTable},
    {"DoubleCircledNumber", "⓵", NumberSystem::FixedTable},
};
// Catches a kind added without a row, or the reverse. Two swapped rows would still pass.
static_assert(std::size(kind_infos) == counting_kind_count);

// There is no range check, so kind must be a declared enumerator.
constexpr const KindInfo& info(CountingKind kind) noexcept { return kind_infos[static_cast<std::size_t>(kind)]; }

// The references point to constants with static storage and stay valid for the whole run. A
// positional or alphabetic kind without a case falls to the ASCII digits, so a new one needs its
// line here as well as its row in kind_infos.
const Glyphs& glyphs_of(CountingKind kind) noexcept
{
    switch (kind) {
    case CountingKind::LowerLatin: return lower_latin;
    case CountingKind::UpperLatin: return upper_latin;
    case CountingKind::HiraganaAiueo: return hiragana_aiueo;
    case CountingKind::HiraganaIroha: return hiragana_iroha;
    case CountingKind::KatakanaAiueo: return katakana_aiueo;
    case CountingKind::KatakanaIroha: return katakana_iroha;
    case CountingKind::KoreanJamo: return korean_jamo;
    case CountingKind::KoreanSyllable: return korean_syllable;
    case CountingKind::BengaliLetter: return bengali_letter;
    case CountingKind::EasternArabic: return eastern_arabic_digits;
    case CountingKind::EasternArabicPersian: return persian_digits;
    case CountingKind::DevanagariNumber: return devanagari_digits;
    case CountingKind::BengaliNumber: return bengali_digits;
    default: return ascii_digits;
    }
}

// Meant for kinds whose system is Additive. Hebrew is the default branch, so a new additive kind
// without a case would be written in Hebrew letters.
std::span<const AdditivePair> additive_table(CountingKind kind) noexcept
{
    switch (kind) {
    case CountingKind::LowerRoman: return lower_roman;
    case CountingKind::UpperRoman: return upper_roman;
    case CountingKind::LowerGreek: return lower_greek;
    case CountingKind::UpperGreek: return upper_greek;
    default: return hebrew;
    }
}

// Repeated division by ten yields the last digit first: 305 is stored as 5, 0, 3 and read back
// from the end.
void append_positional(std::string& out, const Glyphs& digits, std::uint64_t n)
{
    std::array<std::uint8_t, 20> reversed{};  // 2^64 has 20 decimal digits
    std::size_t len = 0;
    // The body runs before the test so that zero still produces one digit. With a plain while loop
    // it would write nothing.
    do {
        reversed[len++] = static_cast<std::uint8_t>(n % 10);
        n /= 10;
    } while (n != 0);
    while (len != 0)
        out += digits.at(reversed[--len]);
}

// Zero has no letter and becomes a dash. For 28 in the Latin alphabet, 27 % 26 stores index 1 and
// leaves 1, then 0 % 26 stores index 0 and leaves 0; read in reverse this is "ab".
void append_alphabetic(std::string& out, const Glyphs& letters, std::uint64_t n)
{
    if (n == 0) {
        out += '-';
        return;
    }
    // Bijective base N: there is no zero letter, so "z" is followed by "aa".
    std::array<std::uint8_t, 64> reversed{};  // the smallest alphabet (14) needs 17 letters for 2^64
    std::size_t len = 0;
    // The base is the alphabet's own size, so the step to two letters comes at a different number
    // for each length: at 15 for the 14 Korean letters, at 27 for Latin.
    const std::uint64_t base = letters.count();
    while (n != 0) {
        // Shifts the range 1..N onto the indices 0..N-1. Without it, 26 would give index 0 with a
        // carry instead of "z".
        n -= 1;
        reversed[len++] = static_cast<std::uint8_t>(n % base);
        n /= base;
    }
    while (len != 0)
        out += letters.at(reversed[--len]);
}

// The byte length of the additive text of n (n > 0), or none past the budget.
std::optional<std::size_t> additive_length(std::span<const AdditivePair> table, std::uint64_t n)
{
    // total never exceeds max_numeral_text_bytes, because each addition is checked first. The
    // subtraction in the check below therefore cannot wrap around.
    std::size_t total = 0;
    for (const AdditivePair& pair : table) {
        if (n == 0)
            break;
        // Guards the division against the zero entry and passes over values that do not fit.
        // append_additive has the same test, and the two loops must stay in step or the reserved
        // length would not match the text.
        if (pair.value == 0 || pair.value > n)
            continue;
        std::uint64_t times = n / pair.value;
        // Dividing the remaining budget avoids multiplying a possibly huge count, which could
        // overflow. Once past this test, times is small enough for the cast and the product.
        if (times > (max_numeral_text_bytes - total) / pair.text.size())
            return std::nullopt;
        total += static_cast<std::size_t>(times) * pair.text.size();
        n %= pair.value;
    }
    // For 1994 in upper-case Roman the parts add up as 1 + 2 + 2 + 2, so the result is 7 bytes.
    return total;
}

// Writes the largest fitting value as often as it goes, then continues with the remainder. In
// Hebrew, 1000 is 400 twice and 200 once, and 115 is 100 followed by the special entry for 15.
void append_additive(std::string& out, std::span<const AdditivePair> table, std::uint64_t n)
{
    if (n == 0) {
        const AdditivePair* zero = nullptr;
        for (const AdditivePair& pair : table)
            if (pair.value == 0)
                zero = &pair;
        // The zero entry gives "n" or "N" for Roman, the zero sign for Greek and a dash for
        // Hebrew.
        out += zero != nullptr ? zero->text : std::string_view("0");
        return;
    }
    // The length is settled before the first byte is written, so a number over the budget leaves
    // no half-written numeral in out and appears in plain decimal digits instead.
    auto length = additive_length(table, n);
    if (!length) {
        append_positional(out, ascii_digits, n);
        return;
    }
    out.reserve(out.size() + *length);
    for (const AdditivePair& pair : table) {
        if (n == 0)
            break;
        if (pair.value == 0 || pair.value > n)
            continue;
        for (std::uint64_t times = n / pair.value; times != 0; --times)
            out += pair.text;
        // The remainder is smaller than the current value, so one pass over the descending table
        // is enough.
        n %= pair.value;
    }
}

void append_symbol_cycle(std::string& out, std::uint64_t n)
{
    if (n == 0) {
        out += '-';
        return;
    }
    // n is at least 1 here, so n - 1 does not wrap. For 8 the index is 7 % 6 = 1 and the count 7 /
    // 6 + 1 = 2, which gives two daggers.
    std::string_view symbol = footnote_symbols[(n - 1) % std::size(footnote_symbols)];
    std::uint64_t times = (n - 1) / std::size(footnote_symbols) + 1;  // ceil(n / 6) without overflow
    // The symbols take between one and three bytes, so the highest number still written in symbols
    // depends on which symbol it falls on.
    if (times > max_numeral_text_bytes / symbol.size()) {
        append_positional(out, ascii_digits, n);
        return;
    }
    out.reserve(out.size() + static_cast<std::size_t>(times) * symbol.size());
    for (; times != 0; --times)
        out += symbol;
}

// Each run needs its own offset because the code points are not contiguous: 20 is U+2460 + 19 =
// U+2473, while 21 starts over at U+3251 and 36 at U+32B1. From 51 on the number is written in
// plain digits.
void append_circled(std::string& out, std::uint64_t n)
{
    // Three runs of the Enclosed Alphanumerics and Enclosed CJK blocks, 51 entries in all.
    if (n == 0)
        utils::append_utf8(out, U'\u24EA');
    else if (n <= 20)
        utils::append_utf8(out, static_cast<char32_t>(U'\u2460' + (n - 1)));
    else if (n <= 35)
        utils::append_utf8(out, static_cast<char32_t>(U'\u3251' + (n - 21)));
    else if (n <= 50)
        utils::append_utf8(out, static_cast<char32_t>(U'\u32B1' + (n - 36)));
    else
        append_positional(out, ascii_digits, n);
}

// Ten is U+24F5 + 9 = U+24FE; 11 and above have no such character here and come out as plain
// digits.
void append_double_circled(std::string& out, std::uint64_t n)
{
    // The table's zero entry is the plain digit: there is no double-circled zero.
    if (n >= 1 && n <= 10)
        utils::append_utf8(out, static_cast<char32_t>(U'\u24F5' + (n - 1)));
    else
        append_positional(out, ascii_digits, n);
}

// Splits a Chinese kind into the two independent choices append_chinese_numeral takes. Upper-case
// traditional is the default branch, so only Chinese kinds should be passed.
ChineseNumeralStyle chinese_style(CountingKind kind) noexcept
{
    switch (kind) {
    case CountingKind::LowerSimplifiedChinese: return {ChineseScript::Simplified, ChineseCase::Lower};
    case CountingKind::UpperSimplifiedChinese: return {ChineseScript::Simplified, ChineseCase::Upper};
    case CountingKind::LowerTraditionalChinese: return {ChineseScript::Traditional, ChineseCase::Lower};
    default: return {ChineseScript::Traditional, ChineseCase::Upper};
    }
}

} // namespace

std::string_view counting_kind_symbol(CountingKind kind) noexcept { return info(kind).symbol; }

std::string_view counting_kind_name(CountingKind kind) noexcept { return info(kind).name; }

// Finds the kind whose symbol equals the whole text byte for byte, so "i" gives LowerRoman while
// "ii" gives nothing. The first row that matches wins, which means a new row must not reuse an
// earlier symbol if it is to be found.
std::optional<CountingKind> counting_kind_of_symbol(std::string_view scalar) noexcept
{
    for (std::size_t i = 0; i < counting_kind_count; ++i) {
        auto kind = static_cast<CountingKind>(i);
        // The traditional kinds share the simplified characters, which read as simplified.
        if (kind == CountingKind::LowerTraditionalChinese || kind == CountingKind::UpperTraditionalChinese)
            continue;
        if (kind_infos[i].symbol == scalar)
            return kind;
    }
    return std::nullopt;
}

// Appends to out and keeps what is already there, so a caller can build a longer text from several
// numbers. The row in kind_infos picks the writer, and the kind then picks the writer's table.
void numbering_kind_append(std::string& out, CountingKind kind, std::uint64_t n)
{
    switch (info(kind).system) {
    case NumberSystem::Positional: append_positional(out, glyphs_of(kind), n); return;
    case NumberSystem::Alphabetic: append_alphabetic(out, glyphs_of(kind), n); return;
    case NumberSystem::Additive: append_additive(out, additive_table(kind), n); return;
    case NumberSystem::SymbolCycle: append_symbol_cycle(out, n); return;
    case NumberSystem::FixedTable:
        if (kind == CountingKind::CircledNumber)
            append_circled(out, n);
        else
            append_double_circled(out, n);
        return;
    case NumberSystem::Chinese: append_chinese_numeral(out, chinese_style(kind), n); return;
    }
}

// The form for a single number: the same writer on an empty string, whose result is then turned
// into a Str.
foundations::Str numbering_kind_apply(CountingKind kind, std::uint64_t n)
{
    std::string out;
    numbering_kind_append(out, kind, n);
    return foundations::Str(out);
}

} // namespace tessary::model
