// selector_field_filter.hpp - one field filter of an element selector against content.
#pragma once

#include "tessary/foundations/content/content.hpp"

#include <cstdint>

namespace tessary::foundations {

class StyleChain;
class Value;

// Whether the content's field `field` differs from `expected`: the label for 255 (when
// the content has one), else the element's field read with the styles when given, else
// as the record holds it. A field the element does not have, or that has no value,
// differs. The selector matches only where no filter differs.
[[nodiscard]] bool selector_field_filter(const Content& content, const StyleChain* styles, std::uint8_t field,
                                         const Value& expected);

} // namespace tessary::foundations
