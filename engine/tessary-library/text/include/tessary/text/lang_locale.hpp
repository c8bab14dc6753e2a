// lang_locale.hpp - the locale text of a language and an optional region ("en", "en-US").
//
// One form serves the language attributes of exported PDF, the names of the built-in
// translation files and the locale handed to the citation processor.
#pragma once

#include "tessary/foundations/values/str.hpp"
#include "tessary/text/lang.hpp"
#include "tessary/text/region.hpp"

#include <optional>

namespace tessary::text {

// The language code, then "-" and the region code when there is one; in the stored case
// (language lower, region upper).
[[nodiscard]] foundations::Str lang_to_eco_string(const Lang& lang, const std::optional<Region>& region);

} // namespace tessary::text
