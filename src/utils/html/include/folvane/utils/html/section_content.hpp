// section_content.hpp - a section's stored content as the HTML and Markdown writers read it.
//
// The form is decided by parsing, not by the first character: the content trimmed of
// white space is empty, "null", a document tree (JSON whose root is an object with
// "type": "doc"), or else stored HTML (also JSON of another shape, such as {"a":1}).
#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace folvane::utils::html {

struct SectionContent {
    enum class Form { Empty, Tree, Html };
    Form form = Form::Empty;
    nlohmann::ordered_json tree; // Tree: the document
    std::string_view html;       // Html: the trimmed stored text, a view of the input
};

// `stored` must outlive the result's `html`.
[[nodiscard]] SectionContent read_section_content(std::optional<std::string_view> stored);

// A document tree as the HTML of its blocks; stored HTML trimmed and sanitized
// (sanitize_html); nothing for empty content.
[[nodiscard]] std::string section_content_to_html(std::optional<std::string_view> stored);

} // namespace folvane::utils::html
