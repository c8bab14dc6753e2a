// book_html.hpp - a whole book as one standalone HTML page.
//
// A title page, then each node in the order given: front matter by its subtype, with
// the roles of digital publishing (cover, copyright, contents, dedication, foreword...);
// body and back matter as one section element per chapter or section (all at heading
// level 2, ids from the title's slug, not made unique) and centred part dividers with
// page breaks. Nodes of any other zone are left out. Contents enter as HTML (a document
// tree converted, stored HTML as it is); titles and the author are escaped. The page
// has a fixed built-in style sheet and no line feed after "</html>". Never fails.
#pragma once

#include "folvane/records/export_rows.hpp"

#include <span>
#include <string>
#include <string_view>

namespace folvane::commands::exports {

struct BookText {
    std::string_view title;
    std::string_view author;   // may be empty
    std::string_view language; // the page's language code, attribute-escaped
    std::string_view structure; // "chapter_section" hides the parts
};

// `nodes` in reading order.
[[nodiscard]] std::string export_html_book(std::span<const records::ExportNode> nodes, const BookText& book);

// True when `title` is empty after trimming Unicode white space.
[[nodiscard]] bool is_blank(std::string_view title);

// The divider of a part, its escaped title centred on a page of its own (an empty page
// break for a blank title), with its line feed; nothing under `structure`
// "chapter_section". The pandoc input writes parts the same way.
[[nodiscard]] std::string part_divider(std::string_view title, std::string_view structure);

} // namespace folvane::commands::exports
