// markdown_outline.hpp - the book tree of an imported text, decided by heading levels.
//
// The levels in use decide the kinds: one level gives chapters when every heading has
// text under it, else sections; two adjacent levels give
// chapters and sections; a wider spread gives parts, chapters and sections. A single
// top-level heading above deeper ones is the book's title. The text before the first
// heading and the body of the title heading are kept, as a leading top-level section
// titled "Section". A front block's title is the book's title: the program's own export
// is read back without the title heading, author line, separators and contents
// placeholder it writes around the book.
#pragma once

#include "folvane/commands/import/text_sections.hpp"
#include "folvane/records/import_preview.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace folvane::commands::import {

struct ImportOutline {
    std::vector<records::ImportNode> nodes; // the top level, in document order
    std::string title;                      // the book title the headings give; may be empty
    std::optional<std::string> author;      // the author a front block names
};

[[nodiscard]] ImportOutline parse_markdown_outline(SectionedText text);

struct ImportCounts {
    std::uint64_t parts = 0;
    std::uint64_t chapters = 0;
    std::uint64_t sections = 0;
    std::uint64_t words = 0;
};

// Counts every node at any depth, by its level, and adds up their words.
[[nodiscard]] ImportCounts count_import_nodes(const std::vector<records::ImportNode>& nodes);

} // namespace folvane::commands::import
