// document_attrs.hpp - the attributes of the editor's list, image and paragraph nodes that
// every writer of a document reads alike.
#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace folvane::utils {

// The greatest number an ordered list may start at: the nine digits a numbered line of
// Markdown may have, so every export reads back as it was written.
inline constexpr std::int64_t max_list_start = 999'999'999;

// The number of an ordered list's first item: its "start" attribute when that is a
// whole number from 0 to max_list_start, else 1.
[[nodiscard]] std::int64_t ordered_list_start(const nlohmann::ordered_json& list);

// The kind of numbers an ordered list counts in: its "type" attribute, as HTML names
// them ("a", "A", "i", "I"); anything else counts in decimal numbers.
enum class ListNumbers { Decimal, LowerAlpha, UpperAlpha, LowerRoman, UpperRoman };
[[nodiscard]] ListNumbers ordered_list_numbers(const nlohmann::ordered_json& list);
[[nodiscard]] ListNumbers list_numbers_of_html_type(std::string_view type);
// The HTML "type" of those numbers: "a", "A", "i", "I", or empty for decimal numbers.
[[nodiscard]] std::string_view list_numbers_html_type(ListNumbers numbers);
// `n` in those numbers: 28 is "ab" in lower-case letters, "XXVIII" in upper-case roman
// numerals. A number a kind cannot write (0, or from 4000 in roman numerals) is written
// in decimal numbers.
[[nodiscard]] std::string list_number_text(std::int64_t n, ListNumbers numbers);

// A paragraph with nothing in it but white space: the typeset page shows no paragraph
// for it, so the paragraph after it follows what came before it.
[[nodiscard]] bool is_blank_paragraph(const nlohmann::ordered_json& paragraph);

// An image's description: its "alt" attribute when that is a text that is not blank.
[[nodiscard]] std::optional<std::string> image_alt(const nlohmann::ordered_json& image);

} // namespace folvane::utils
