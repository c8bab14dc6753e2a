// limits.hpp - the work budgets of the citation processor against hostile styles.
#pragma once

#include <cstddef>

namespace platform::csl::detail {

// Elements in one style or locale file: the largest installed styles hold under 10 000.
inline constexpr std::size_t max_xml_nodes = 200'000;
// Element nesting in a file: installed styles stay under 20 levels.
inline constexpr std::size_t max_xml_depth = 64;
// Bytes of one file; expat takes an int length.
inline constexpr std::size_t max_xml_bytes = std::size_t{1} << 30;
// Entity expansion beyond this many bytes must stay within the amplification factor.
inline constexpr unsigned long long entity_expansion_threshold = 1ull << 20;
inline constexpr float entity_amplification = 100.0f;
// Rendering elements entered at once for one item, macros included: macros cannot cycle,
// so this only bounds deep nesting through chains of macros.
inline constexpr int max_render_depth = 200;
// Rendering elements evaluated for one item (an installed style needs a few thousand):
// bounds styles whose macros call others
// exponentially often.
inline constexpr std::size_t max_render_steps = 100'000;
// Formatting tags open at once in one variable's text: a title nests two or three.
inline constexpr std::size_t max_markup_depth = 32;

} // namespace platform::csl::detail
