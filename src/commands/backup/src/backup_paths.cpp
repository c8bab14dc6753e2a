#include "folvane/commands/backup/backup_paths.hpp"

#include "folvane/lib/os_error.hpp"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace folvane::commands::backup {

namespace {

constexpr std::string_view path_breakers("/\\:\0", 4);

} // namespace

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
    // O_NOFOLLOW: a symbolic link planted under the probe's name is not written through.
    const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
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
