// text_prefix.hpp - the first characters of a text, never half a character.
#pragma once

#include <cstddef>
#include <string_view>

namespace folvane::commands::ai {

// The first `count` code points of UTF-8 text (the whole text when it is shorter).
// The text must be valid UTF-8, as the decoded body of an answer is.
[[nodiscard]] std::string_view leading_chars(std::string_view utf8, std::size_t count);

} // namespace folvane::commands::ai
