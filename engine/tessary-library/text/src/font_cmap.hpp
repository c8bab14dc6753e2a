// font_cmap.hpp - the code points that a face's Unicode character maps cover.
#pragma once

#include "tessary/text/font_coverage.hpp"

#include <cstdint>
#include <span>

namespace tessary::text::detail {

// The code points mapped to a glyph other than the missing glyph (glyph 0) by the cmap
// subtables that map Unicode: platform 0 with any encoding, platform 3 with encoding 1
// (BMP), platform 3 with encoding 10 (full repertoire) in format 12 or 13. Subtables
// that cannot be read add nothing; code points beyond U+10FFFF are left out.
[[nodiscard]] CodepointRuns unicode_cmap_coverage(std::span<const std::uint8_t> cmap);

} // namespace tessary::text::detail
