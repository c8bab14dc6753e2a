// document.hpp - the body of a word-processing document, as the importers read it.
//
// A deliberately small model: the blocks of the body in order (paragraphs, tables and
// content controls), and inside paragraphs the runs with their own bold, italic and
// underline settings and their text, line breaks and tabs. Tracked insertions and moved-to
// text are kept, tracked deletions and moved-from text are not: the model is the
// document as it reads with its changes accepted. Styles are named, not applied: a
// paragraph carries its style's id, name and outline level beside its own outline
// level, and the reader of the model decides what they mean. A numbered paragraph
// carries its list, its level and that level's number format and start, as the
// numbering part defines them. Everything else of the file (images, notes, headers,
// fields' codes, page settings) is left out.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace platform::docx {

// One piece of a run's content.
struct RunText {
    std::string text; // UTF-8, with the file's character references decoded
};
struct RunBreak { }; // a line, column or page break, or a carriage return
struct RunTab { };
using RunPiece = std::variant<RunText, RunBreak, RunTab>;

struct Run {
    // Whether the run's own properties turn the format on; a setting given with the
    // value off (w:val="0", "false" or "none" for underline) does not count.
    bool bold = false;
    bool italic = false;
    bool underline = false;
    std::vector<RunPiece> pieces;
};

struct Inline;

// A tracked insertion (or moved-to text): its runs read as ordinary text.
struct Insertion {
    std::vector<Run> runs;
};
// A hyperlink, or a content control inside a paragraph: a group of the paragraph's own
// kinds of children. Link targets are not kept. The other wrappers a paragraph's text
// may stand in (custom XML, smart tags, simple fields, text direction) read as content
// controls.
struct InlineGroup {
    enum class Kind { Hyperlink, ContentControl };
    Kind kind = Kind::Hyperlink;
    std::vector<Inline> children;
};

struct Inline {
    std::variant<Run, Insertion, InlineGroup> value;
};

// A paragraph's place in a list. The numbering part says what the level shows: its
// number format (w:numFmt: "bullet", "decimal", "lowerLetter", "upperRoman", "none" ...;
// empty when the part does not define the level) and the number of the level's first
// item (w:start, or the list's own w:startOverride).
struct ListNumbering {
    std::uint32_t id = 0;    // w:numId
    std::uint32_t level = 0; // w:ilvl, 0 to 8
    std::string format;
    std::uint32_t start = 1;
};

struct Paragraph {
    std::optional<std::string> style_id;        // w:pStyle, as written
    // Has a numbering property (w:numPr, its own or its style's) that names a list;
    // number id 0 is the property that takes a style's numbering away.
    bool numbered = false;
    std::optional<ListNumbering> list;          // when numbered
    std::optional<std::uint32_t> outline_level; // its own w:outlineLvl, counted from 0 (9 is body text)
    // What the styles part says of the style: its name ("heading 1" whatever the
    // language of the word processor) and the outline level it gives, itself or through
    // the styles it is based on.
    std::optional<std::string> style_name;
    std::optional<std::uint32_t> style_outline_level;
    // The paragraph draws a horizontal rule: a rule picture (a VML rectangle marked as
    // a rule, a VML line) or a drawn shape that is a line or a rectangle too thin to be
    // anything else. Its text, if any, is kept in `children` as usual.
    bool horizontal_rule = false;
    std::vector<Inline> children;
};

struct Block;

struct TableCell {
    std::vector<Block> content; // paragraphs, nested tables and content controls
};
struct TableRow {
    std::vector<TableCell> cells;
};
struct Table {
    std::vector<TableRow> rows;
};

// A content control at block level: runs, paragraphs, tables and nested controls.
// Custom XML around blocks is no block of its own: its blocks stand where it stands.
struct ContentControl {
    std::vector<Block> children;
};

// A child of the body that is none of the kinds above (a bookmark, the section
// properties); kept as a marker because it ends a list that runs across the body.
struct OtherBlock { };

struct Block {
    std::variant<Paragraph, Table, ContentControl, Run, OtherBlock> value;
};

struct Document {
    std::vector<Block> body;
};

} // namespace platform::docx
