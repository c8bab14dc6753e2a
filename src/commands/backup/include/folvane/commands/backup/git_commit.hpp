// git_commit.hpp - committing a backup file when the data folder is a git work tree.
//
// Only when the folder holds an entry ".git", a program "git" is on the PATH and git
// itself says the folder is inside a work tree: "git add <file>", then "git commit -m
// <message>", each started with an argument vector (never a shell) in that folder, with
// no input, its output discarded, and ended after a time limit. Whatever happens, the
// outcome is ignored: a failing commit never fails the backup.
#pragma once

#include "folvane/utils/run_program.hpp"

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace folvane::commands::backup {

inline constexpr std::chrono::seconds git_time_limit{30};

using utils::run_program;

// Whether an executable of that name lies in a folder of the PATH.
[[nodiscard]] bool program_on_path(const std::string& name);

// Adds and commits `file` in `repo` when it is a work tree; true when both commands
// ran and succeeded (the caller ignores it; tests read it).
bool commit_backup_file(const std::filesystem::path& repo, const std::filesystem::path& file,
                        const std::string& message);

} // namespace folvane::commands::backup
