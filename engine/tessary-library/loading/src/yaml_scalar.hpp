// yaml_scalar.hpp - how an untagged plain YAML scalar is read, shared by reader and writer.
#pragma once

#include "tessary/foundations/values/value.hpp"

#include <string_view>

namespace tessary::loading {

// null forms give none, core-schema booleans a bool, integers an int (a float when they
// only fit 128 bits), core-schema floats a float, anything else a string.
[[nodiscard]] foundations::Value yaml_resolve_plain(std::string_view text);

} // namespace tessary::loading
