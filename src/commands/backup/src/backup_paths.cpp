// backup_paths.cpp - where backups may go: the default folder, the checks on a chosen
// one, and the texts that may become part of a backup's path.
//
// A chosen folder must not lie among the system's folders or the program's own files,
// and a book id that is not one plain folder name never reaches the file system.

#include "folvane/commands/backup/backup_paths.hpp"

#include "folvane/lib/os_error.hpp"
#include "folvane/utils/picked_file.hpp"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <optional>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace folvane::commands::backup {

namespace {

constexpr std::string_view path_breakers("/\\:\0", 4);

namespace fs = std::filesystem;

// Folders below these hold the system, its devices and its state, never a writer's
// backups; "lib" stands for every folder whose name begins with it (lib32, lib64...).
constexpr std::array<std::string_view, 10> system_folders = {"etc", "usr", "bin",  "sbin", "proc",
                                                             "sys", "dev", "boot", "run",  "var"};

std::optional<fs::path> resolved_home()
{
    const char* home = std::getenv("HOME");
    std::string text = home && *home ? home : "";
    if (text.empty()) {
        if (const passwd* entry = ::getpwuid(::getuid()); entry && entry->pw_dir)
            text = entry->pw_dir;
    }
    if (text.empty())
        return std::nullopt;
    std::error_code ec;
    auto resolved = fs::weakly_canonical(text, ec);
    if (ec || resolved == resolved.root_path())
        return std::nullopt;
    return resolved;
}

// Whether `inner` is `outer` or lies below it, component by component.
bool lies_below(const fs::path& inner, const fs::path& outer)
{
    auto [o, i] = std::mismatch(outer.begin(), outer.end(), inner.begin(), inner.end());
    return o == outer.end() || (std::next(o) == outer.end() && o->empty());
}

// Whether the folder would put backups among the program's own files: the data folder
// itself, its database's names, or a folder the program keeps there, except its own
// folder of backups. A folder the writer made in the data folder is the writer's.
bool among_own_folders(const fs::path& resolved, const fs::path& data_dir)
{
    if (data_dir.empty())
        return false;
    std::error_code ec;
    const auto data = fs::weakly_canonical(data_dir, ec);
    if (ec || !lies_below(resolved, data))
        return false;
    const auto named = resolved.has_filename() ? resolved : resolved.parent_path(); // "…/backups/" too
    if (named == data / "backups")
        return false;
    const auto rest = named.lexically_relative(data);
    if (rest.empty() || rest == ".")
        return true;
    const auto first = rest.begin()->string();
    const auto in = [&](const auto& names) { return std::ranges::find(names, first) != std::end(names); };
    return first.starts_with(utils::database_file_prefix) || in(utils::shared_data_folders)
        || in(utils::private_data_folders) || first == "exports";
}

} // namespace

std::expected<void, std::string> check_backup_folder_place(std::string_view folder, const fs::path& data_dir)
{
    const fs::path path(folder);
    if (!path.is_absolute())
        return std::unexpected("The backup folder must be an absolute path: " + std::string(folder));
    std::error_code ec;
    auto resolved = fs::weakly_canonical(path, ec);
    if (ec)
        resolved = path.lexically_normal();
    const auto refused = std::unexpected("The backup folder cannot be a system folder: " + std::string(folder));
    if (among_own_folders(resolved, data_dir))
        return std::unexpected(utils::own_file_text(folder));
    auto part = resolved.begin();
    if (part == resolved.end() || ++part == resolved.end() || part->empty())
        return refused; // the root folder itself
    if (auto home = resolved_home(); home && lies_below(resolved, *home))
        return {};
    if (lies_below(resolved, "/run/media"))
        return {};
    const auto top = part->string();
    if (top.starts_with("lib") || std::ranges::find(system_folders, top) != system_folders.end())
        return refused;
    return {};
}

std::expected<void, std::string> check_backup_folder_setting(std::string_view value, const fs::path& data_dir)
{
    if (value.empty())
        return {};
    if (auto place = check_backup_folder_place(value, data_dir); !place)
        return place;
    // The folder itself, or else its nearest existing ancestor, must be a folder.
    std::error_code ec;
    const fs::path path(value);
    for (fs::path at = path; !at.empty(); at = at.parent_path()) {
        const auto status = fs::status(at, ec);
        if (fs::exists(status)) {
            if (fs::is_directory(status))
                return {};
            return std::unexpected(std::string(at == path ? "Path is not a folder" : "Folder does not exist"));
        }
        if (at == at.parent_path())
            break;
    }
    return std::unexpected(std::string("Folder does not exist"));
}

bool is_plain_folder_name(std::string_view text)
{
    return !text.empty() && text != "." && text != ".." && text.find_first_of(path_breakers) == std::string_view::npos;
}

bool is_usable_trigger(std::string_view trigger) { return trigger.find_first_of(path_breakers) == std::string_view::npos; }

std::string book_id_refused(std::string_view book_id)
{
    return "The book id \"" + std::string(book_id) + "\" cannot be used as a folder name";
}

std::expected<std::filesystem::path, std::string> default_backup_folder(const platform::shell::AppHandle& app)
{
    const auto& data_dir = app.paths().data_dir;
    if (data_dir.empty())
        return std::unexpected("unknown path");
    return data_dir / "backups";
}

std::expected<void, std::string> probe_writable(const std::filesystem::path& folder)
{
    const auto probe = folder / write_probe_name;
    // Made anew (O_EXCL, never through a link): whatever already has the probe's name is
    // never opened, so a named pipe there cannot hang the call and a device is never
    // written to. A file left by an earlier probe is removed and the probe made again.
    constexpr int flags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
    int fd = ::open(probe.c_str(), flags, 0644);
    if (fd < 0 && errno == EEXIST) {
        struct stat info{};
        if (::lstat(probe.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
            return std::unexpected(probe.string() + " is in the way and is not a regular file");
        ::unlink(probe.c_str());
        fd = ::open(probe.c_str(), flags, 0644);
    }
    if (fd < 0)
        return std::unexpected(lib::os_error_text(errno));
    const bool written = ::write(fd, "test", 4) == 4;
    const int write_errno = errno;
    ::close(fd);
    std::error_code ec;
    std::filesystem::remove(probe, ec);
    if (!written)
        return std::unexpected(lib::os_error_text(write_errno));
    return {};
}

} // namespace folvane::commands::backup
