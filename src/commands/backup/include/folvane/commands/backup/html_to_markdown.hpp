// html_to_markdown.hpp - a section's stored HTML as Markdown, for the section files of
// a backup in a chosen folder.
//
// Closing block tags become line breaks, the common entities are decoded, headings,
// bold, italic, list items, quotations and images become their Markdown marks, other
// tags are dropped, and runs of empty lines shrink to one. A stored document tree
// (JSON) has no tags and comes through line by line trimmed. Never fails.
#pragma once

#include <string>
#include <string_view>

namespace folvane::commands::backup {

[[nodiscard]] std::string html_to_markdown(std::string_view html);

} // namespace folvane::commands::backup
