// font_family_name.hpp - the family name of a face, from the name its font gives it.
#pragma once

#include <string>
#include <string_view>

namespace tessary::text {

// The name without white space at its ends, without leading dots, and without the
// style words at its end that a separator (space, "-", "_") sets off, directly or
// before a modifier such as "Extra" or "Semi": "Foo Sans ExtraBold" and "Foo Bold
// Italic" give "Foo Sans" and "Foo", while "FooBold" and "Regular" stay as they are.
[[nodiscard]] std::string trim_family_style_words(std::string_view name);

} // namespace tessary::text
