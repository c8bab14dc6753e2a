// html_entities.hpp - the named character references of HTML 4, as stored HTML uses them.
//
// The 252 names every browser knows ("&copy;", "&mdash;", "&eacute;"...), each with its
// character in UTF-8. The readers of stored HTML decode these after their own few.
#pragma once

#include <optional>
#include <string_view>

namespace folvane::utils {

// The character a name stands for ("copy" gives "\u00A9"), or none; names are
// case-sensitive ("Eacute" and "eacute" differ).
[[nodiscard]] std::optional<std::string_view> named_html_entity(std::string_view name);

} // namespace folvane::utils
