// markup_highlight.cpp - cutting a leaf's text into line slices at every kind of break.
#include "tessary/text_elements/markup_highlight.hpp"

#include "tessary/syntax/lexer.hpp"

namespace tessary::text {

std::vector<LineSlice> markup_line_slices(std::string_view text)
{
    // The lexer's splitting knows every break; the slices are views into `text`, so their
    // places follow from their addresses and each break keeps its real length.
    std::vector<LineSlice> slices;
    for (std::string_view line : syntax::lexer_split_lines(text)) {
        auto start = static_cast<std::size_t>(line.data() - text.data());
        slices.push_back({start, start + line.size()});
    }
    return slices;
}

} // namespace tessary::text
