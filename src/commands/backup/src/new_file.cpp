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

} // namespace

std::expected<std::filesystem::path, std::string>
write_new_file(const std::filesystem::path& folder, const NameCandidate& name, std::string_view text)
{
    for (int k = 0; k < max_name_attempts; ++k) {
        const auto candidate = name(k);
        if (candidate.empty())
            break;
        const auto path = folder / candidate;
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return std::unexpected(lib::os_error_text(errno));
        }
        auto written = write_all(fd, text);
        const int closed = ::close(fd);
        if (!written || closed != 0) {
            const int error = written ? errno : written.error();
            ::unlink(path.c_str());
            return std::unexpected(lib::os_error_text(error));
        }
        return path;
    }
    return std::unexpected(exhausted(folder));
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
