// section_content.cpp - a section's stored content told apart as empty, a document tree
// or HTML, and written as HTML (a tree rendered, HTML sanitised).
#include "folvane/utils/html/section_content.hpp"

#include "folvane/utils/html/node_to_html.hpp"
#include "folvane/utils/html/sanitize_html.hpp"
#include "folvane/utils/unicode_space.hpp"
#include "folvane/utils/json_events.hpp"

namespace folvane::utils::html {

SectionContent read_section_content(std::optional<std::string_view> stored)
{
    if (!stored)
        return {};
    const auto text = trim_unicode_space(*stored);
    if (text.empty() || text == "null")
        return {};
    // Bounded as it is read; a text that nests deeper than any document is stored HTML.
    auto parsed = parse_json(text);
    if (parsed && parsed->is_object()) {
        const auto type = parsed->find("type");
        if (type != parsed->end() && type->is_string() && type->get_ref<const std::string&>() == "doc")
            return {.form = SectionContent::Form::Tree, .tree = std::move(*parsed), .html = {}};
    }
    return {.form = SectionContent::Form::Html, .tree = {}, .html = text};
}

std::string section_content_to_html(std::optional<std::string_view> stored)
{
    const auto content = read_section_content(stored);
    switch (content.form) {
    case SectionContent::Form::Tree:
        return children_to_html(content.tree);
    case SectionContent::Form::Html:
        return sanitize_html(content.html);
    case SectionContent::Form::Empty:
        break;
    }
    return {};
}

} // namespace folvane::utils::html
