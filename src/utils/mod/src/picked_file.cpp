// picked_file.cpp - a file the user picked, opened for reading once it passes the checks,
// and the refusal texts of files that may not be read or written over.
// A path is judged as it resolves, links and ".." followed; the data folder's rules come
// first, since it may lie inside the home or temporary folder.
#include "folvane/utils/picked_file.hpp"

#include "folvane/lib/os_error.hpp"
#include "folvane/utils/own_folder.hpp"
#include "folvane/utils/uuid.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace folvane::utils {

namespace fs = std::filesystem;

namespace {

// As far as the folder exists, resolved; a folder that cannot be resolved at all is
// left out rather than compared in a form that no resolved file path can have.
std::optional<fs::path> resolved_folder(const fs::path& folder)
{
    if (folder.empty())
        return std::nullopt;
    std::error_code ec;
    auto resolved = fs::weakly_canonical(folder, ec);
    if (ec)
        return std::nullopt;
    return resolved;
}

std::optional<fs::path> home_folder()
{
    if (const char* home = std::getenv("HOME"); home && *home)
        return fs::path(home);
    if (const passwd* entry = ::getpwuid(::getuid()); entry && entry->pw_dir)
        return fs::path(entry->pw_dir);
    return std::nullopt;
}

// The components of `path` below `folder`, when it lies inside (or is) the folder.
std::optional<fs::path> below(const fs::path& path, const fs::path& folder)
{
    auto [f, p] = std::mismatch(folder.begin(), folder.end(), path.begin(), path.end());
    // A trailing separator of the folder shows up as one empty component.
    if (f != folder.end() && !(std::next(f) == folder.end() && f->empty()))
        return std::nullopt;
    fs::path rest;
    for (; p != path.end(); ++p)
        rest /= *p;
    return rest;
}

bool has_hidden_component(const fs::path& relative)
{
    return std::ranges::any_of(relative, [](const fs::path& part) { return part.string().starts_with('.'); });
}

std::string own_file(const std::string& shown) { return own_file_text(shown); }

std::optional<std::string> refusal(const fs::path& resolved, const ReadableFolders& folders, const std::string& shown)
{
    // The data folder first: it may lie in the temporary or the home folder, whose
    // rules would let its database through.
    if (folders.data) {
        if (auto rest = below(resolved, *folders.data)) {
            const auto first = rest->begin() == rest->end() ? std::string() : rest->begin()->string();
            if (std::ranges::find(shared_data_folders, first) == std::end(shared_data_folders))
                return own_file(shown);
            return std::nullopt;
        }
    }
    for (const auto& folder : folders.whole)
        if (below(resolved, folder))
            return std::nullopt;
    if (folders.home) {
        if (auto rest = below(resolved, *folders.home)) {
            if (!has_hidden_component(*rest))
                return std::nullopt;
            return shown + " lies in a hidden folder or is a hidden file";
        }
    }
    return shown + " lies outside the home, data and temporary folders";
}

std::string too_large(const std::string& shown, std::uintmax_t size, std::uintmax_t limit)
{
    constexpr std::uintmax_t mib = 1024 * 1024;
    const auto limit_text = limit % mib == 0 ? fmt::format("{} MiB", limit / mib) : fmt::format("{} bytes", limit);
    return fmt::format("{} is larger than {} ({} bytes)", shown, limit_text, size);
}

[[nodiscard]] std::expected<void, int> write_all(int fd, const char* data, std::size_t size)
{
    while (size > 0) {
        const auto n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return std::unexpected(errno);
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return {};
}

constexpr std::size_t chunk_size = 64 * 1024;

} // namespace

namespace {

// Whether the file is one of the files the data folder keeps for itself (its database
// files directly in it, its logs), reached by another name: a hard link.
// With `database_only`, only the database's files count of those directly in it.
bool is_own_file(const struct stat& opened, const ReadableFolders& folders, bool database_only = false)
{
    if (!folders.data)
        return false;
    for (const auto& folder : {*folders.data, *folders.data / "logs"}) {
        DIR* dir = ::opendir(folder.c_str());
        if (dir == nullptr)
            continue;
        bool same = false;
        while (const dirent* entry = ::readdir(dir)) {
            struct stat info {};
            if (database_only && folder == *folders.data
                && !std::string_view(entry->d_name).starts_with(database_file_prefix))
                continue;
            if (::fstatat(::dirfd(dir), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode)
                && info.st_ino == opened.st_ino && info.st_dev == opened.st_dev) {
                same = true;
                break;
            }
        }
        ::closedir(dir);
        if (same)
            return true;
    }
    return false;
}

bool is_own_file(int fd, const ReadableFolders& folders)
{
    struct stat opened {};
    return ::fstat(fd, &opened) == 0 && is_own_file(opened, folders);
}

} // namespace

std::string own_file_text(std::string_view shown) { return std::string(shown) + " is one of the program's own files"; }

std::optional<std::string> own_file_refusal(const fs::path& path, const fs::path& data_dir)
{
    const auto data = resolved_folder(data_dir);
    if (!data)
        return std::nullopt;
    ReadableFolders folders;
    folders.data = *data;
    const std::string shown = path.string();
    std::error_code ec;
    // As far as it exists, with its links resolved: a link to the database is the database.
    const auto resolved = fs::weakly_canonical(fs::absolute(path, ec), ec);
    if (ec)
        return std::nullopt;
    if (auto rest = below(resolved, *data); rest && rest->begin() != rest->end()) {
        const auto first = rest->begin()->string();
        const bool database = first.starts_with(database_file_prefix) && std::next(rest->begin()) == rest->end();
        if (database || std::ranges::find(private_data_folders, first) != std::end(private_data_folders))
            return own_file(shown);
    }
    struct stat info {};
    if (::stat(resolved.c_str(), &info) == 0 && is_own_file(info, folders, true))
        return own_file(shown);
    return std::nullopt;
}

std::optional<std::string> write_target_refusal(const fs::path& path, const fs::path& data_dir,
                                                const std::vector<fs::path>& kept_folders)
{
    const std::string shown = path.string();
    std::error_code ec;
    // As far as it exists, with its links resolved: a link to the database is the database.
    const auto resolved = fs::weakly_canonical(fs::absolute(path, ec), ec);
    if (ec)
        return shown + ": " + lib::os_error_text(ec); // no place that can be judged
    ReadableFolders folders;
    folders.data = resolved_folder(data_dir);
    if (folders.data) {
        if (auto rest = below(resolved, *folders.data)) {
            // Only "exports" is meant for what an export writes (itself too: writing over a
            // folder fails as it fails anywhere).
            if (rest->begin() == rest->end() || *rest->begin() != "exports")
                return own_file(shown);
        }
    }
    for (const auto& kept : kept_folders)
        if (auto folder = resolved_folder(kept); folder && below(resolved, *folder))
            return own_file(shown);
    struct stat info {};
    if (::stat(resolved.c_str(), &info) == 0 && is_own_file(info, folders, true))
        return own_file(shown);
    return std::nullopt;
}

ReadableFolders readable_folders(const fs::path& data_dir)
{
    ReadableFolders folders;
    if (auto data = resolved_folder(data_dir)) {
        for (const auto shared : shared_data_folders)
            folders.whole.push_back(*data / shared);
        folders.data = std::move(*data);
    }
    std::error_code ec;
    if (auto temp = resolved_folder(fs::temp_directory_path(ec)); temp && !ec)
        folders.whole.push_back(std::move(*temp));
    if (auto home = home_folder())
        folders.home = resolved_folder(*home);
    return folders;
}

std::expected<PickedFile, PickedError> PickedFile::open(const fs::path& path, const ReadableFolders& folders,
                                                        std::uintmax_t limit)
{
    const std::string shown = path.string();
    if (!path.is_absolute())
        return std::unexpected(PickedError{PickedFault::Refused, shown + " is not an absolute path"});
    std::error_code ec;
    const auto resolved = fs::canonical(path, ec);
    if (ec)
        return std::unexpected(PickedError{PickedFault::Missing, lib::os_error_text(ec)});
    if (auto refused = refusal(resolved, folders, shown))
        return std::unexpected(PickedError{PickedFault::Refused, std::move(*refused)});

    // O_NOFOLLOW: the resolved path has no link left, so one that appears now is refused;
    // O_NONBLOCK: a pipe put in the file's place must not hang the open.
    const int fd = ::open(resolved.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return std::unexpected(PickedError{PickedFault::Io, lib::os_error_text(errno)});
    PickedFile file(fd, 0, limit, shown);
    if (is_own_file(fd, folders))
        return std::unexpected(PickedError{PickedFault::Refused, own_file(shown)});
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        return std::unexpected(PickedError{PickedFault::Io, lib::os_error_text(errno)});
    if (!S_ISREG(info.st_mode))
        return std::unexpected(PickedError{PickedFault::Refused, shown + " is not a regular file"});
    file.m_size = static_cast<std::uintmax_t>(info.st_size);
    if (file.m_size > limit)
        return std::unexpected(PickedError{PickedFault::Refused, too_large(shown, file.m_size, limit)});
    return file;
}

PickedFile::~PickedFile()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

PickedFile::PickedFile(PickedFile&& other) noexcept
    : m_fd(std::exchange(other.m_fd, -1))
    , m_size(other.m_size)
    , m_limit(other.m_limit)
    , m_shown(std::move(other.m_shown))
{
}

PickedFile& PickedFile::operator=(PickedFile&& other) noexcept
{
    if (this != &other) {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = std::exchange(other.m_fd, -1);
        m_size = other.m_size;
        m_limit = other.m_limit;
        m_shown = std::move(other.m_shown);
    }
    return *this;
}

namespace {

// Hands the file to `sink` chunk by chunk from its start, to its end as it is now;
// stops at the first failure: the system's text, the limit's, or the sink's.
template <class Sink>
[[nodiscard]] std::expected<void, std::string> each_chunk(int fd, std::uintmax_t limit, const std::string& shown, Sink sink)
{
    char buffer[chunk_size];
    for (off_t offset = 0;;) {
        const auto n = ::pread(fd, buffer, sizeof buffer, offset);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return std::unexpected(lib::os_error_text(errno));
        }
        if (n == 0)
            return {};
        offset += n;
        if (static_cast<std::uintmax_t>(offset) > limit)
            return std::unexpected(too_large(shown, static_cast<std::uintmax_t>(offset), limit));
        if (auto taken = sink(std::string_view(buffer, static_cast<std::size_t>(n))); !taken)
            return std::unexpected(lib::os_error_text(taken.error()));
    }
}

} // namespace

std::expected<std::string, std::string> PickedFile::read_all() const
{
    std::string out;
    out.reserve(static_cast<std::size_t>(m_size));
    auto read = each_chunk(m_fd, m_limit, m_shown, [&](std::string_view chunk) -> std::expected<void, int> {
        out.append(chunk);
        return {};
    });
    if (!read)
        return std::unexpected(std::move(read.error()));
    return out;
}

std::expected<fs::path, std::string> PickedFile::store_as(const OwnFolder& folder, std::string_view name) const
{
    const std::string target(name);
    const auto temporary = "." + target + "." + new_uuid_v4() + ".part";
    const int out
        = ::openat(folder.fd(), temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (out < 0)
        return std::unexpected(lib::os_error_text(errno));
    auto copied = each_chunk(m_fd, m_limit, m_shown,
                             [&](std::string_view chunk) { return write_all(out, chunk.data(), chunk.size()); });
    // The copy reaches the disk before its name does, so a crash leaves the old file or the new one.
    if (copied && ::fsync(out) != 0)
        copied = std::unexpected(lib::os_error_text(errno));
    if (::close(out) != 0 && copied)
        copied = std::unexpected(lib::os_error_text(errno));
    if (copied && ::renameat(folder.fd(), temporary.c_str(), folder.fd(), target.c_str()) != 0)
        copied = std::unexpected(lib::os_error_text(errno));
    if (!copied) {
        ::unlinkat(folder.fd(), temporary.c_str(), 0);
        return std::unexpected(std::move(copied.error()));
    }
    return folder.path() / target;
}

} // namespace folvane::utils
