// value_debug.hpp - the debug text of a value, for the engine's own diagnostics.
//
// Not the representation that `repr` shows to users: the debug text names kinds the way
// a developer reads them ("None", "Bytes(5)", "Type(integer)", maps and lists of items).
#pragma once

#include "tessary/foundations/values/value.hpp"

#include <iosfwd>
#include <string>

namespace tessary::foundations {

[[nodiscard]] std::string value_debug(const Value& value);
// Writes the debug text; also what test frameworks print for a value.
std::ostream& operator<<(std::ostream& out, const Value& value);

} // namespace tessary::foundations
