// book_pages.hpp - the pages of a book's EPUB: chapters, parts, front matter, covers.
//
// Every page but the covers is wrapped by xhtml_page. A titled chapter writes its own
// heading and drops a first level-1 heading of its document; an illustration is centred
// and has no heading. Front matter is written by its subtype. Covers are read through
// PickedFile (inside the readable folders, within its size cap) and named and typed by
// their first bytes: PNG, JPEG, GIF, WebP or SVG; any other file, and one that cannot be
// read or added, leaves the book without that cover and does not fail the export.
#pragma once

#include "folvane/utils/epub_export/xhtml.hpp"
#include "folvane/utils/picked_file.hpp"
#include "platform/epub/builder.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace folvane::utils::epub_export {

[[nodiscard]] std::string book_chapter_xhtml(const records::ExportNode& node, std::string_view epub_type,
                                             std::string_view language, XhtmlContext& context);
// A part's page: its title, then any text of its own.
[[nodiscard]] std::string part_page_xhtml(const records::ExportNode& part, std::string_view language,
                                          XhtmlContext& context);

struct FrontMatterPage {
    std::string xhtml;
    platform::epub::Reference reference;
};
[[nodiscard]] FrontMatterPage front_matter_xhtml(const records::ExportNode& node, std::string_view book_title,
                                                 std::string_view author, std::string_view subtype,
                                                 std::string_view epub_type, std::string_view language,
                                                 XhtmlContext& context);
[[nodiscard]] std::string_view epub_type_for_subtype(std::string_view subtype);

// The media type of an image told by its bytes, with the extension its file gets; or
// nothing for bytes of any other kind.
struct ImageKind {
    std::string extension;  // "png", "jpg", "gif", "webp", "svg"
    std::string media_type;
};
[[nodiscard]] std::optional<ImageKind> image_kind(std::string_view bytes);

void add_epub_cover(platform::epub::Builder& builder, const std::optional<std::string>& path,
                    std::string_view language, const ReadableFolders& folders);
void add_back_cover(platform::epub::Builder& builder, const std::optional<std::string>& path,
                    std::string_view language, const ReadableFolders& folders);

} // namespace folvane::utils::epub_export
