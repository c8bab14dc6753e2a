#include "folvane/records/json_text.hpp"

#include <nlohmann/json.hpp>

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
    // and non-ASCII included, goes as it is.
    static constexpr char hex[] = "0123456789abcdef";
    out += '"';
    std::size_t run = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c != '"' && c != '\\')
            continue;
        out.append(text.substr(run, i - run));
        run = i + 1;
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\b':
            out += "\\b";
            break;
        case '\f':
            out += "\\f";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            out += "\\u00";
            out += hex[c >> 4];
            out += hex[c & 0xF];
        }
    }
    out.append(text.substr(run));
    out += '"';
}

void append_double(std::string& out, double value) { out += nlohmann::ordered_json(value).dump(); }

void append_json_value(std::string& out, const nlohmann::ordered_json& value)
{
    out += value.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

} // namespace folvane::records::text_detail
