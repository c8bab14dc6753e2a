// raw_split.cpp - tab expansion and line splitting of raw text.
#include "tessary/text_elements/raw_split.hpp"

#include "tessary/foundations/elements/element_record.hpp"
#include "tessary/foundations/elements/element_text.hpp"
#include "tessary/foundations/values/graphemes.hpp"
#include "tessary/text_elements/markup_highlight.hpp"
#include "tessary/text_elements/raw_line_elem.hpp"

#include <algorithm>
#include <limits>

namespace tessary::text {

namespace fnd = tessary::foundations;

namespace {

// U+000A to U+000D, U+0085, U+2028, U+2029 and CR LF: the breaks that end a line.
bool is_line_break(std::string_view cluster) noexcept
{
    // CR LF is compared as one cluster, since grapheme splitting does not part the two bytes.
    return cluster == "\n" || cluster == "\v" || cluster == "\f" || cluster == "\r" || cluster == "\r\n" ||
           cluster == "\u0085" || cluster == "\u2028" || cluster == "\u2029";
}

bool has_tab(const RawText& text) noexcept
{
    return std::any_of(text.lines.begin(), text.lines.end(),
                       [](const RawLine& line) { return line.text.view().find('\t') != std::string_view::npos; });
}

} // namespace

// Replaces each tab with spaces up to the next tab stop. Columns count grapheme clusters, so a
// letter with a combining accent takes one column, and they start again at 0 after a line break.
std::string raw_expand_tabs(std::string_view text, std::uint64_t tab_size)
{
    const std::size_t tabs = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\t'));
    std::string out;
    if (tabs == 0)
        return std::string(text);
    // The tab size comes from the document: reserve only what is plausible, and stop
    // adding spaces once `raw_tab_space_budget` of them are written, so that a tab of
    // 2^40 columns neither asks for terabytes nor aborts the compilation.
    const std::uint64_t per_tab = std::min<std::uint64_t>(tab_size, 64);
    // Each tab byte is swapped for at most 64 reserved bytes: 10 bytes with 2 tabs at size 4
    // reserve 10 - 2 + 8 = 16.
    out.reserve(text.size() - tabs + static_cast<std::size_t>(per_tab) * tabs);
    const std::vector<std::size_t> bounds = fnd::grapheme_boundaries(text);
    std::uint64_t column = 0;
    std::uint64_t budget = raw_tab_space_budget;
    for (std::size_t i = 0; i + 1 < bounds.size(); ++i) {
        const std::string_view cluster = text.substr(bounds[i], bounds[i + 1] - bounds[i]);
        if (cluster == "\t") {
            // With size 4, a tab at column 2 gives 4 - 2 = 2 spaces and one at column 4 gives the
            // full 4. The maximum prevents a division by zero; at size 0 a tab yields no spaces.
            const std::uint64_t spaces = tab_size - column % std::max<std::uint64_t>(tab_size, 1);
            const std::uint64_t written = std::min(spaces, budget);
            out.append(static_cast<std::size_t>(written), ' ');
            budget -= written;
            // The column moves by the full width even when the budget cut the spaces short.
            column += spaces;
        } else if (is_line_break(cluster)) {
            out += cluster;
            column = 0;
        } else {
            out += cluster;
            ++column;
        }
    }
    return out;
}

std::vector<RawLine> raw_split_lines(const RawText& text, std::uint64_t tab_size, syntax::Span span)
{
    // Lines that are already split and hold no tab are returned as they are, which keeps their own
    // spans.
    if (!text.whole && !has_tab(text))
        return text.lines;
    // From here on the text is rebuilt, so every resulting line carries the span of the whole
    // element instead of its own.
    const fnd::Str joined = text.joined();
    const std::string expanded = raw_expand_tabs(joined.view(), tab_size);
    std::vector<RawLine> lines;
    const std::string_view all = expanded;
    // The slices are offsets into the expanded text, with the breaks left out.
    for (const LineSlice& slice : markup_line_slices(all))
        lines.push_back(RawLine{fnd::Str(all.substr(slice.start, slice.end - slice.start)), span});
    return lines;
}

// Makes the same numbered line elements as the highlighting routes, but with the bare text as
// body, so later steps need not tell them apart.
std::vector<fnd::Content> raw_plain_lines(const std::vector<RawLine>& lines)
{
    std::vector<fnd::Content> out;
    out.reserve(lines.size());
    const auto count = static_cast<std::int64_t>(lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        fnd::Content body = fnd::content_text(lines[i].text);
        body.set_span(lines[i].span);
        fnd::Content line =
            fnd::content_new<RawLineElem>({.number = static_cast<std::int64_t>(i) + 1,
                                           .count = count,
                                           .text = lines[i].text,
                                           .body = std::move(body)});
        line.set_span(lines[i].span);
        out.push_back(std::move(line));
    }
    return out;
}

} // namespace tessary::text
