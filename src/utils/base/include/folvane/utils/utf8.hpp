// utf8.hpp - writing code points as UTF-8.
#pragma once

#include <string>

namespace folvane::utils {

// Appends the UTF-8 form of a Unicode scalar value (not a surrogate, at most U+10FFFF).
void append_utf8(char32_t c, std::string& out);

} // namespace folvane::utils
