// export_commands.hpp - the commands of the book export module.
//
// export_book, check_pandoc, open_containing_folder, open_export_folder and
// get_os_language.
#pragma once

#include "folvane/lib/command.hpp"

#include <span>

namespace folvane::commands::exports {

[[nodiscard]] std::span<const lib::CommandSpec> commands();

} // namespace folvane::commands::exports
