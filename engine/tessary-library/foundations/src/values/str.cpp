// str.cpp - strings as string literals.
#include "tessary/foundations/values/str.hpp"

#include <fmt/format.h>
#include <unicode/uchar.h>
#include <unicode/utf8.h>

namespace tessary::foundations {

namespace {

// Characters that a literal must not show as they are: controls, formats, surrogates,
// private-use and unassigned code points, separators other than the space, and
// combining marks above U+02FF (they would attach to the quote or the previous escape).
bool needs_escape(UChar32 c)
{
    switch (u_charType(c)) {
    case U_CONTROL_CHAR:
    case U_FORMAT_CHAR:
    case U_SURROGATE:
    case U_PRIVATE_USE_CHAR:
    case U_UNASSIGNED:
    case U_LINE_SEPARATOR:
    case U_PARAGRAPH_SEPARATOR:
        return true;
    case U_SPACE_SEPARATOR:
        return c != U' ';
    default:
        return c > 0x2ff && u_hasBinaryProperty(c, UCHAR_GRAPHEME_EXTEND);
    }
}

} // namespace

std::string repr_str(std::string_view text)
{
    std::string out;
    out.reserve(text.size() + 2);
    out += '"';
    std::int32_t i = 0;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    const auto length = static_cast<std::int32_t>(text.size());
    while (i < length) {
        std::int32_t start = i;
        UChar32 c;
        U8_NEXT(bytes, i, length, c);
        switch (c) {
        case '\t': out += "\\t"; continue;
        case '\n': out += "\\n"; continue;
        case '\r': out += "\\r"; continue;
        case '"': out += "\\\""; continue;
        case '\\': out += "\\\\"; continue;
        case 0: out += "\\u{0}"; continue;
        default: break;
        }
        if (c < 0) {
            // Not UTF-8 (strings are validated when made; keep the bytes visible anyway).
            out += "\\u{fffd}";
            continue;
        }
        if (needs_escape(c)) {
            out += fmt::format("\\u{{{:x}}}", static_cast<std::uint32_t>(c));
            continue;
        }
        out.append(text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(i - start)));
    }
    out += '"';
    return out;
}

} // namespace tessary::foundations
