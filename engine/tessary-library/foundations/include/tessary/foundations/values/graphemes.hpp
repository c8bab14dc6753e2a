// graphemes.hpp - extended grapheme clusters and code points of UTF-8 text, shared by the
// string methods and the inline layout.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace tessary::foundations {

// The byte offsets where clusters begin, followed by the text's length (so one more
// entry than there are clusters; just {0} for the empty text).
[[nodiscard]] std::vector<std::size_t> grapheme_boundaries(std::string_view text);
// The end of the first cluster and the start of the last one (0 for the empty text).
[[nodiscard]] std::size_t first_grapheme_end(std::string_view text);
[[nodiscard]] std::size_t last_grapheme_start(std::string_view text);
// Whether the text is exactly one cluster (the empty text is none).
[[nodiscard]] bool is_one_grapheme(std::string_view text);
// The byte length of the code point that starts at `at` (at least 1 inside the text).
[[nodiscard]] std::size_t code_point_length(std::string_view text, std::size_t at) noexcept;
// Whether `at` is 0, the length, or the start of a code point.
[[nodiscard]] bool is_char_boundary(std::string_view text, std::size_t at) noexcept;

} // namespace tessary::foundations
