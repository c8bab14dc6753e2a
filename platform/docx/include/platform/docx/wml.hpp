// wml.hpp - a word-processing document to be written: the model of the DOCX writer.
//
// The model holds what the program writes and nothing more: paragraphs of runs with
// their properties, bookmarks and links within the document, fields as runs of field
// characters and instructions, list numbering, paragraph styles with their paragraph and
// run properties, the document's default fonts, size, spacing and language, the fonts and
// pictures it carries inside it, the headers and footers (of every section, or a section's own) and
// the page set-up of the final section. Values are kept as the caller gives them and made valid
// when written (write_package): a colour that is not six hexadecimal digits is left out,
// font sizes and line spacing are held to the ranges word processors read, and texts
// lose the characters XML forbids. Lengths are twips (1/1440 inch), sizes half-points.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform::docx::wml {

struct RunProperties {
    std::optional<std::string> style; // w:rStyle
    std::optional<std::string> fonts; // w:rFonts ascii, hAnsi and cs alike
    bool bold = false;                // with its complex-script form
    bool italic = false;              // with its complex-script form
    bool caps = false;                // shown in capitals
    bool strike = false;
    std::optional<std::string> color; // "rrggbb"
    std::optional<std::int64_t> size; // half-points, with its complex-script form
    bool highlight = false;           // yellow
    bool underline = false;           // single
};

struct RunItem {
    enum class Kind : std::uint8_t {
        Text, PageBreak, LineBreak, FieldBegin, FieldSeparate, FieldEnd, Instruction, Tab, Picture
    };
    Kind kind = Kind::Text;
    std::string text; // Text and Instruction
    std::size_t picture = 0; // Picture: its place in the document's pictures
};

// A picture set in the line of text: the bytes of a PNG, JPEG or GIF file, the size it
// is shown at (twips, held to the page sides when written) and what it shows, for
// readers who cannot see it.
struct Picture {
    std::string bytes;
    std::string kind; // "png", "jpeg" or "gif"
    std::int64_t width = 0;
    std::int64_t height = 0;
    std::string description;
};

struct Run {
    RunProperties properties;
    std::vector<RunItem> items;

    [[nodiscard]] static Run text(std::string text, RunProperties properties = {})
    {
        return Run{std::move(properties), {{RunItem::Kind::Text, std::move(text)}}};
    }
    [[nodiscard]] static Run item(RunItem::Kind kind, std::string text = {})
    {
        return Run{{}, {{kind, std::move(text)}}};
    }
};

struct PageSize {
    std::int64_t width = 11906; // A4 portrait
    std::int64_t height = 16838;
};

struct PageMargins {
    std::int64_t top = 1985;
    std::int64_t bottom = 1701;
    std::int64_t left = 1701;
    std::int64_t right = 1701;
    std::int64_t header = 851;
    std::int64_t footer = 992;
    std::int64_t gutter = 0;
};

struct Paragraph;

struct SectionProperties {
    PageSize size;
    PageMargins margins;
    bool title_page = false;                     // a first page of its own
    std::optional<std::string> type;             // "oddPage", "nextPage" ...
    std::optional<std::int64_t> page_number_start;
    std::optional<std::string> page_number_format; // "lowerRoman" ...; decimal when unset
    // The section's own headers and footers, in place of the document's: those of odd
    // pages (and of all pages when even ones have none of their own), of even pages and
    // of the section's first page.
    std::optional<std::vector<Paragraph>> default_header, even_header, first_header;
    std::optional<std::vector<Paragraph>> default_footer, even_footer, first_footer;
};

struct Numbering {
    std::uint32_t id = 0;    // w:numId
    std::uint32_t level = 0; // w:ilvl, 0 to 8
};

// A tab stop flush right at `position` (twips from the left margin), its gap filled with
// dots when `dots`.
struct TabStop {
    std::int64_t position = 0;
    bool dots = false;
};

struct ParagraphProperties {
    std::optional<std::string> style;         // w:pStyle
    bool page_break_before = false;
    bool keep_next = false;                   // on the page of the paragraph after it
    std::optional<std::int64_t> before;       // w:spacing w:before, twips
    std::optional<std::int64_t> after;        // w:spacing w:after, twips
    std::optional<TabStop> tab;
    bool no_hyphens = false;                  // never hyphenated (display lines)
    bool rule_below = false;                  // a thin rule under the paragraph
    std::optional<Numbering> numbering;
    std::optional<std::int64_t> line;         // w:spacing w:line, 240ths of a line
    std::optional<std::int64_t> left;         // w:ind
    std::optional<std::int64_t> hanging;
    std::optional<std::int64_t> first_line;
    std::optional<std::string> justification; // "left", "center", "right", "both"
    std::optional<std::uint32_t> outline_level;
    std::optional<RunProperties> mark;        // the paragraph mark's run properties
    std::optional<SectionProperties> section; // closes a section with this paragraph
};

struct Paragraph {
    ParagraphProperties properties;
    std::vector<Run> runs;
    std::optional<std::string> bookmark; // a bookmark of this name around the runs
    std::optional<std::string> link;     // the runs lead to this bookmark
};

struct NumberingLevel {
    std::uint32_t level = 0;
    std::uint32_t start = 1;
    std::string format; // "bullet", "decimal" ...
    std::string text;   // "•", "%1."
    std::string justification = "left";
    std::int64_t left = 720;
    std::int64_t hanging = 360;
};

struct AbstractNumbering {
    std::uint32_t id = 0;
    std::vector<NumberingLevel> levels;
};

struct NumberingInstance {
    std::uint32_t id = 0;
    std::uint32_t abstract_id = 0;
    bool restart = false; // every level starts anew (w:startOverride of each level)
    std::optional<std::uint32_t> start; // with restart: the number they start at, in place of their own
};

struct Style {
    std::string id;
    std::string name;
    std::optional<std::string> fonts;
    // What the style sets of a paragraph (its style and section not read) and of its runs
    // (their fonts are `fonts`).
    std::optional<ParagraphProperties> paragraph;
    std::optional<RunProperties> run;
};

// A font family the document carries, each face as the bytes of a TrueType or OpenType
// file; the writer obfuscates them as word processors embed fonts.
struct EmbeddedFont {
    std::string family;
    std::optional<std::string> regular, bold, italic, bold_italic;
};

struct Document {
    std::vector<AbstractNumbering> abstract_numberings;
    std::vector<NumberingInstance> numberings;
    std::vector<Style> styles; // paragraph styles
    std::optional<std::string> default_fonts;
    // The defaults of every paragraph: its font size (half-points), its line spacing
    // (240ths of a line) and the space after it (twips).
    std::optional<std::int64_t> default_size;
    std::optional<std::int64_t> default_line;
    std::optional<std::int64_t> default_after;
    std::optional<std::string> language;  // the text's language tag ("en-US"), for hyphenation and proofing
    bool auto_hyphenation = false;        // the word processor hyphenates the text
    bool update_fields = false;           // the word processor updates the fields on opening
    bool mirror_margins = false;          // left and right margins are inside and outside on facing pages
    std::vector<EmbeddedFont> fonts;      // the families the document carries
    std::vector<Picture> pictures;        // what the body's picture runs show
    std::vector<Paragraph> body;
    SectionProperties section; // the final section
    std::optional<std::vector<Paragraph>> default_header, even_header, first_header;
    std::optional<std::vector<Paragraph>> default_footer, even_footer, first_footer;
};

} // namespace platform::docx::wml
