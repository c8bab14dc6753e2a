// book_markup.hpp - a whole book, or one chapter of it, as Tessary markup: one source, or a
// main source that includes a file for each chapter and each node's content.
//
// The source sets up the pages, writes the front matter (half title, title page,
// copyright, dedication, epigraph, contents, other pages), then the body and back
// matter with part pages, chapter openings, section headings, running heads and page
// numbers as the layout settings ask; its title, author and language go into the PDF's
// information. A section outside every part and chapter opens like a chapter. Each node's stored content is converted by
// content_to_markup; the images of all nodes share one list, so their names are unique.
// The contents are converted side by side on the shared data-parallel pool, and what they
// convert to is kept between exports in the process: a content converted before under
// the same settings is taken again (evicted with the engine's caches).
#pragma once

#include "folvane/records/export_rows.hpp"
#include "folvane/records/layout_settings.hpp"
#include "folvane/utils/tessary_converter/document_markup.hpp"

#include <expected>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace folvane::utils::tessary_converter {

// A markup file the book's markup includes, by its path from the project's root.
struct MarkupFile {
    std::string path;
    std::string markup;
};

struct BookMarkup {
    std::string markup;
    MarkupImages images; // files to serve beside the markup
    std::vector<MarkupFile> contents;  // when the contents stand apart: the chapters' files and the contents'
};

// The nodes in print order (zone, then outline). `single_chapter` puts the chapter's
// title in the running heads where the book title would stand. With `contents_apart`,
// each node's content is a file of its own, and so is each part or chapter of the body
// with the includes of its contents; the markup includes the chapters where they start.
// An export after an edit then evaluates again only the files that changed and those
// that include them. Without `keep_for_next` (no export follows in the process), the
// contents converted now are not kept: they go with the book's markup. Fails with the
// error of the first node whose content cannot be converted.
[[nodiscard]] std::expected<BookMarkup, std::string> book_layout_markup(std::span<const records::ExportNode> nodes,
                                                                       std::string_view title, std::string_view author,
                                                                       const records::LayoutSettings& settings,
                                                                       bool single_chapter,
                                                                       bool contents_apart = false,
                                                                       bool keep_for_next = true);

// Appends the content of a chapter or section. A document whose first block is a
// level-1 heading loses that heading: the chapter's own title stands in its place.
[[nodiscard]] std::expected<void, std::string> book_node_markup(std::string_view content, MarkupImages& images,
                                                                bool recto_chapter_start,
                                                                std::string_view scene_break_style,
                                                                std::string_view scene_break_custom, std::string& out);
// The same under a conversion's context (its images, scene breaks and book flow).
[[nodiscard]] std::expected<void, std::string> book_node_markup(std::string_view content, MarkupContext& context,
                                                                std::string& out);

} // namespace folvane::utils::tessary_converter
