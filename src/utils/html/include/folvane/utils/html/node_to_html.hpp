// node_to_html.hpp - simple HTML of the editor's document tree, one block at a time.
//
// The tree is read leniently: a member that is missing or of the wrong JSON kind counts
// as absent, so no input makes these fail. Every text that reaches the output is escaped
// with escape_html.
#pragma once

#include <nlohmann/json_fwd.hpp>

#include <string>

namespace folvane::utils::html {

// The HTML of one block node, ending in a line feed; an empty paragraph gives
// "<p></p>\n", a node of an unknown type its text in a p element, or nothing when it
// has no text (an image, a page break).
[[nodiscard]] std::string node_to_html(const nlohmann::ordered_json& node);

// The HTML of the node's block children, one after another; nothing when it has no
// content array.
[[nodiscard]] std::string children_to_html(const nlohmann::ordered_json& node);

// The HTML of the inline children of a paragraph or heading: escaped text wrapped in
// its marks (the first mark innermost), "<br/>" for a hard break.
[[nodiscard]] std::string inline_to_html(const nlohmann::ordered_json& node);

// The items of a list node, each "  <li>...</li>\n", without the list's own tags.
[[nodiscard]] std::string list_to_html(const nlohmann::ordered_json& list);

// The node's own text, or the texts of its descendants run together.
[[nodiscard]] std::string text_of_node(const nlohmann::ordered_json& node);

} // namespace folvane::utils::html
