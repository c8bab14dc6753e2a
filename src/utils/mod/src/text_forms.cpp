// text_forms.cpp - bytes made valid UTF-8, text escaped for a double-quoted YAML string,
// and a time limit in words.
#include "folvane/utils/text_forms.hpp"

#include "platform/unicode/utf8.hpp"

#include <fmt/format.h>

#include <unicode/unistr.h>

namespace folvane::utils {

// Turns bytes, strings and time limits into text through three helpers that share no state.
// Decoding with ICU puts U+FFFD in place of ill-formed sequences, the YAML escaper works byte by
// byte, and the duration takes the largest unit that divides it exactly.
std::string valid_utf8(std::string_view bytes)
{
    return platform::unicode::utf8(
        icu::UnicodeString::fromUTF8(icu::StringPiece(bytes.data(), static_cast<std::int32_t>(bytes.size()))));
}

std::string yaml_quoted_body(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '"':
            out += "\\\"";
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
            // Bytes from 0x80 up pass unchanged, which keeps multi-byte UTF-8 whole. The
            // comparison needs the unsigned byte: where char is signed, 0xC3 would be negative and
            // count as below 0x20.
            if (byte < 0x20 || byte == 0x7F)
                out += fmt::format("\\x{:02X}", byte);
            else
                out += c;
        }
    }
    return out;
}

std::string duration_text(std::chrono::milliseconds limit)
{
    using namespace std::chrono;
    const auto in_words = [](long long count, std::string_view unit) {
        return fmt::format("{} {}{}", count, unit, count == 1 ? "" : "s");
    };
    // 120000 ms gives "2 minutes", but 90000 ms leaves a remainder here and becomes "90 seconds".
    if (limit >= minutes(1) && limit % minutes(1) == milliseconds(0))
        return in_words(duration_cast<minutes>(limit).count(), "minute");
    if (limit >= seconds(1) && limit % seconds(1) == milliseconds(0))
        return in_words(duration_cast<seconds>(limit).count(), "second");
    // Zero lands here too, as "0 milliseconds".
    return in_words(limit.count(), "millisecond");
}

} // namespace folvane::utils
