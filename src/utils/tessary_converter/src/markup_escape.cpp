// markup_escape.cpp - writer's text escaped for markup and for its string literals, and
// a font family written as a literal.
// Runs of plain bytes are copied whole; only a character that could open a construct,
// end one or start a shorthand gets a backslash.
#include "folvane/utils/tessary_converter/markup_escape.hpp"

#include "ascii_text.hpp"

#include <fmt/format.h>

#include <array>
#include <utility>

namespace folvane::utils::tessary_converter {

namespace {

constexpr std::string_view always_escaped = "\\@#[]$<>*_`~/";

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The length of a line break at text[i] (CR LF counts as one), or 0. The lexer knows
// LF, VT, FF, CR, U+0085, U+2028 and U+2029.
std::size_t line_break_at(std::string_view text, std::size_t i)
{
    const char c = text[i];
    if (c == '\r')
        return i + 1 < text.size() && text[i + 1] == '\n' ? 2 : 1;
    if (c == '\n' || c == '\v' || c == '\f')
        return 1;
    if (c != '\xC2' && c != '\xE2')
        return 0;
    const std::string_view rest = text.substr(i);
    if (rest.starts_with("\xC2\x85"))
        return 2;
    if (rest.starts_with("\xE2\x80\xA8") || rest.starts_with("\xE2\x80\xA9"))
        return 3;
    return 0;
}

using ByteTable = std::array<bool, 256>;

// The bytes that may need more than a copy: the escaped characters, the shorthands' "-"
// and ".", and the first bytes of every line break.
constexpr ByteTable special_bytes()
{
    ByteTable table{};
    for (const char c : always_escaped)
        table[static_cast<unsigned char>(c)] = true;
    for (const char c : {'-', '.', '\n', '\v', '\f', '\r', '\xC2', '\xE2'})
        table[static_cast<unsigned char>(c)] = true;
    return table;
}

// A "-" before these starts a shorthand: "--", "-?" and the minus of "-1". Digits
// outside ASCII count too, so every non-ASCII character is taken as one.
bool dash_starts_shorthand(std::string_view text, std::size_t i)
{
    if (i + 1 >= text.size())
        return false;
    const char next = text[i + 1];
    return next == '-' || next == '?' || is_digit(next) || static_cast<unsigned char>(next) >= 0x80;
}

} // namespace

std::string escape_markup(std::string_view text)
{
    std::string out;
    out.reserve(text.size() + text.size() / 8);

    // The line-start forms: after leading blanks, one of "= - +", or digits and ".".
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] == ' ' || text[i] == '\t') {
            out += text[i++];
        } else if (const std::size_t n = line_break_at(text, i)) {
            out += ' ';
            i += n;
        } else {
            break;
        }
    }
    std::size_t line_start_mark = std::string_view::npos;
    if (i < text.size()) {
        if (text[i] == '=' || text[i] == '-' || text[i] == '+') {
            line_start_mark = i;
        } else if (is_digit(text[i])) {
            std::size_t k = i;
            while (k < text.size() && is_digit(text[k]))
                ++k;
            if (k < text.size() && text[k] == '.')
                line_start_mark = k;
        }
    }

    if (line_start_mark != std::string_view::npos) {
        // The digits before a "." are plain; the mark itself is escaped once.
        out.append(text.substr(i, line_start_mark - i));
        out += '\\';
        out += text[line_start_mark];
        i = line_start_mark + 1;
    }

    // Runs of plain bytes are copied whole: most of a book's text is letters and blanks.
    static constexpr ByteTable special = special_bytes();
    while (i < text.size()) {
        std::size_t run = i;
        while (run < text.size() && !special[static_cast<unsigned char>(text[run])])
            ++run;
        out.append(text.substr(i, run - i));
        i = run;
        if (i == text.size())
            break;
        if (const std::size_t n = line_break_at(text, i)) {
            out += ' ';
            i += n;
            continue;
        }
        const char c = text[i];
        const bool escape = always_escaped.find(c) != std::string_view::npos
                         || (c == '-' && dash_starts_shorthand(text, i))
                         || (c == '.' && text.substr(i).starts_with("..."));
        if (escape)
            out += '\\';
        out += c;
        ++i;
    }
    return out;
}

std::string escape_markup_string(std::string_view text)
{
    std::string out;
    out.reserve(text.size() + 2);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        switch (c) {
        case '\\': out += "\\\\"; continue;
        case '"': out += "\\\""; continue;
        case '\n': out += "\\n"; continue;
        case '\r': out += "\\r"; continue;
        case '\v': out += "\\u{b}"; continue;
        case '\f': out += "\\u{c}"; continue;
        default: break;
        }
        if (c != '\xC2' && c != '\xE2') {
            out += c;
            continue;
        }
        const std::string_view rest = text.substr(i);
        if (rest.starts_with("\xC2\x85")) {
            out += "\\u{85}";
            i += 1;
        } else if (rest.starts_with("\xE2\x80\xA8") || rest.starts_with("\xE2\x80\xA9")) {
            out += fmt::format("\\u{{{:x}}}", rest[2] == '\xA8' ? 0x2028 : 0x2029);
            i += 2;
        } else {
            out += c;
        }
    }
    return out;
}

std::string font_family_literal(std::string_view family)
{
    static constexpr std::pair<std::string_view, std::string_view> stand_ins[] = {
        {"arial", "Liberation Sans"},
        {"helvetica", "Liberation Sans"},
        {"times new roman", "Liberation Serif"},
    };
    const std::string key = ascii_lower(family);
    for (const auto& [name, stand_in] : stand_ins)
        if (key == name)
            return "\"" + std::string(stand_in) + "\"";
    return "\"" + escape_markup_string(family) + "\"";
}

} // namespace folvane::utils::tessary_converter
