// slugify.cpp - a title made into a slug, and a text cut at a character boundary.
#include "folvane/utils/slugify.hpp"

#include "folvane/utils/slug_chars.hpp"

namespace folvane::utils {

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
    slug_chars(title, chars);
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

} // namespace folvane::utils
