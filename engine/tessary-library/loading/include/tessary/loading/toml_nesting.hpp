// toml_nesting.hpp - How deep the values of a TOML text could nest.
//
// toml++ limits the nesting of arrays and inline tables but not that of dotted keys and
// table headers, and it builds and frees its trees recursively: a text of a few hundred
// thousand header parts overflows the stack. Readers scan the text first and refuse one
// that could nest deeper than they allow.
#pragma once

#include <cstddef>
#include <string_view>

namespace tessary::loading {

// The nesting toml++ itself allows for arrays and inline tables.
inline constexpr std::size_t toml_nesting_limit = 256;

// The deepest value `text` could hold, by a scan that knows strings, comments, keys and
// brackets: a value's depth is the parts of its table header, the parts of the keys above
// it and the arrays and inline tables around it, as toml++ counts the nesting of values.
// Stops once past `limit`.
std::size_t toml_deepest_nesting(std::string_view text, std::size_t limit);

} // namespace tessary::loading
