// font_family_key.cpp - full Unicode lower-casing of family names.
#include "tessary/text/font_family_key.hpp"

#include "platform/unicode/utf8.hpp"

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <algorithm>

namespace tessary::text {

std::string font_family_key(std::string_view name)
{
    const bool ascii = std::ranges::all_of(name, [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (ascii) {
        std::string out(name);
        for (char& c : out)
            if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c - 'A' + 'a');
        return out;
    }
    // The root locale: a family name has no language, so no Turkish or Lithuanian rules.
    icu::UnicodeString text = icu::UnicodeString::fromUTF8(icu::StringPiece(name.data(), static_cast<int32_t>(name.size())));
    text.toLower(icu::Locale::getRoot());
    return platform::unicode::utf8(text);
}

} // namespace tessary::text
