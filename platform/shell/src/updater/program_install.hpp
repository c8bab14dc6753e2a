// program_install.hpp - putting a verified package in place of the installed program.
#pragma once

#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

namespace platform::shell::updater {

// Writes `bytes` to a new file beside `program`, syncs it, gives it the program's
// permission bits and renames it over `program`, then syncs the folder. The program
// file is either the old one or the new one at every moment; on any failure it stays
// as it was and the new file is removed. A running program keeps running from the old
// file, which the system keeps until the process ends.
[[nodiscard]] std::expected<void, std::string> install_program(const std::filesystem::path& program,
                                                               std::string_view bytes);

} // namespace platform::shell::updater
