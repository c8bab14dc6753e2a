// font_family.cpp - font families and their covers.
#include "tessary/text/font_family.hpp"

#include "tessary/text/font_family_key.hpp"
#include "tessary/utils/internal_fault.hpp"

namespace tessary::text {

namespace {

// The punctuation that CJK fonts draw in their own style: the middle dot, the en and
// em dashes, the curly quotes, the two- and three-dot leaders, the hyphenation point
// and the two-em dash.
constexpr std::string_view latin_in_cjk_pattern = "[^\u00B7\u2013\u2014\u2018\u2019\u201C\u201D\u2025-\u2027\u2E3A]";

const foundations::Regex& latin_in_cjk_regex()
{
    static const foundations::Regex regex = [] {
        auto compiled = foundations::Regex::compile(latin_in_cjk_pattern);
        if (!compiled)
            throw utils::InternalFault("the pattern of LatinInCjk does not compile");
        return *std::move(compiled);
    }();
    return regex;
}

} // namespace

FontFamily font_family_new(std::string_view name) { return FontFamily{font_family_key(name), std::nullopt}; }

FontFamily font_family_with_covers(std::string_view name, FontCovers covers)
{
    return FontFamily{font_family_key(name), std::move(covers)};
}

std::string_view font_family_name(const FontFamily& family) noexcept { return family.name; }

const foundations::Regex* font_family_covers(const FontFamily& family)
{
    if (!family.covers)
        return nullptr;
    if (family.covers->is_latin_in_cjk())
        return &latin_in_cjk_regex();
    return family.covers->regex();
}

} // namespace tessary::text
