// raw_markup_lines.hpp - the line elements of raw text in Tessary's own languages.
//
// The syntax tree's walk hands every styled piece and every line's end to the line
// assembly, so raw markup, code or math becomes one `raw.line` per line, whatever breaks
// separate the lines (LF, CR LF, U+2028 and the others the lexer knows).
#pragma once

#include "tessary/syntax/node.hpp"
#include "tessary/text_elements/raw_line_elem.hpp"

#include <functional>
#include <span>
#include <string_view>
#include <vector>

namespace tessary::text {

// The theme: the highlighter's style of a scope stack, innermost scope last.
using RawScopeStyle = std::function<const void*(std::span<const std::string_view> scopes)>;

// The `raw.line` elements of `text`, parsed as `root`, with `scopes` as the raw element's
// own stack; each piece is built by `build_piece` with its line's span from `lines`.
[[nodiscard]] std::vector<foundations::Content> raw_markup_lines(std::string_view text,
                                                                 std::span<const RawLine> lines,
                                                                 const syntax::SyntaxNode& root,
                                                                 std::vector<std::string_view> scopes,
                                                                 const RawScopeStyle& style,
                                                                 RawPieceBuilder build_piece);

} // namespace tessary::text
