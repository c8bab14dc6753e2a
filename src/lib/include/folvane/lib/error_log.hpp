// error_log.hpp - the two plain-text logs of failures: commands and exports.
//
// Each failure adds one line "[local time] [label] message". A log that has grown beyond
// 5 MiB is moved aside to "<name>.log.old" before the next line. Writing never fails
// towards the caller: a log that cannot be written is reported on standard error.
#pragma once

#include "folvane/lib/command.hpp"

#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <span>
#include <string>

namespace folvane::lib {

inline constexpr std::uintmax_t log_rotation_limit = 5'242'880; // bytes; rotated when larger

[[nodiscard]] std::optional<std::filesystem::path> error_log_dir(const platform::shell::AppHandle& app);
void write_error_log(const platform::shell::AppHandle& app, std::string_view label, std::string_view message);
void write_export_log(const platform::shell::AppHandle& app, std::string_view label, std::string_view message);
[[nodiscard]] std::expected<void, std::string> append_log_line(const std::filesystem::path& dir,
                                                               const std::filesystem::path& file,
                                                               std::string_view line);
[[nodiscard]] std::expected<std::string, std::string> export_log_path(const platform::shell::AppHandle& app);
// "[%Y-%m-%d %H:%M:%S] [label] message\n" in local time.
[[nodiscard]] std::string format_log_line(std::time_t when, std::string_view label, std::string_view message);

// get_export_log_path.
[[nodiscard]] std::span<const CommandSpec> error_log_commands();

} // namespace folvane::lib
