// text_sections.hpp - a text cut at its heading lines into sections.
//
// A heading line is one to six "#" and a space (or nothing more) at the start of the
// trimmed line. Lines inside a fenced code block (``` or ~~~) are never headings, and a
// UTF-8 byte-order mark at the start of the text is dropped. Nothing of the text is
// lost: what stands before the first heading is kept as the leading text.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace folvane::commands::import {

struct TextSection {
    std::string title; // the heading without its "#" characters, trimmed
    std::string body;  // the lines below it up to the next heading, trimmed at both ends
    unsigned level = 2; // the number of "#" characters, 1 to 6
    // The body as section HTML, where the reader of the file made it (with the marks of
    // its runs); without it the body is Markdown text. `body` then holds the words only.
    std::optional<std::string> html;
};

// The block of "key: value" lines between two "---" lines that opens a Markdown file
// (the program's own export writes one): the title and author it names.
struct FrontBlock {
    std::optional<std::string> title;
    std::optional<std::string> author;
};

struct SectionedText {
    std::string leading; // the non-blank lines before the first heading, trimmed
    std::optional<std::string> leading_html;
    std::vector<TextSection> sections;
    std::optional<FrontBlock> front; // the text's front block, read and taken out of it
};

// Collects headings and lines in document order into sections; the one place where
// the rules for bodies live, used by Markdown and by the headings of DOCX files.
class SectionBuilder {
public:
    void heading(unsigned level, std::string title);
    // An ordinary line, as written (untrimmed).
    void line(std::string_view line);
    // A block of ready HTML and the plain text of its words (empty for a scene break).
    void block(std::string html, std::string_view text);
    [[nodiscard]] SectionedText finish();

private:
    void close();

    SectionedText m_out;
    std::vector<std::string> m_pending;
    bool m_open = false;
    TextSection m_heading;
    std::string m_html;
    bool m_has_html = false;
};

[[nodiscard]] SectionedText split_text_sections(std::string_view text);

// The front block that opens `text`, taken off its front; none (and the text as it was)
// when the text opens with no "---" line, or the lines up to the next "---" (or "...")
// are not all "key: value" lines, continuations and blank lines. A value may stand in
// double quotes (backslash escapes) or single quotes (a doubled quote for one).
[[nodiscard]] std::optional<FrontBlock> take_front_block(std::string_view& text);

// The lines of a text, cut at line feeds; a carriage return before a line feed belongs
// to the line ending, and a final line feed starts no empty last line.
[[nodiscard]] std::vector<std::string_view> text_lines(std::string_view text);

} // namespace folvane::commands::import
