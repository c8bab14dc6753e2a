// markdown_text.hpp - writers' text placed in a Markdown file.
//
// Markdown gives meaning to punctuation, and a renderer passes raw HTML through: a
// chapter titled "<script>…" became live script when its Markdown export was rendered.
// So a text the Markdown writers take from a book is escaped as CommonMark allows it
// (a backslash before an ASCII punctuation character stands for that character), and it
// renders as itself, never as markup:
//   - anywhere: \ ` * _ [ ] < > & # ~ | (emphasis, code, links, raw HTML and autolinks,
//     entities, headings' marks, strike-through, table cells);
//   - at the start of a line, after its indentation: + - = (lists, rules, headings
//     underlined), and the "." or ")" after digits (numbered lists).
// A link's or an image's destination is written between "<" and ">", so that no
// character of it can end it early.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace folvane::utils::html {

// `text` escaped; `at_line_start` says whether it begins a line of the output.
[[nodiscard]] std::string escape_markdown(std::string_view text, bool at_line_start = true);
void append_markdown_text(std::string_view text, bool at_line_start, std::string& out);

// A title on one line: escaped, its line breaks (and runs of them) made one space.
[[nodiscard]] std::string escape_markdown_line(std::string_view text);

// The text between an image's brackets: its description on one line, or "image" for
// one without a description (none, or blank). `rendered`: escaped as every text of an
// export is; else only the backslash and the brackets, which would end it, are.
[[nodiscard]] std::string markdown_image_label(std::optional<std::string_view> alt, bool rendered = true);

// Whether text appended to `out` would begin a line: nothing but spaces and tabs since
// the last line feed.
[[nodiscard]] bool at_line_start(std::string_view out);

// "<" + `url` + ">", with "<", ">" and "\" escaped and line breaks left out.
[[nodiscard]] std::string markdown_destination(std::string_view url);

// A run of `mark` ("`" or "~") longer than any run of it in `text`, and at least `least`
// long: the fence of a code span or block that `text` cannot close.
[[nodiscard]] std::string code_fence(std::string_view text, char mark, std::size_t least);

// `text` as a code span: fenced by code_fence, with a space inside each fence when the
// text begins or ends with a backtick or a space (which the fence would otherwise take).
[[nodiscard]] std::string markdown_code_span(std::string_view text);

// Markdown written by someone else (a caller's Markdown of a section) made safe to
// render, its markup kept: outside code spans and fenced code, a "<" that would open raw
// HTML is escaped (an autolink to a safe link stays), and a link, image or link
// definition whose destination is no safe link (or, for an image, no safe picture)
// points nowhere ("#") instead. Entities and escapes in a destination are read as a
// renderer reads them before it is judged.
[[nodiscard]] std::string defuse_markdown(std::string_view markdown);

} // namespace folvane::utils::html
