#include "unicode.hpp"

#include <unicode/ubrk.h>
#include <unicode/uchar.h>
#include <unicode/uscript.h>
#include <unicode/utext.h>

#include <memory>

namespace tessary::syntax::unicode {
namespace {

constexpr char32_t replacement = 0xFFFD;

bool is_continuation(unsigned char b) { return (b & 0xC0) == 0x80; }

} // namespace

Decoded decode_at_slow(std::string_view text, std::size_t pos) noexcept
{
    auto b0 = static_cast<unsigned char>(text[pos]);
    std::size_t need = 0;
    char32_t c = 0;
    char32_t min = 0;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        need = 1, c = b0 & 0x1F, min = 0x80;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        need = 2, c = b0 & 0x0F, min = 0x800;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        need = 3, c = b0 & 0x07, min = 0x10000;
    } else {
        return {replacement, 1};
    }
    if (pos + need >= text.size())
        return {replacement, 1};
    for (std::size_t i = 1; i <= need; ++i) {
        auto b = static_cast<unsigned char>(text[pos + i]);
        if (!is_continuation(b))
            return {replacement, 1};
        c = (c << 6) | (b & 0x3F);
    }
    // Overlong forms, surrogates and values beyond U+10FFFF are not characters.
    if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        return {replacement, 1};
    return {c, need + 1};
}

Decoded decode_before(std::string_view text, std::size_t pos) noexcept
{
    std::size_t start = pos - 1;
    for (std::size_t back = 0; back < 3 && start > 0 && is_continuation(static_cast<unsigned char>(text[start])); ++back)
        --start;
    auto d = decode_at(text, start);
    if (start + d.len == pos)
        return d;
    return {replacement, 1};
}

bool is_xid_start_slow(char32_t c) noexcept { return u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_XID_START); }

bool is_xid_continue_slow(char32_t c) noexcept { return u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_XID_CONTINUE); }

bool is_white_space_slow(char32_t c) noexcept { return u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_WHITE_SPACE); }

bool is_numeric_slow(char32_t c) noexcept
{
    auto cat = u_charType(static_cast<UChar32>(c));
    return cat == U_DECIMAL_DIGIT_NUMBER || cat == U_LETTER_NUMBER || cat == U_OTHER_NUMBER;
}

bool is_alphabetic_slow(char32_t c) noexcept { return u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_ALPHABETIC); }

bool is_cjk_script(char32_t c) noexcept
{
    if (c < 0x80)
        return false;
    UErrorCode status = U_ZERO_ERROR;
    auto script = uscript_getScript(static_cast<UChar32>(c), &status);
    return U_SUCCESS(status)
        && (script == USCRIPT_HAN || script == USCRIPT_HIRAGANA || script == USCRIPT_KATAKANA || script == USCRIPT_HANGUL);
}

namespace {

struct BreakIteratorDeleter {
    void operator()(UBreakIterator* it) const noexcept { ubrk_close(it); }
};

// One character break iterator per thread: opening one is far costlier than a cluster.
UBreakIterator* thread_grapheme_iterator()
{
    thread_local std::unique_ptr<UBreakIterator, BreakIteratorDeleter> iterator = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<UBreakIterator, BreakIteratorDeleter> it(ubrk_open(UBRK_CHARACTER, "", nullptr, 0, &status));
        if (U_FAILURE(status))
            it.reset();
        return it;
    }();
    return iterator.get();
}

} // namespace

std::size_t grapheme_end(std::string_view text, std::size_t pos) noexcept
{
    // Between two ASCII characters there is always a boundary, except inside CR LF: every
    // character that joins a cluster (extenders, joiners, spacing marks, prepended
    // characters, regional indicators) lies beyond ASCII.
    auto ascii = [](char c) { return static_cast<unsigned char>(c) < 0x80; };
    if (pos < text.size() && ascii(text[pos]) &&
        (pos + 1 == text.size() || (ascii(text[pos + 1]) && !(text[pos] == '\r' && text[pos + 1] == '\n'))))
        return pos + 1;
    std::size_t one = pos + decode_at(text, pos).len;
    auto* it = thread_grapheme_iterator();
    if (!it)
        return one;
    // Only the rest of the text matters; a cluster never looks behind its start here.
    std::string_view rest = text.substr(pos);
    UErrorCode status = U_ZERO_ERROR;
    UText* ut = utext_openUTF8(nullptr, rest.data(), static_cast<int64_t>(rest.size()), &status);
    if (U_FAILURE(status))
        return one;
    ubrk_setUText(it, ut, &status);
    std::size_t end = one;
    if (U_SUCCESS(status)) {
        auto next = ubrk_following(it, 0);
        if (next != UBRK_DONE && next > 0)
            end = pos + static_cast<std::size_t>(next);
    }
    utext_close(ut);
    // Keep the end on one of our own character boundaries, even in ill-formed text.
    std::size_t aligned = one;
    while (aligned < end && aligned < text.size())
        aligned += decode_at(text, aligned).len;
    return aligned > text.size() ? text.size() : aligned;
}

} // namespace tessary::syntax::unicode
