// raw_markup_lines.cpp - the syntax tree's walk feeding the line assembly.
#include "tessary/text_elements/raw_markup_lines.hpp"

#include "tessary/text_elements/markup_highlight.hpp"

namespace tessary::text {

namespace fnd = tessary::foundations;

std::vector<fnd::Content> raw_markup_lines(std::string_view text, std::span<const RawLine> lines,
                                           const syntax::SyntaxNode& root, std::vector<std::string_view> scopes,
                                           const RawScopeStyle& style, RawPieceBuilder build_piece)
{
    // The assembly keeps the pieces of each line itself; the walk's own lists stay empty.
    struct NoPiece {};
    RawLineAssembly assembly(text, lines, std::move(build_piece));
    MarkupHighlightCallbacks<const void*, NoPiece> callbacks{
        style,
        [&](std::size_t line, const syntax::ParentedNode&, std::size_t start, std::size_t end,
            const void* const& piece_style) {
            assembly.add_token(line, start, end, piece_style);
            return NoPiece{};
        },
        [&](std::size_t line, std::size_t start, std::size_t end, std::vector<NoPiece>) {
            assembly.finish_line(line, start, end);
        },
    };
    highlight_markup(text, root, std::move(scopes), callbacks);
    return assembly.take_lines();
}

} // namespace tessary::text
