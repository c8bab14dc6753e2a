#include "folvane/commands/backup/backup_names.hpp"

#include "folvane/utils/slug_chars.hpp"
#include "folvane/utils/unicode_space.hpp"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

namespace folvane::commands::backup {

namespace {

bool is_forbidden_in_name(UChar32 c)
{
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == '/' || c == '\\' || c == ':' || c == '*' || c == '?'
        || c == '"' || c == '<' || c == '>' || c == '|';
}

// Calls fn(code point, its bytes) for each character; a byte that does not decode is
// given as a negative code point.
template <class Fn>
void for_each_character(std::string_view text, Fn&& fn)
{
    std::int32_t i = 0;
    const auto length = static_cast<std::int32_t>(text.size());
    while (i < length) {
        const auto start = i;
        UChar32 c;
        U8_NEXT(text.data(), i, length, c);
        fn(c, text.substr(start, i - start));
    }
}

} // namespace

std::string_view cut_at_character(std::string_view text, std::size_t limit)
{
    if (text.size() <= limit)
        return text;
    std::size_t end = limit;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    return text.substr(0, end);
}

std::string slugify(std::string_view title)
{
    std::string chars;
    utils::slug_chars(title, chars);
    // Runs of hyphens become one, and none is left at either end.
    std::string out;
    for (char c : chars) {
        if (c == '-' && (out.empty() || out.back() == '-'))
            continue;
        out.push_back(c);
    }
    auto cut = cut_at_character(out, max_name_bytes);
    while (cut.ends_with('-'))
        cut.remove_suffix(1);
    return std::string(cut);
}

std::string sanitize_file_name(std::string_view title)
{
    std::string replaced;
    for_each_character(title, [&](UChar32 c, std::string_view bytes) {
        if (c >= 0 && is_forbidden_in_name(c))
            replaced.push_back('-');
        else
            replaced.append(bytes);
    });
    auto name = utils::trim_unicode_space(cut_at_character(replaced, max_name_bytes));
    while (name.ends_with('.'))
        name.remove_suffix(1);
    name = utils::trim_unicode_space(name);
    return name.empty() ? std::string("untitled") : std::string(name);
}

} // namespace folvane::commands::backup
