// backup_folders.cpp - the commands that show, check and open the backup folders, and
// the home folder written as "~".
//
// The file manager is started without waiting for it; only a failure to start is an
// error.

#include "folvane/commands/backup/backup_folders.hpp"

#include "folvane/commands/backup/backup_paths.hpp"
#include "platform/shell/launch.hpp"
#include "platform/sql/pool.hpp"

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <pwd.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace folvane::commands::backup {

namespace fs = std::filesystem;

std::string readable_path(std::string_view path, std::string_view home)
{
    if (!home.empty() && path.starts_with(home))
        return "~" + std::string(path.substr(home.size()));
    return std::string(path);
}

namespace {

// The current user's home folder: $HOME, else the password database's entry.
std::optional<std::string> home_folder()
{
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::string(home);
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir)
        return std::string(found->pw_dir);
    return std::nullopt;
}

[[nodiscard]] lib::CommandResult get_default_backup_path(lib::CommandCall& call)
{
    auto folder = default_backup_folder(call.app());
    if (!folder)
        return std::unexpected(folder.error());
    return lib::Json(folder->string());
}

[[nodiscard]] lib::CommandResult validate_backup_path(lib::CommandCall& call)
{
    TRY_ARG(path, call.arg<std::string>("path"));
    if (auto place = check_backup_folder_place(path, call.app().paths().data_dir); !place)
        return std::unexpected(std::move(place.error()));
    std::error_code ec;
    const auto status = fs::status(path, ec);
    if (!fs::exists(status))
        return std::unexpected("Folder does not exist");
    if (!fs::is_directory(status))
        return std::unexpected("Path is not a folder");
    if (auto probed = probe_writable(path); !probed)
        return std::unexpected("Cannot write to folder: " + probed.error());
    return lib::Json(true);
}

[[nodiscard]] lib::CommandResult get_readable_path(lib::CommandCall& call)
{
    TRY_ARG(path, call.arg<std::string>("path"));
    auto home = home_folder();
    return lib::Json(home ? readable_path(path, *home) : path);
}

// Starts the file manager on `folder` without waiting for it; only a failure to start
// is an error (what the program does afterwards is its own affair).
[[nodiscard]] std::expected<void, std::string> start_file_manager(const fs::path& folder)
{
    // launch_program refuses a program that cannot start before it returns, on this
    // thread; a later answer (the opener's exit status) comes from its reaper thread
    // and is dropped.
    struct Refusal {
        std::mutex mutex;
        std::optional<std::string> text;
    };
    auto refusal = std::make_shared<Refusal>();
    const auto caller = std::this_thread::get_id();
    platform::shell::launch_program(
        {"xdg-open", folder.string()},
        platform::shell::Responder([refusal, caller](bool ok, lib::Json payload) {
            if (ok || std::this_thread::get_id() != caller)
                return;
            std::lock_guard lock(refusal->mutex);
            refusal->text = payload.is_string() ? payload.get<std::string>() : payload.dump();
        }));
    std::lock_guard lock(refusal->mutex);
    if (refusal->text)
        return std::unexpected(*refusal->text);
    return {};
}

[[nodiscard]] lib::CommandResult open_backup_folder(lib::CommandCall& call)
{
    TRY_ARG(book_id, call.arg<std::string>("bookId"));
    auto pool = call.state().pool();
    if (!pool)
        return std::unexpected(pool.error());

    std::optional<fs::path> folder;
    if (auto row = (*pool)->fetch_optional("SELECT value FROM settings WHERE key = 'backup_folder'"); row && *row) {
        auto value = (*row)->get<std::string>("value");
        std::error_code ec;
        if (value && !value->empty() && fs::is_directory(*value, ec))
            folder = fs::path(*value);
    }
    if (!folder) {
        auto base = default_backup_folder(call.app());
        if (!base)
            return std::unexpected(base.error());
        if (!is_plain_folder_name(book_id))
            return std::unexpected(book_id_refused(book_id));
        folder = *base / book_id;
    }
    std::error_code ec;
    fs::create_directories(*folder, ec); // a failure is left to the file manager to show
    if (auto started = start_file_manager(*folder); !started)
        return std::unexpected(started.error());
    return lib::Json();
}

constexpr lib::CommandSpec backup_folders_specs[] = {
    {"get_default_backup_path", lib::RunsOn::Task, get_default_backup_path, "name the backup folder"},
    {"validate_backup_path", lib::RunsOn::Task, validate_backup_path, "check the backup folder"},
    {"get_readable_path", lib::RunsOn::Task, get_readable_path, "shorten the path"},
    {"open_backup_folder", lib::RunsOn::Task, open_backup_folder, "open the backup folder"},
};

} // namespace

std::span<const lib::CommandSpec> folder_commands() { return backup_folders_specs; }

} // namespace folvane::commands::backup
