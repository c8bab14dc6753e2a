// epub_export.hpp - EPUB 3 files of a whole book and of one document.
//
// export_book_epub writes the nodes given, in order: a front cover, a page for each
// front-matter node (but the contents, which the package's own navigation replaces),
// each part (unless the structure hides parts) and each other node of the body and the
// back matter, a back cover, the images found in the documents and the stylesheet with
// the book's fonts and typography. The navigation holds each page under the page of its
// parent node: a part's chapters under the part, a chapter's sections under the chapter. export_epub splits one document into chapters at its level-1
// headings. Both post-process the package and write the file through the shared writer
// in their last step, so a failed export leaves an existing file as it was.
#pragma once

#include "folvane/records/export_rows.hpp"
#include "folvane/utils/epub_export/stylesheet.hpp"
#include "folvane/utils/epub_export/xhtml.hpp"
#include "folvane/utils/picked_file.hpp"

#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace folvane::utils::epub_export {

struct EpubBookInfo {
    std::string language;   // empty: "en"
    std::string identifier; // the book's id; the package identifier when it is a UUID
    std::string structure;  // "chapter_section" leaves out the parts
    std::optional<std::string> isbn;
    std::optional<std::string> description;
    std::optional<std::string> subject;
    std::optional<std::string> cover_front_path;
    std::optional<std::string> cover_back_path;
};

struct EpubStyle {
    std::string_view body_font;
    std::string_view heading_font;
    std::string_view scene_break_style;
    std::string_view scene_break_custom;
    // How the text is set; none leaves it to the base stylesheet.
    std::optional<EpubTypography> typography = std::nullopt;
};

// `folders` bounds where the covers may be read from.
[[nodiscard]] std::expected<void, std::string>
export_book_epub(std::span<const records::ExportNode> nodes, std::string_view book_title, std::string_view author,
                 const std::string& output_path, const EpubBookInfo& info, const EpubStyle& style,
                 const ReadableFolders& folders);

[[nodiscard]] std::expected<void, std::string>
export_epub(const Json& document, std::string_view book_title, std::string_view document_title,
            std::string_view author, const std::string& output_path, std::string_view scene_break_style,
            std::string_view scene_break_custom);

} // namespace folvane::utils::epub_export
