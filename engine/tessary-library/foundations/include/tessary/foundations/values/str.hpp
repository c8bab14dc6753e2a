// str.hpp - Str: the string of the scripting language.
//
// Up to 15 bytes live inside the value; longer texts share one counted buffer, so a copy
// never duplicates text. The texts are UTF-8.
#pragma once

#include "tessary/utils/shared_text.hpp"

#include <string>
#include <string_view>

namespace tessary::foundations {

using Str = utils::SharedText;

// The text as a string literal: in double quotes with the escapes of the language.
[[nodiscard]] std::string repr_str(std::string_view text);

} // namespace tessary::foundations
