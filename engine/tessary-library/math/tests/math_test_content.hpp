// math_test_content.hpp - content helpers shared by the math tests.
#pragma once

#include "tessary/foundations/elements/element_text.hpp"

#include <string_view>

namespace tessary::math::testing {

// A text element holding `s`.
inline foundations::Content text_content(std::string_view s)
{
    return foundations::content_text(foundations::Str(s));
}

} // namespace tessary::math::testing
