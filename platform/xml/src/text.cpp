/*
 * Turns arbitrary bytes into text that can stand in an XML document, in a single pass. A shared
 * loop decodes one UTF-8 sequence at a time, drops forbidden characters, puts U+FFFD in place of
 * undecodable bytes and hands each surviving piece to a callback. The public functions differ in
 * that callback: one copies the piece, the other first swaps markup characters for entities.
 */
#include "platform/xml/text.hpp"

#include <cstdint>

namespace platform::xml {

namespace {

constexpr std::string_view replacement = "\xEF\xBF\xBD"; // U+FFFD

bool allowed(char32_t c)
{
    if (c < 0x20)
        return c == '\t' || c == '\n' || c == '\r';
    return c != 0xFFFE && c != 0xFFFF;
}

// The length of the well-formed UTF-8 sequence at the start of `bytes` and its scalar
// value, or a length of 0 when it is not one (overlong, surrogate, past U+10FFFF, cut).
std::size_t decode(std::string_view bytes, char32_t& c)
{
    // `bytes` must not be empty; the loop in walk() ensures that.
    const auto b0 = static_cast<unsigned char>(bytes[0]);
    if (b0 < 0x80) {
        c = b0;
        return 1;
    }
    std::size_t length;
    char32_t min;
    if ((b0 & 0xE0) == 0xC0) {
        length = 2, c = b0 & 0x1F, min = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        length = 3, c = b0 & 0x0F, min = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        length = 4, c = b0 & 0x07, min = 0x10000;
    } else {
        return 0;
    }
    if (bytes.size() < length)
        return 0;
    for (std::size_t i = 1; i < length; ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if ((b & 0xC0) != 0x80)
            return 0;
        c = (c << 6) | (b & 0x3F);
    }
    // `min` catches overlong forms: C0 AF decodes to 0x2F, below the 0x80 a two-byte sequence must
    // reach.
    if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        return 0;
    return length;
}

template <class Append>
void walk(std::string_view text, Append&& append)
{
    while (!text.empty()) {
        char32_t c = 0;
        const std::size_t length = decode(text, c);
        if (length == 0) {
            append(replacement, U'\uFFFD');
            // Only one byte is skipped, so decoding resumes at the very next one and a valid
            // character after a broken lead byte survives. The cut sequence E2 80 thus gives two
            // replacements.
            text.remove_prefix(1);
            continue;
        }
        if (allowed(c))
            append(text.substr(0, length), c);
        text.remove_prefix(length);
    }
}

} // namespace

std::string clean_text(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    walk(text, [&](std::string_view bytes, char32_t) { out += bytes; });
    return out;
}

std::string escape(std::string_view text)
{
    std::string out;
    out.reserve(text.size() + text.size() / 8);
    walk(text, [&](std::string_view bytes, char32_t c) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&apos;"; break;
        default: out += bytes;
        }
    });
    return out;
}

} // namespace platform::xml
