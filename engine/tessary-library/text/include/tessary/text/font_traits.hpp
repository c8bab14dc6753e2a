// font_traits.hpp - FontTraits: the few properties of a face that the font reader records
// beside its variant.
//
// The bit values are fixed; fallback selection compares the monospace and serif bits
// (bits 0 and 1) of a candidate with those of the font in use.
#pragma once

#include <cstdint>

namespace tessary::text {

struct FontTraits {
    static constexpr std::uint32_t monospace = 1; // the post table marks the face fixed-pitch
    static constexpr std::uint32_t serif = 2;     // the OS/2 PANOSE bytes describe a serif face
    static constexpr std::uint32_t math = 4;      // the face has a MATH table
    static constexpr std::uint32_t variable = 8;  // the face has font variations (an fvar table)

    std::uint32_t bits = 0;

    [[nodiscard]] constexpr bool has(std::uint32_t trait) const noexcept { return (bits & trait) != 0; }

    friend constexpr bool operator==(FontTraits, FontTraits) = default;
};

} // namespace tessary::text
