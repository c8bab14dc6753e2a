// document_markup.hpp - the editor's document tree as Tessary markup: the body of a PDF.
//
// Every node type and mark maps to fixed markup; writer's text goes through
// escape_markup, CSS values through the readers of css_values.hpp, so no document can
// yield markup that fails to parse or that runs code of its own. Images embedded as
// data URLs become files beside the source. Nothing here fails: unknown or malformed
// parts are skipped.
//
// Nesting is bounded: quotes and lists deeper than max_block_nesting are written as
// plain paragraphs of their text, well inside the parser's depth limit.
#pragma once

#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace folvane::utils::tessary_converter {

// One image file for the engine: its name beside the main source ("img_1.png") and its
// bytes.
using MarkupImage = std::pair<std::string, std::string>;
using MarkupImages = std::vector<MarkupImage>;

// Quotes and lists inside one another up to this depth keep their form.
inline constexpr std::size_t max_block_nesting = 16;

// The state of one conversion. The caller owns the image list and shares it among all
// documents of one PDF, so the file names stay unique: the n-th image is "img_<n>.<ext>",
// counting the `images_before` that documents converted before this one keep elsewhere.
struct MarkupContext {
    std::string scene_break_style; // "line", "blank", "fleuron", "custom"; others: asterisks
    std::string scene_break_custom;
    MarkupImages& images;
    bool recto_chapter_start = true;
    // The body of a book, whose source defines `scene-break` (a block the height of
    // whole lines, kept with the text after it) and sets the drop of a chapter's opening
    // in the heading's show rule: scene breaks and openings use them, so that every line
    // of text stands on the book's line grid.
    bool book_flow = false;
    std::size_t images_before = 0;
};

// The markup of a whole document tree (the root's "content" blocks in order).
[[nodiscard]] std::string document_to_markup(const nlohmann::ordered_json& document, MarkupImages& images,
                                             bool recto_chapter_start, std::string_view scene_break_style,
                                             std::string_view scene_break_custom);

// The same with every setting of the context.
[[nodiscard]] std::string document_to_markup(const nlohmann::ordered_json& document, MarkupContext& context);

// Appends the markup of one block node and everything below it.
void blocks_to_markup(const nlohmann::ordered_json& node, std::string& out, MarkupContext& context);

// Appends the inline markup of a paragraph's children: text runs with their marks
// (the first mark innermost) and hard line breaks.
void marks_to_markup(const nlohmann::ordered_json& node, std::string& out);

// Appends the markup of one list item after its marker: the first paragraph on the
// marker's line, every further block on lines of its own indented under the item.
void list_item_markup(const nlohmann::ordered_json& item, std::string& out, MarkupContext& context);

} // namespace folvane::utils::tessary_converter
