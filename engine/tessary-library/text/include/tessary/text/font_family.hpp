// font_family.hpp - FontFamily: one family of a text's font list, with what it covers.
//
// A family may be restricted to some characters: to those a regular expression over
// characters matches, or to the Latin characters of CJK text (LatinInCjk), which takes
// every character but the punctuation that CJK fonts draw in their own style.
#pragma once

#include "tessary/foundations/values/regex.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace tessary::text {

// What a family is used for: the characters an expression matches, or LatinInCjk.
class FontCovers {
public:
    [[nodiscard]] static FontCovers latin_in_cjk() { return FontCovers(std::nullopt); }
    [[nodiscard]] static FontCovers matching(foundations::Regex regex) { return FontCovers(std::move(regex)); }

    [[nodiscard]] bool is_latin_in_cjk() const noexcept { return !m_regex.has_value(); }
    // The expression of a regular-expression cover; none for LatinInCjk.
    [[nodiscard]] const foundations::Regex* regex() const noexcept { return m_regex ? &*m_regex : nullptr; }

private:
    explicit FontCovers(std::optional<foundations::Regex> regex) : m_regex(std::move(regex)) {}
    std::optional<foundations::Regex> m_regex;
};

struct FontFamily {
    std::string name;                 // lower-cased
    std::optional<FontCovers> covers; // none: every character
};

// A family of that name (lower-cased, as the font book files names), covering every
// character.
[[nodiscard]] FontFamily font_family_new(std::string_view name);
// A family of that name restricted to the covers.
[[nodiscard]] FontFamily font_family_with_covers(std::string_view name, FontCovers covers);
[[nodiscard]] std::string_view font_family_name(const FontFamily& family) noexcept;
// The expression of the family's covers: none without covers; for LatinInCjk one shared
// expression, built on first use, that matches every character except U+00B7, U+2013,
// U+2014, U+2018, U+2019, U+201C, U+201D, U+2025 to U+2027 and U+2E3A.
[[nodiscard]] const foundations::Regex* font_family_covers(const FontFamily& family);

} // namespace tessary::text
