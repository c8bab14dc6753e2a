// utf8.cpp - conversions between UTF-8 and ICU's UTF-16 through ICU's C functions.
#include "platform/unicode/utf8.hpp"

#include <unicode/ustring.h>
#include <unicode/utf16.h>

#include <algorithm>
#include <cstdint>
#include <limits>

namespace platform::unicode {

namespace {

// The most units converted by one call: ICU counts in 32-bit integers, and a unit takes at
// most three bytes of UTF-8.
constexpr std::size_t units_per_call = std::numeric_limits<std::int32_t>::max() / 3 - 1;

} // namespace

void append_utf8(std::u16string_view text, std::string& out)
{
    while (!text.empty()) {
        std::size_t units = std::min(text.size(), units_per_call);
        // A pair of surrogates is converted whole, never split between two calls.
        if (units < text.size() && U16_IS_LEAD(text[units - 1]))
            --units;
        const std::size_t at = out.size();
        out.resize(at + 3 * units);
        std::int32_t written = 0;
        UErrorCode status = U_ZERO_ERROR;
        u_strToUTF8WithSub(out.data() + at, static_cast<std::int32_t>(3 * units), &written, text.data(),
                           static_cast<std::int32_t>(units), 0xFFFD, nullptr, &status);
        out.resize(at + (U_SUCCESS(status) ? static_cast<std::size_t>(written) : 0));
        text.remove_prefix(units);
    }
}

void append_utf8(const icu::UnicodeString& text, std::string& out)
{
    const char16_t* units = text.getBuffer();
    if (units != nullptr)
        append_utf8(std::u16string_view(units, static_cast<std::size_t>(text.length())), out);
}

std::string utf8(const icu::UnicodeString& text)
{
    std::string out;
    append_utf8(text, out);
    return out;
}

} // namespace platform::unicode
