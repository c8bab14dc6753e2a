// print_cmd.hpp - print_section and get_print_data.
#pragma once

#include "folvane/lib/command.hpp"

#include <span>

namespace folvane::commands::print_cmd {

[[nodiscard]] std::span<const lib::CommandSpec> commands();

} // namespace folvane::commands::print_cmd
