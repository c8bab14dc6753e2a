// templates.cpp - the built-in book templates read from their embedded texts, their
// lookup by id, and the template command table.

#include "folvane/commands/templates.hpp"

#include "create_from_template.hpp"
#include "embedded_templates.hpp"

#include "folvane/records/json_codec.hpp"
#include "folvane/records/readable_texts.hpp"

#include <fmt/format.h>

namespace folvane::commands::templates {

std::span<const std::string_view> builtin_template_texts() { return embedded::all; }

std::vector<records::BookTemplate> collect_templates(std::span<const std::string_view> texts)
{
    return records::readable_texts(texts, records::read_book_template);
}

std::expected<records::BookTemplate, std::string> find_builtin_template(std::string_view id)
{
    // Read one text at a time and stop at the match, so a lookup reads no more than it must.
    for (const auto text : builtin_template_texts()) {
        auto one = records::read_book_template(text);
        if (one && one->id == id)
            return std::move(*one);
    }
    return std::unexpected(fmt::format("Template '{}' not found", id));
}

namespace {

[[nodiscard]] lib::CommandResult list_templates(lib::CommandCall&)
{
    return records::value_to_json(collect_templates(builtin_template_texts()));
}

constexpr lib::CommandSpec templates_specs[] = {
    {"list_templates", lib::RunsOn::Task, list_templates, "list the templates"},
    {"create_book_from_template", lib::RunsOn::Task, create_book_from_template, "create the book from the template"},
};

} // namespace

std::span<const lib::CommandSpec> commands() { return templates_specs; }

} // namespace folvane::commands::templates
