// font_description.hpp - FontDescription: what the font book knows of one face.
//
// Fonts are chosen from these descriptions alone: the face's file is opened only once
// the choice is made.
#pragma once

#include "tessary/text/font_coverage.hpp"
#include "tessary/text/font_traits.hpp"
#include "tessary/text/font_variant.hpp"

#include <string>

namespace tessary::text {

struct FontDescription {
    std::string family;     // the family name, letter case as written in the font
    FontVariant variant;    // the face's style, weight and stretch
    FontTraits traits;      // monospace, serif, math, variable
    CodepointRuns coverage; // the code points the face maps to a glyph

    friend bool operator==(const FontDescription&, const FontDescription&) = default;
};

} // namespace tessary::text
