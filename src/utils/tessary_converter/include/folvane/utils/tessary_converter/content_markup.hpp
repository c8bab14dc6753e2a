// content_markup.hpp - a section's stored text, document tree or HTML, as markup.
#pragma once

#include "folvane/utils/tessary_converter/document_markup.hpp"

#include <expected>
#include <string>
#include <string_view>

namespace folvane::utils::tessary_converter {

// The stored text trimmed of white space: empty gives empty markup; text that begins
// with "<" is stored HTML (html_to_markup; its images are kept, the settings not used); text that
// begins with "{" is a document tree (document_to_markup), and fails with
// "Invalid TipTap JSON: " and the reader's message when it does not parse; any other
// text gives empty markup.
[[nodiscard]] std::expected<std::string, std::string>
content_to_markup(std::string_view stored, MarkupImages& images, bool recto_chapter_start,
                  std::string_view scene_break_style, std::string_view scene_break_custom);

// Stored HTML: paragraphs, headings h1 to h6, block quotes, bulleted and numbered lists
// (nested ones too), line breaks, scene breaks (hr), page-break divs and the inline tags b, strong, i, em,
// u, s and del. Other tags are dropped and their text kept; text outside any
// block becomes paragraphs; entities are decoded in text only, after the tags are read.
// Never fails. With no list to keep them in, images are left out.
[[nodiscard]] std::string html_to_markup(std::string_view html);
// The same under the scene-break style and the book flow of `context`; an image (img
// with a data URL) goes to its list of images.
[[nodiscard]] std::string html_to_markup(std::string_view html, MarkupContext& context);

// content_to_markup with every setting of the context; stored HTML also takes its
// scene-break style and book flow.
[[nodiscard]] std::expected<std::string, std::string> content_to_markup(std::string_view stored,
                                                                        MarkupContext& context);

// Stored HTML read into a document tree ({"type": "doc", "content": [...]}) of the
// kinds html_to_markup writes, so other writers take stored HTML through their own
// document-tree walk. An img is an image block ({"src", "alt"} attributes) between the
// blocks around it. Never fails.
[[nodiscard]] nlohmann::ordered_json html_to_document(std::string_view html);

} // namespace folvane::utils::tessary_converter
