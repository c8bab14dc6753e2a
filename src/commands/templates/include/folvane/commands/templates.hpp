// templates.hpp - the built-in book templates, their lookup and list_templates.
//
// The templates ship as JSON texts embedded from templates/*.json. Nothing is cached:
// each use reads the texts anew, and a text that does not read is passed over.
#pragma once

#include "folvane/lib/command.hpp"
#include "folvane/records/book_template.hpp"

#include <expected>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace folvane::commands::templates {

// The ten texts in their listed order, from "novel_three_act" to "journal_diary".
[[nodiscard]] std::span<const std::string_view> builtin_template_texts();

// The templates that `texts` hold, in order, leaving out each text that does not read.
[[nodiscard]] std::vector<records::BookTemplate> collect_templates(std::span<const std::string_view> texts);

// The built-in template whose id equals `id` byte for byte, or
// "Template '<id>' not found" with the id as given.
[[nodiscard]] std::expected<records::BookTemplate, std::string> find_builtin_template(std::string_view id);

[[nodiscard]] std::span<const lib::CommandSpec> commands();

} // namespace folvane::commands::templates
