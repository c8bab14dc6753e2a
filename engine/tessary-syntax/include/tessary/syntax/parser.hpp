// parser.hpp - the entry points that parse Tessary markup, code and math.
//
// Parsing never fails: syntax errors are error nodes inside the returned tree, and the
// leaves of the tree concatenate to the input byte for byte. Every node of the result
// has the detached span; numbering is the caller's step. Nesting deeper than
// max_parse_depth turns the rest of the deepest group into one error node, so no input
// can exhaust the stack.
#pragma once

#include "tessary/syntax/node.hpp"

#include <cstddef>
#include <string_view>

namespace tessary::syntax {

inline constexpr std::size_t max_parse_depth = 256;

// The whole text as markup; the root has kind Markup.
[[nodiscard]] SyntaxNode parse(std::string_view text);
// The whole text as code; the root has kind Code.
[[nodiscard]] SyntaxNode parse_code(std::string_view text);
// The whole text as math; the root has kind Math.
[[nodiscard]] SyntaxNode parse_math(std::string_view text);

} // namespace tessary::syntax
