// document_attrs.hpp - the attributes of the editor's list, image and paragraph nodes that
// every writer of a document reads alike.
#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>

namespace folvane::utils {

// The greatest number an ordered list may start at: the nine digits a numbered line of
// Markdown may have, so every export reads back as it was written.
inline constexpr std::int64_t max_list_start = 999'999'999;

// The number of an ordered list's first item: its "start" attribute when that is a
// whole number from 0 to max_list_start, else 1.
[[nodiscard]] std::int64_t ordered_list_start(const nlohmann::ordered_json& list);

// A paragraph with nothing in it but white space: the typeset page shows no paragraph
// for it, so the paragraph after it follows what came before it.
[[nodiscard]] bool is_blank_paragraph(const nlohmann::ordered_json& paragraph);

// An image's description: its "alt" attribute when that is a text that is not blank.
[[nodiscard]] std::optional<std::string> image_alt(const nlohmann::ordered_json& image);

} // namespace folvane::utils
