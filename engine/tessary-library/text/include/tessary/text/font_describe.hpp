// font_describe.hpp - the font book's description of a face, read from its tables.
#pragma once

#include "tessary/text/font_description.hpp"
#include "tessary/text/font_face.hpp"

#include <cstdint>
#include <optional>
#include <span>

namespace tessary::text {

// Whether a description reads the face's coverage, or leaves it empty for the font book
// to read when it is asked for (FontIndex's coverage sources).
enum class FaceCoverage { Read, Unread };

// The description of a parsed face, or none when it has no usable family name (neither
// an override for its PostScript name nor a family name record that keeps some text
// once trimmed).
//
// Family: the name table's family name without its trailing style words. Style:
// italic from OS/2 fsSelection bit 0 or "italic" in the full name; else oblique from
// fsSelection bit 9 (OS/2 version 4 and later) or "oblique" or "slanted" in the full
// name. Weight: usWeightClass clamped to 100..900, 400 without an OS/2 table. Stretch:
// from usWidthClass 1..9, 1000 otherwise. Traits: monospace from post isFixedPitch,
// serif from the PANOSE family kind and serif style, math from a MATH table, variable
// from an fvar table. Coverage: the code points of the Unicode character maps. A face
// listed among the name exceptions takes the family, weight, stretch or style that
// its entry gives. With FaceCoverage::Unread the coverage is left empty and the character
// map unread.
[[nodiscard]] std::optional<FontDescription> describe_font_face(const FontFace& face,
                                                                FaceCoverage coverage = FaceCoverage::Read);

// The coverage a description gives the face: the code points of its Unicode character
// maps, none without a cmap table.
[[nodiscard]] CodepointRuns font_face_coverage(const FontFace& face);

// The description of face `index` of font file data (0 for a file of one face), or
// none when the data does not hold such a face or the face has no usable family name.
[[nodiscard]] std::optional<FontDescription> describe_font_data(std::span<const std::uint8_t> data,
                                                                std::uint32_t index);

} // namespace tessary::text
