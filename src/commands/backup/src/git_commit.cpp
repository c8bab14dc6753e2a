// git_commit.cpp - committing a backup file when the data folder is a git work tree,
// with git started from an argument vector and its outcome never failing the backup.

#include "folvane/commands/backup/git_commit.hpp"

#include <cstdlib>
#include <unistd.h>

namespace folvane::commands::backup {

bool program_on_path(const std::string& name)
{
    const char* path = std::getenv("PATH");
    std::string_view rest = path == nullptr ? "" : path;
    while (!rest.empty()) {
        const auto colon = rest.find(':');
        const auto dir = rest.substr(0, colon);
        if (!dir.empty() && ::access((std::filesystem::path(dir) / name).c_str(), X_OK) == 0)
            return true;
        if (colon == std::string_view::npos)
            break;
        rest.remove_prefix(colon + 1);
    }
    return false;
}

bool commit_backup_file(const std::filesystem::path& repo, const std::filesystem::path& file,
                        const std::string& message)
{
    std::error_code ec;
    if (!std::filesystem::exists(std::filesystem::symlink_status(repo / ".git", ec)))
        return false;
    if (!program_on_path("git"))
        return false;
    std::string answer;
    const auto inside = run_program({"git", "rev-parse", "--is-inside-work-tree"}, repo, git_time_limit, &answer);
    if (inside != 0 || !answer.starts_with("true"))
        return false;
    const auto added = run_program({"git", "add", file.string()}, repo, git_time_limit);
    // The commit runs even when the add failed: the file may have been staged before.
    const auto committed = run_program({"git", "commit", "-m", message}, repo, git_time_limit);
    return added == 0 && committed == 0;
}

} // namespace folvane::commands::backup
