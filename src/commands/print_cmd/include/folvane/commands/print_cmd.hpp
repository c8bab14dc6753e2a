// print_cmd.hpp - print_section and get_print_data.
#pragma once

#include "folvane/lib/command.hpp"

#include <span>

namespace folvane::commands::print_cmd {

// {"content_html":…,"title":…,"book_title":…}
[[nodiscard]] lib::Json print_data_to_json(const lib::PrintData& data);

[[nodiscard]] std::span<const lib::CommandSpec> commands();

} // namespace folvane::commands::print_cmd
