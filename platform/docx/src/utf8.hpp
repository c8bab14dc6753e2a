// utf8.hpp - whether bytes are well-formed UTF-8 (no overlong forms, no surrogates,
// nothing past U+10FFFF), for the texts the reader hands on.
#pragma once

#include <string_view>

namespace platform::docx {

[[nodiscard]] bool is_utf8(std::string_view bytes);

} // namespace platform::docx
