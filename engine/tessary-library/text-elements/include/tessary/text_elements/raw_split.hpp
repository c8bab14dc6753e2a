// raw_split.hpp - the lines of a raw element: tabs expanded, the text cut at its line
// breaks, and each line shown as plain text when no highlighter colours it.
#pragma once

#include "tessary/foundations/content/content.hpp"
#include "tessary/text_elements/raw_elem.hpp"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tessary::text {

// The most spaces tab expansion writes into one raw text, whatever its tab size: 16 MiB.
inline constexpr std::uint64_t raw_tab_space_budget = std::uint64_t{1} << 24;

// `text` with every tab replaced by the spaces that reach the next multiple of
// `tab_size` columns; a column is one grapheme cluster and a line break starts column 0
// again. A tab size of 0 removes tabs. Past `raw_tab_space_budget` spaces, tabs add no
// more of them (the columns still count).
[[nodiscard]] std::string raw_expand_tabs(std::string_view text, std::uint64_t tab_size);

// The lines of raw text without their breaks. Lines without a tab are the text's own
// (with their spans); otherwise the whole text is expanded and cut at every line break
// (CR LF counting once), each line taking `span`. A text ending in a break has a last
// empty line.
[[nodiscard]] std::vector<RawLine> raw_split_lines(const RawText& text, std::uint64_t tab_size, syntax::Span span);

// One `raw.line` per line, numbered from 1, each with a body of its text alone; lines and
// bodies carry the line's span.
[[nodiscard]] std::vector<foundations::Content> raw_plain_lines(const std::vector<RawLine>& lines);

} // namespace tessary::text
