// join_natural.hpp - a list of pieces joined as in a sentence: "A", "A and B", "A, B, and C".
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace tessary::foundations {

// Joins the pieces with ", " and puts the final word ("and", "or") before the last one;
// two pieces take no comma. No pieces give an empty text.
[[nodiscard]] std::string join_natural(std::span<const std::string> pieces, std::string_view final_word);

} // namespace tessary::foundations
