// accent_normalize.cpp - the table of accent spellings and their combining forms.
#include "tessary/foundations/values/accent_normalize.hpp"

namespace tessary::foundations {

namespace {

// Maps the spellings of an accent to one combining character by scanning a fixed table of pairs,
// so that different ways of writing an accent end up the same.
struct AccentSpelling {
    std::string_view text;  // UTF-8, matched byte for byte
    char32_t combining;
};

// Every combining form in the table is also listed as its own spelling, so an already normalized
// accent maps to itself. Both "-" and U+2212 give U+0305, for example.
constexpr AccentSpelling spellings[] = {
    {"`", U'\u0300'}, {"\u0300", U'\u0300'},
    {"\u00B4", U'\u0301'}, {"\u0301", U'\u0301'},
    {"^", U'\u0302'}, {"\u02C6", U'\u0302'}, {"\u0302", U'\u0302'},
    {"~", U'\u0303'}, {"\u02DC", U'\u0303'}, {"\u223C", U'\u0303'}, {"\u0303", U'\u0303'},
    {"\u00AF", U'\u0304'}, {"\u0304", U'\u0304'},
    {"-", U'\u0305'}, {"\u203E", U'\u0305'}, {"\u2212", U'\u0305'}, {"\u0305", U'\u0305'},
    {"\u02D8", U'\u0306'}, {"\u0306", U'\u0306'},
    {".", U'\u0307'}, {"\u02D9", U'\u0307'}, {"\u22C5", U'\u0307'}, {"\u0307", U'\u0307'},
    {"\u00A8", U'\u0308'}, {"\u0308", U'\u0308'},
    {"\u2218", U'\u030A'}, {"\u25CB", U'\u030A'}, {"\u030A", U'\u030A'},
    {"\u02DD", U'\u030B'}, {"\u030B", U'\u030B'},
    {"\u02C7", U'\u030C'}, {"\u030C", U'\u030C'},
    {"\u20DB", U'\u20DB'},
    {"\u20DC", U'\u20DC'},
    {"\u2190", U'\u20D6'}, {"\u20D6", U'\u20D6'},
    {"\u2192", U'\u20D7'}, {"\u27F6", U'\u20D7'}, {"\u20D7", U'\u20D7'},
    {"\u2194", U'\u20E1'}, {"\u2194\uFE0E", U'\u20E1'}, {"\u27F7", U'\u20E1'}, {"\u20E1", U'\u20E1'},
    {"\u21BC", U'\u20D0'}, {"\u20D0", U'\u20D0'},
    {"\u21C0", U'\u20D1'}, {"\u20D1", U'\u20D1'},
};

} // namespace

std::optional<char32_t> accent_normalize(std::string_view character) noexcept
{
    // The whole text must match, not a prefix: U+2194 followed by U+FE0E is found only because
    // that pair has its own entry. Text without an entry, such as "~~", gives nullopt.
    for (const AccentSpelling& s : spellings)
        if (s.text == character)
            return s.combining;
    return std::nullopt;
}

} // namespace tessary::foundations
