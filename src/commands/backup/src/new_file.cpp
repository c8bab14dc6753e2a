#include "new_file.hpp"

#include "folvane/lib/os_error.hpp"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace folvane::commands::backup {

namespace {

std::expected<void, int> write_all(int fd, std::string_view text)
{
    while (!text.empty()) {
        const auto n = ::write(fd, text.data(), text.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return std::unexpected(errno);
        }
        text.remove_prefix(static_cast<std::size_t>(n));
    }
    return {};
}

std::string exhausted(const std::filesystem::path& folder)
{
    return lib::os_error_text(EEXIST) + ": " + folder.string();
}

// Candidates are made relative to `dirfd` (AT_FDCWD: to the folder's path itself).
std::expected<std::filesystem::path, std::string> write_new_file_at(int dirfd, const std::filesystem::path& folder,
                                                                    const NameCandidate& name, std::string_view text)
{
    for (int k = 0; k < max_name_attempts; ++k) {
        const auto candidate = name(k);
        if (candidate.empty())
            break;
        const auto path = folder / candidate;
        const auto at = dirfd == AT_FDCWD ? path : std::filesystem::path(candidate);
        const int fd = ::openat(dirfd, at.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return std::unexpected(lib::os_error_text(errno));
        }
        auto written = write_all(fd, text);
        const int closed = ::close(fd);
        if (!written || closed != 0) {
            const int error = written ? errno : written.error();
            ::unlinkat(dirfd, at.c_str(), 0);
            return std::unexpected(lib::os_error_text(error));
        }
        return path;
    }
    return std::unexpected(exhausted(folder));
}

} // namespace

std::expected<std::filesystem::path, std::string>
write_new_file(const std::filesystem::path& folder, const NameCandidate& name, std::string_view text)
{
    return write_new_file_at(AT_FDCWD, folder, name, text);
}

std::expected<std::filesystem::path, std::string>
write_new_file(const utils::OwnFolder& folder, const NameCandidate& name, std::string_view text)
{
    return write_new_file_at(folder.fd(), folder.path(), name, text);
}

std::expected<std::filesystem::path, std::string> make_new_folder(const std::filesystem::path& folder,
                                                                  const NameCandidate& name)
{
    for (int k = 0; k < max_name_attempts; ++k) {
        const auto candidate = name(k);
        if (candidate.empty())
            break;
        const auto path = folder / candidate;
        if (::mkdir(path.c_str(), 0755) == 0)
            return path;
        if (errno != EEXIST)
            return std::unexpected(lib::os_error_text(errno));
    }
    return std::unexpected(exhausted(folder));
}

NameCandidate numbered(std::string stem, std::string extension)
{
    return [stem = std::move(stem), extension = std::move(extension)](int k) {
        return k == 0 ? stem + extension : stem + " (" + std::to_string(k + 1) + ")" + extension;
    };
}

} // namespace folvane::commands::backup
