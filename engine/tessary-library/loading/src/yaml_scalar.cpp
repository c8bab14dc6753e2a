// yaml_scalar.cpp - the core-schema resolution of plain YAML scalars.
#include "yaml_scalar.hpp"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>

namespace tessary::loading {

namespace {

using foundations::Str;
using foundations::Value;
using i128 = __int128;

// Decides the type of a plain scalar from its text, trying null, boolean, integer, infinity, NaN
// and float in that order and keeping the text as a string when none fits. Integers are gathered
// in 128 bits, so that those beyond 64 bits can still be recognised and turned into floats. The
// float syntax is checked by hand before strtod converts the text.
bool all_of(std::string_view s, bool (*pred)(char))
{
    // Without this an empty run would pass, and "0x" or a lone "-" would count as an integer.
    if (s.empty())
        return false;
    for (char c : s)
        if (!pred(c))
            return false;
    return true;
}

bool is_dec(char c) { return c >= '0' && c <= '9'; }
bool is_oct(char c) { return c >= '0' && c <= '7'; }
bool is_hex(char c) { return is_dec(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// The integer of the core schema, when it fits 128 bits.
std::optional<i128> core_int(std::string_view text, bool& matched)
{
    matched = false;
    int base = 10;
    bool negative = false;
    std::string_view digits = text;
    // The prefixed forms take no sign, so "-0x1F" ends up as a string. A leading zero alone does
    // not mean octal: "010" is ten.
    if (text.starts_with("0o") && all_of(text.substr(2), is_oct)) {
        base = 8;
        digits = text.substr(2);
    } else if (text.starts_with("0x") && all_of(text.substr(2), is_hex)) {
        base = 16;
        digits = text.substr(2);
    } else {
        if (!digits.empty() && (digits[0] == '-' || digits[0] == '+')) {
            negative = digits[0] == '-';
            digits.remove_prefix(1);
        }
        if (!all_of(digits, is_dec))
            return std::nullopt;
    }
    matched = true;
    i128 n = 0;
    const i128 limit = std::numeric_limits<i128>::max();
    for (char c : digits) {
        // Setting bit 0x20 turns an upper-case letter into lower case, so 'F' and 'f' both give
        // 15, and "0x1F" gives 1 * 16 + 15 = 31.
        int d = is_dec(c) ? c - '0' : (c | 0x20) - 'a' + 10;
        // Tests before multiplying, since signed overflow is undefined. With a limit of 127, n =
        // 12 and d = 8, (127 - 8) / 10 is 11, so 128 is refused.
        if (n > (limit - d) / base)
            return std::nullopt;
        n = n * base + d;
    }
    // n is at most the type's maximum, so negating it cannot overflow.
    return negative ? -n : n;
}

// Accepts "1.", ".5" and "1e3" but not "." or "1e". The check is needed because strtod also takes
// hexadecimal, "inf", leading spaces and a valid prefix of a longer text.
bool core_float_syntax(std::string_view t)
{
    std::size_t i = 0;
    if (i < t.size() && (t[i] == '-' || t[i] == '+'))
        ++i;
    std::size_t int_digits = 0, frac_digits = 0;
    while (i < t.size() && is_dec(t[i]))
        ++i, ++int_digits;
    if (i < t.size() && t[i] == '.') {
        ++i;
        while (i < t.size() && is_dec(t[i]))
            ++i, ++frac_digits;
    } else if (int_digits == 0) {
        return false;
    }
    if (int_digits == 0 && frac_digits == 0)
        return false;
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        ++i;
        if (i < t.size() && (t[i] == '-' || t[i] == '+'))
            ++i;
        if (i >= t.size() || !is_dec(t[i]))
            return false;
        while (i < t.size() && is_dec(t[i]))
            ++i;
    }
    return i == t.size();
}

} // namespace

Value yaml_resolve_plain(std::string_view text)
{
    if (text.empty() || text == "~" || text == "null" || text == "Null" || text == "NULL")
        return Value();
    if (text == "true" || text == "True" || text == "TRUE")
        return Value(true);
    if (text == "false" || text == "False" || text == "FALSE")
        return Value(false);
    bool matched = false;
    if (auto n = core_int(text, matched)) {
        // 9223372036854775808 is one above the 64-bit maximum and becomes a float.
        if (*n >= std::numeric_limits<std::int64_t>::min() && *n <= std::numeric_limits<std::int64_t>::max())
            return Value(static_cast<std::int64_t>(*n));
        return Value(static_cast<double>(*n));
    }
    // The sign is split off for infinity alone; NaN is compared with the full text, so "-.nan"
    // stays a string.
    std::string_view unsigned_text = text;
    bool negative = false;
    if (!unsigned_text.empty() && (unsigned_text[0] == '-' || unsigned_text[0] == '+')) {
        negative = unsigned_text[0] == '-';
        unsigned_text.remove_prefix(1);
    }
    if (unsigned_text == ".inf" || unsigned_text == ".Inf" || unsigned_text == ".INF")
        return Value(negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity());
    if (text == ".nan" || text == ".NaN" || text == ".NAN")
        return Value(std::numeric_limits<double>::quiet_NaN());
    // A decimal integer too large for 128 bits also arrives here and becomes a float, while an
    // oversized hexadecimal one fails the syntax and stays a string. The copy gives strtod its
    // terminating null.
    if (core_float_syntax(text))
        return Value(std::strtod(std::string(text).c_str(), nullptr));
    return Value(Str(text));
}

} // namespace tessary::loading
