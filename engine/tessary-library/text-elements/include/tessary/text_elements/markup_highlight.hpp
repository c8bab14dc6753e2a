// markup_highlight.hpp - raw text in Tessary's own languages, coloured by its syntax tree.
//
// A raw block whose language is Tessary markup, code or math is parsed, not matched
// against a syntax definition. The walk carries a stack of highlighting scopes down the
// tree (each tagged node pushes its tag's scope, innermost last), asks the theme for the
// style of the stack at every leaf and cuts the leaf's text at line breaks, so that the
// raw element receives its text line by line as styled pieces.
//
// Offsets are UTF-8 byte offsets into the highlighted text. A line's range excludes its
// break; every break advances by its real length (CR LF, U+0085, U+2028, U+2029 included),
// so all ranges start and end on character boundaries.
#pragma once

#include "tessary/syntax/highlight.hpp"
#include "tessary/syntax/parented_node.hpp"

#include <cstddef>
#include <functional>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

namespace tessary::text {

// Where one line piece of a leaf's text lies: its range relative to the leaf's start.
struct LineSlice {
    std::size_t start = 0;
    std::size_t end = 0;
    friend bool operator==(const LineSlice&, const LineSlice&) = default;
};

// The lines of a text without their breaks (line feed, vertical tab, form feed, carriage
// return, CR LF, U+0085, U+2028, U+2029); the text after the last break, possibly empty,
// is the last slice.
[[nodiscard]] std::vector<LineSlice> markup_line_slices(std::string_view text);

template <typename Style, typename Piece>
struct MarkupHighlightCallbacks {
    // The theme: the style of a scope stack, innermost scope last.
    std::function<Style(std::span<const std::string_view> scopes)> style;
    // A piece of line `line` covering [start, end) of the text, cut from `node`.
    std::function<Piece(std::size_t line, const syntax::ParentedNode& node, std::size_t start, std::size_t end,
                        const Style& style)>
        piece;
    // Line `line` covers [start, end) and takes over its pieces.
    std::function<void(std::size_t line, std::size_t start, std::size_t end, std::vector<Piece> pieces)> line;
};

// Walks the tree of `text` from its root with `scopes` as the raw element's own stack and
// delivers every line, the last one too (also when it is empty).
template <typename Style, typename Piece>
void highlight_markup(std::string_view text, const syntax::SyntaxNode& root, std::vector<std::string_view> scopes,
                      const MarkupHighlightCallbacks<Style, Piece>& callbacks)
{
    struct Walk {
        std::string_view text;
        const MarkupHighlightCallbacks<Style, Piece>& callbacks;
        std::vector<std::string_view> scopes;
        std::vector<Piece> pieces;  // of the current line
        std::size_t line = 0;
        std::size_t line_start = 0;
        std::size_t consumed = 0;  // bytes of the text walked so far

        // Recursive: the parser bounds the depth of every tree (max_parse_depth).
        void node(const syntax::ParentedNode& current)
        {
            if (current.node().children().empty()) {
                leaf(current);
                return;
            }
            for (const syntax::ParentedNode& child : current.children()) {
                std::size_t depth = scopes.size();
                if (auto tag = syntax::highlight_node(child))
                    scopes.push_back(syntax::highlight_tag_scope(*tag));
                node(child);
                scopes.resize(depth);
            }
        }

        void leaf(const syntax::ParentedNode& current)
        {
            Style style = callbacks.style(std::span<const std::string_view>(scopes));
            std::size_t start = current.offset();
            std::vector<LineSlice> slices = markup_line_slices(text.substr(start, current.len()));
            for (std::size_t i = 0; i < slices.size(); ++i) {
                if (i > 0) {
                    callbacks.line(line, line_start, consumed + slices[i - 1].end, std::move(pieces));
                    pieces.clear();
                    line_start = consumed + slices[i].start;
                    ++line;
                }
                pieces.push_back(
                    callbacks.piece(line, current, start + slices[i].start, start + slices[i].end, style));
            }
            consumed += current.len();
        }
    };

    Walk walk{text, callbacks, std::move(scopes), {}, 0, 0, 0};
    walk.node(syntax::ParentedNode::root(root));
    if (!walk.pieces.empty())
        callbacks.line(walk.line, walk.line_start, text.size(), std::move(walk.pieces));
}

} // namespace tessary::text
