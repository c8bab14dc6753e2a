// Hand-made font descriptions for the tests of selection.
#pragma once

#include "tessary/text/font_description.hpp"
#include "tessary/text/font_index.hpp"

#include <initializer_list>
#include <string>

namespace tessary::text::testing {

constexpr auto Normal = FontStyle::Normal;
constexpr auto Italic = FontStyle::Italic;
constexpr auto Oblique = FontStyle::Oblique;

inline FontVariant variant(FontStyle style, std::uint16_t weight, std::uint16_t stretch = 1000)
{
    return {style, weight, stretch};
}

// A face of `family` covering the code points of `covers`, with the traits given.
inline FontDescription face(std::string family, FontVariant variant = {}, std::u32string_view covers = U"A",
                            std::uint32_t traits = 0)
{
    FontDescription description;
    description.family = std::move(family);
    description.variant = variant;
    description.traits.bits = traits;
    description.coverage = codepoint_runs_from(std::u32string(covers));
    return description;
}

inline FontIndex book_of(std::initializer_list<FontDescription> faces)
{
    FontIndex book;
    for (const FontDescription& f : faces)
        book.push(f);
    return book;
}

} // namespace tessary::text::testing
