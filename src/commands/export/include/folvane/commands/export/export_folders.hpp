// export_folders.hpp - showing export results in the file manager.
//
// open_containing_folder opens the folder that holds a given file (nothing checks that
// either exists); open_export_folder opens the default export folder, making it first.
// The file manager is started through xdg-open with the folder as its one argument and
// is not waited for: only a failure to start it is an error.
#pragma once

#include "folvane/lib/command.hpp"
#include "platform/shell/launch.hpp"

#include <expected>
#include <string>
#include <string_view>

namespace folvane::commands::exports {

// Starts the file manager; the default is launch_program.
[[nodiscard]] platform::shell::Launcher default_folder_launcher();

// "No parent directory" for the empty text and a root; a bare file name opens "".
[[nodiscard]] std::expected<void, std::string> open_containing_folder_body(std::string_view path,
                                                                           const platform::shell::Launcher& launch);

[[nodiscard]] std::expected<void, std::string> open_export_folder_body(const platform::shell::AppHandle& app,
                                                                       const platform::shell::Launcher& launch);

} // namespace folvane::commands::exports
