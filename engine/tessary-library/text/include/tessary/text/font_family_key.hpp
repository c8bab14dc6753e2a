// font_family_key.hpp - the key under which the font book files a family name.
#pragma once

#include <string>
#include <string_view>

namespace tessary::text {

// The full Unicode lower-case form of a family name ("ÉCOLE" gives "école", and one
// character may become several); ASCII text takes a fast path. Invalid UTF-8 sequences
// become U+FFFD.
[[nodiscard]] std::string font_family_key(std::string_view name);

} // namespace tessary::text
