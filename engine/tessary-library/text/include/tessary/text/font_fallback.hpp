// font_fallback.hpp - the choice of a fallback face for text that none of the requested
// families can show.
#pragma once

#include "tessary/text/font_description.hpp"
#include "tessary/text/font_index.hpp"
#include "tessary/text/font_variant.hpp"

#include <optional>
#include <string_view>

namespace tessary::text {

// The face of the book that covers the first character of `text` that is neither white
// space nor default-ignorable, and that looks most like `like` (the face in use, when
// there is one; null otherwise) in the variant `wanted`. None when the text has no such character or no
// face covers it. Deterministic: among equally good faces the one earlier in the book
// wins. `text` is UTF-8; an invalid sequence counts as U+FFFD.
//
// The likeness of a candidate to `like`, compared first and in this order: the same
// monospace trait, the same serif trait, more leading words of the family name shared
// (words as UAX #29 word boundaries find them, keeping those with a letter or digit),
// a shorter family name. Then the variant distance.
[[nodiscard]] std::optional<FontId> font_book_select_fallback(const FontIndex& book,
                                                              const FontDescription* like,
                                                              const FontVariant& wanted, std::string_view text);

} // namespace tessary::text
