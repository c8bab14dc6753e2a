// font_family_name.cpp - trimming style words from family names.
//
// Fonts that predate typographic family names often put the style into the family name
// ("Foo Sans Bold"), which would split one family into several. Style words are taken
// off the end only when a separator sets them off, so that a word that merely ends in
// the letters of one ("Bembold") keeps them.
#include "tessary/text/font_family_name.hpp"

#include "unicode_trim.hpp"

#include <array>
#include <limits>

namespace tessary::text {

namespace {

// Tried in this order: the first one that ends the text is taken off.
constexpr std::array<std::string_view, 29> style_suffixes = {
    "normal", "italic", "oblique", "slanted", "thin", "th", "hairline", "light", "lt", "regular",
    "medium", "med", "md", "bold", "bd", "demi", "extb", "black", "blk", "bk", "heavy", "narrow",
    "condensed", "cond", "cn", "cd", "compressed", "expanded", "exp",
};

constexpr std::array<std::string_view, 10> style_modifiers = {
    "extra", "ext", "ex", "x", "semi", "sem", "sm", "demi", "dem", "ultra",
};

bool is_separator(char c) noexcept
{
    return c == ' ' || c == '-' || c == '_';
}


// `text` after taking style suffixes off its end until none is left; whether any was.
bool strip_suffixes(std::string_view& text)
{
    bool stripped = false;
    for (;;) {
        bool found = false;
        for (const std::string_view suffix : style_suffixes) {
            if (text.ends_with(suffix)) {
                text.remove_suffix(suffix.size());
                stripped = found = true;
                break;
            }
        }
        if (!found)
            return stripped;
    }
}

} // namespace

std::string trim_family_style_words(std::string_view name)
{
    std::string_view kept = detail::trim_unicode_white_space(name);
    while (kept.starts_with('.'))
        kept.remove_prefix(1);

    // Style words are matched without regard to the case of ASCII letters; the result
    // keeps the letters as written.
    std::string lower(kept);
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');

    std::size_t trimmed = lower.size();
    for (;;) {
        std::string_view t = std::string_view(lower).substr(0, trimmed);
        if (!strip_suffixes(t) || t.empty())
            break;

        std::size_t candidate = trimmed;
        if (is_separator(t.back())) {
            t.remove_suffix(1);
            candidate = t.size();
        }
        for (const std::string_view modifier : style_modifiers) {
            if (!t.ends_with(modifier))
                continue;
            const std::string_view before = t.substr(0, t.size() - modifier.size());
            if (!before.empty() && is_separator(before.back()))
                candidate = before.size() - 1;
            break; // only the first modifier that ends the text counts
        }
        if (candidate >= trimmed)
            break;
        trimmed = candidate;
    }
    return std::string(kept.substr(0, trimmed));
}

} // namespace tessary::text
