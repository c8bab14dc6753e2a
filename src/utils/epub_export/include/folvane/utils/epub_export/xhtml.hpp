// xhtml.hpp - the editor's document tree as the XHTML of EPUB pages.
//
// The pages are assembled as text from fixed templates. Every text from the document or
// the book is escaped with escape_xml, which also removes the characters XML forbids;
// values that end up in style attributes (fonts, sizes, colours, line heights) are
// read completely or dropped, never copied through. Stored HTML is read into a document
// tree and written by the same walk, so a page is well-formed XHTML whatever was stored.
// Images held as data URLs are decoded, typed by their bytes and collected for the
// package; any other image is left out. Walks stop descending at max_xhtml_depth and
// write deeper blocks as their text. Nothing here fails.
#pragma once

#include "folvane/records/export_rows.hpp"

#include <nlohmann/json_fwd.hpp>

#include <string>
#include <string_view>
#include <vector>

namespace folvane::utils::epub_export {

using Json = nlohmann::ordered_json;

struct EpubImage {
    std::string path;       // "images/img_<n>.<ext>", relative to the pages
    std::string data;       // the decoded bytes
    std::string media_type; // "image/png", "image/jpeg", "image/gif", "image/webp", "image/svg+xml"
};

// Blocks nested deeper than this are written as a paragraph of their text.
inline constexpr int max_xhtml_depth = 48;

// What every conversion of one export shares: the images collected so far (numbered
// across all pages of the export) and the book's scene-break settings.
struct XhtmlContext {
    std::vector<EpubImage>& images;
    std::string_view scene_break_style;  // "asterisks", "line", "fleuron", "blank", "custom"
    std::string_view scene_break_custom;
};

[[nodiscard]] std::string escape_xml(std::string_view text);
[[nodiscard]] std::string node_plain_text(const Json& node);
[[nodiscard]] std::string inline_to_xhtml(const Json& node);
// Empty, or a style attribute with its leading space.
[[nodiscard]] std::string paragraph_style_css(const Json& node);
[[nodiscard]] std::string node_to_xhtml(const Json& node, XhtmlContext& context);
[[nodiscard]] std::string list_to_xhtml(const Json& list, bool ordered, XhtmlContext& context);
[[nodiscard]] std::string children_to_xhtml(const Json& node, XhtmlContext& context);
// The stored content of a book node: a document tree, stored HTML, or nothing.
[[nodiscard]] std::string section_content_to_xhtml(const records::ExportNode& node, XhtmlContext& context);
// Stored text that is not a document tree (HTML, or any other text) as XHTML blocks.
[[nodiscard]] std::string stored_html_to_xhtml(std::string_view html, XhtmlContext& context);
[[nodiscard]] std::string xhtml_page(std::string_view title, std::string_view body, std::string_view epub_type,
                                     std::string_view language);
[[nodiscard]] bool is_heading_level1(const Json& node);

// `language` when it is a well-formed language tag ("en", "pt-BR", "zh-Hant-TW"),
// otherwise "en": the package and every page must name a valid language.
[[nodiscard]] std::string epub_language(std::string_view language);

} // namespace folvane::utils::epub_export
