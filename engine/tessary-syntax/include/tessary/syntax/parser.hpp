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
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace tessary::syntax {

inline constexpr std::size_t max_parse_depth = 256;

// The whole text as markup; the root has kind Markup.
[[nodiscard]] SyntaxNode parse(std::string_view text);
// The whole text as code; the root has kind Code.
[[nodiscard]] SyntaxNode parse_code(std::string_view text);
// The whole text as math; the root has kind Math.
[[nodiscard]] SyntaxNode parse_math(std::string_view text);

// A point between two items of a markup text's top level, at the start of a line, with
// what the parse there carries on: from such a point, and the text after it, the rest of
// the parse follows.
struct TopLevelPoint {
    std::size_t nodes = 0;       // the root's children before it, the trivia before the token among them
    std::size_t trivia = 0;      // those trivia
    std::size_t prev_end = 0;    // where the trivia start
    std::size_t token = 0;       // where the next token starts
    std::size_t brackets = 0;    // the '[' taken as text and not closed yet
    bool at_line_start = false;
    std::size_t read_end = 0;    // nothing from here on was read to get to the point
};

// A markup parse with its top-level points, in text order.
struct RecordedParse {
    SyntaxNode root;
    std::vector<TopLevelPoint> points;
};

// parse(text), with the points recorded.
[[nodiscard]] RecordedParse parse_recorded(std::string_view text);
// The same of a text that SharedText::with_padded_buffer made: the tree's leaves share
// its buffer instead of a copy.
[[nodiscard]] RecordedParse parse_recorded_padded(utils::SharedText padded);
// The parse of `text` made from the recorded parse of `before_text`, the text it replaces:
// the top-level children that lie before the edit and read nothing of it are kept, the
// text from there is parsed until the parse reaches a point it had reached before the
// edit in the same state, and the children from there on are kept too. The tree is the
// one parse(text) gives. None when nothing before the edit can be kept.
[[nodiscard]] std::optional<RecordedParse> reparse(std::string_view before_text, const SyntaxNode& before_root,
                                                   std::span<const TopLevelPoint> before_points, std::string_view text);

} // namespace tessary::syntax
