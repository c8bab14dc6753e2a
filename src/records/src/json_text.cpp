// json_text.cpp - JSON strings, numbers and values appended to a text in the codec's form.
// A string is escaped as the JSON library escapes it and written in one piece; text that
// is not UTF-8 is left to the library, so its replacement characters match the codec's.
#include "folvane/records/json_text.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace folvane::records::text_detail {

namespace {

// RFC 3629, as the JSON library checks it when it writes.
bool valid_utf8(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            ++i;
            continue;
        }
        std::size_t length = 0;
        char32_t cp = 0;
        if ((c & 0xE0) == 0xC0) {
            length = 2;
            cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            length = 3;
            cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            length = 4;
            cp = c & 0x07;
        } else {
            return false;
        }
        if (i + length > text.size())
            return false;
        for (std::size_t k = 1; k < length; ++k) {
            const auto cc = static_cast<unsigned char>(text[i + k]);
            if ((cc & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        constexpr char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
        if (cp < smallest[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += length;
    }
    return true;
}

} // namespace

void append_string(std::string& out, std::string_view text)
{
    // Text that is not UTF-8 (it cannot come from a row: rows are checked as they are
    // read) is left to the library, whose replacement characters are the codec's.
    if (!valid_utf8(text)) {
        append_json_value(out, nlohmann::ordered_json(std::string(text)));
        return;
    }
    // The JSON library's own escapes: the quote, the backslash, the five short forms,
    // and the other control characters as \u00xx in lower case. Everything else, DEL
    // and non-ASCII included, goes as it is. The escaped length is counted first, so
    // that the text is written in one piece, however many characters it escapes.
    std::size_t extra = 0;
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (c >= 0x20 && c != '"' && c != '\\')
            continue;
        const bool short_form = c == '"' || c == '\\' || c == '\b' || c == '\f' || c == '\n' || c == '\r' || c == '\t';
        extra += short_form ? 1 : 5;
    }
    const std::size_t start = out.size();
    out.resize_and_overwrite(start + text.size() + extra + 2, [&](char* buffer, std::size_t) {
        static constexpr char hex[] = "0123456789abcdef";
        char* p = buffer + start;
        *p++ = '"';
        if (extra == 0) {
            p = std::copy(text.begin(), text.end(), p);
        } else {
            for (const char ch : text) {
                const auto c = static_cast<unsigned char>(ch);
                if (c >= 0x20 && c != '"' && c != '\\') {
                    *p++ = ch;
                    continue;
                }
                *p++ = '\\';
                switch (c) {
                case '"':
                    *p++ = '"';
                    break;
                case '\\':
                    *p++ = '\\';
                    break;
                case '\b':
                    *p++ = 'b';
                    break;
                case '\f':
                    *p++ = 'f';
                    break;
                case '\n':
                    *p++ = 'n';
                    break;
                case '\r':
                    *p++ = 'r';
                    break;
                case '\t':
                    *p++ = 't';
                    break;
                default:
                    *p++ = 'u';
                    *p++ = '0';
                    *p++ = '0';
                    *p++ = hex[c >> 4];
                    *p++ = hex[c & 0xF];
                }
            }
        }
        *p++ = '"';
        // The length written, not `size`: the library may offer more room than was asked.
        return static_cast<std::size_t>(p - buffer);
    });
}

void append_double(std::string& out, double value) { out += nlohmann::ordered_json(value).dump(); }

void append_json_value(std::string& out, const nlohmann::ordered_json& value)
{
    out += value.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

} // namespace folvane::records::text_detail
