// own_folder.cpp - opening the program's own folders below its data folder without
// following links, and the files read and removed through them.
#include "folvane/utils/own_folder.hpp"

#include "folvane/lib/os_error.hpp"
#include "folvane/utils/plain_folder_name.hpp"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace folvane::utils {

namespace fs = std::filesystem;

namespace {

// Closes a descriptor at the end of a scope unless it was handed on.
struct FdGuard {
    int fd = -1;
    ~FdGuard()
    {
        if (fd >= 0)
            ::close(fd);
    }
    int release() { return std::exchange(fd, -1); }
};

} // namespace

std::expected<void, std::string> sync_folder(int fd)
{
    if (::fsync(fd) != 0 && errno != EINVAL)
        return std::unexpected(lib::os_error_text(errno));
    return {};
}

std::expected<OwnFolder, std::string> OwnFolder::open(const fs::path& data_dir,
                                                       std::initializer_list<std::string_view> components)
{
    FdGuard current{::open(data_dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
    if (current.fd < 0)
        return std::unexpected(lib::os_error_text(errno));
    fs::path path = data_dir;
    bool made = false;
    for (const auto component : components) {
        const std::string name(component);
        path /= name;
        if (!is_plain_folder_name(name))
            return std::unexpected("The name \"" + name + "\" cannot be used as a folder name");
        made = ::mkdirat(current.fd, name.c_str(), 0755) == 0;
        if (!made && errno != EEXIST)
            return std::unexpected(lib::os_error_text(errno));
        if (made)
            if (auto synced = sync_folder(current.fd); !synced)
                return std::unexpected(std::move(synced.error()));
        const int next = ::openat(current.fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (next < 0) {
            // ELOOP: a link stands there; ENOTDIR: a file does.
            if (errno == ELOOP || errno == ENOTDIR)
                return std::unexpected("The folder " + path.string()
                                       + " is a link or a file; the program writes only into folders of its own");
            return std::unexpected(lib::os_error_text(errno));
        }
        ::close(current.fd);
        current.fd = next;
    }
    return OwnFolder(current.release(), std::move(path), made);
}

OwnFolder::~OwnFolder()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

OwnFolder::OwnFolder(OwnFolder&& other) noexcept
    : m_fd(std::exchange(other.m_fd, -1))
    , m_path(std::move(other.m_path))
    , m_made(other.m_made)
{
}

OwnFolder& OwnFolder::operator=(OwnFolder&& other) noexcept
{
    if (this != &other) {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = std::exchange(other.m_fd, -1);
        m_path = std::move(other.m_path);
        m_made = other.m_made;
    }
    return *this;
}

std::vector<std::string> OwnFolder::file_names() const
{
    std::vector<std::string> names;
    // The listing reads through its own descriptor, which closedir closes.
    const int listing = ::openat(m_fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listing < 0)
        return names;
    DIR* dir = ::fdopendir(listing);
    if (dir == nullptr) {
        ::close(listing);
        return names;
    }
    while (const dirent* entry = ::readdir(dir)) {
        struct stat info {};
        if (::fstatat(m_fd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode))
            names.emplace_back(entry->d_name);
    }
    ::closedir(dir);
    return names;
}

void OwnFolder::remove_file(std::string_view name) const { ::unlinkat(m_fd, std::string(name).c_str(), 0); }

void OwnFolder::remove_if_empty() const
{
    // The folder is removed through its parent, by name; rmdir refuses a folder that is
    // not empty, and one that is not the folder opened is left alone.
    const auto parent = m_path.parent_path();
    const int parent_fd = ::open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (parent_fd < 0)
        return;
    struct stat opened {};
    struct stat named {};
    if (::fstat(m_fd, &opened) == 0
        && ::fstatat(parent_fd, m_path.filename().c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0
        && opened.st_ino == named.st_ino && opened.st_dev == named.st_dev)
        ::unlinkat(parent_fd, m_path.filename().c_str(), AT_REMOVEDIR);
    ::close(parent_fd);
}

} // namespace folvane::utils
