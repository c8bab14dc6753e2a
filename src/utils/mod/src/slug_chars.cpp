// slug_chars.cpp - the character pass of a slug: ASCII letters lower-cased, other letters
// and numbers kept, everything else a hyphen.
#include "folvane/utils/slug_chars.hpp"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <cstdint>

namespace folvane::utils {

namespace {

// Appends to out one piece for each code point of the text: a lower-cased ASCII letter, an ASCII
// digit, the original bytes of another letter or number, or a hyphen. Nothing already in out is
// cleared, and runs of hyphens are left for slugify to fold.
bool is_letter_or_number(UChar32 c)
{
    if (u_hasBinaryProperty(c, UCHAR_ALPHABETIC))
        return true;
    const auto category = u_charType(c);
    return category == U_DECIMAL_DIGIT_NUMBER || category == U_LETTER_NUMBER || category == U_OTHER_NUMBER;
}

} // namespace

void slug_chars(std::string_view text, std::string& out)
{
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    const auto length = static_cast<std::int32_t>(text.size());
    std::int32_t offset = 0;
    while (offset < length) {
        const std::int32_t start = offset;
        UChar32 c = 0;
        U8_NEXT(bytes, offset, length, c);
        // U8_NEXT gives a negative value for ill-formed bytes and has already moved offset past
        // them, so the loop still advances.
        if (c < 0) {
            out += '-';
            continue;
        }
        if (c < 0x80) {
            const char ascii = static_cast<char>(c);
            if (ascii >= 'A' && ascii <= 'Z')
                out += static_cast<char>(ascii - 'A' + 'a');
            else if ((ascii >= 'a' && ascii <= 'z') || (ascii >= '0' && ascii <= '9'))
                out += ascii;
            else
                out += '-';
            continue;
        }
        // "É" at offset 0 leaves offset at 2, so both its bytes are copied, case unchanged.
        if (is_letter_or_number(c))
            out.append(text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(offset - start)));
        else
            out += '-';
    }
}

} // namespace folvane::utils
