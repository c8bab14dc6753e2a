// backup_names.cpp - titles made into names of backup files and folders: slugs for the
// default folder, readable cleaned titles for a chosen one.

#include "folvane/commands/backup/backup_names.hpp"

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
