// folder_world.cpp - reading project files from disk, confined to the root.
#include "tessary/loading/folder_world.hpp"

#include "tessary/syntax/file_interner.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace tessary::loading {

namespace {

namespace fs = std::filesystem;

// Closes the descriptor however the read ends.
struct Fd {
    // A negative value means nothing was opened and there is nothing to close. Don't copy an Fd,
    // since each copy would close the same descriptor.
    int fd = -1;
    ~Fd()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

// Compares whole components, not characters: with the root `/a/proj`, `/a/proj/x` is inside and
// `/a/project/x` is not. The root itself counts as inside. Both paths must already be canonical,
// as no ".." is interpreted here.
bool inside(const fs::path& root, const fs::path& path)
{
    auto r = root.begin();
    auto p = path.begin();
    for (; r != root.end(); ++r, ++p) {
        if (p == path.end() || *r != *p)
            return false;
    }
    return true;
}

diag::FileError from_errno(int code, const fs::path& shown)
{
    // ENOTDIR means that something along the path is not a directory, so the file cannot exist
    // there either.
    if (code == ENOENT || code == ENOTDIR)
        return diag::FileError::not_found(shown.string());
    if (code == EISDIR)
        return diag::FileError::is_directory();
    return diag::FileError::other(std::string(std::strerror(code)));
}

} // namespace

FolderWorld::FolderWorld(std::filesystem::path root, std::uint64_t size_cap)
    : m_root(fs::weakly_canonical(fs::absolute(root))), m_size_cap(size_cap)
{
}

std::expected<foundations::Bytes, diag::FileError> FolderWorld::file(syntax::FileId id) const
{
    const syntax::FileEntry& entry = syntax::file_id_entry(id);
    // Package files are not looked up under this root.
    if (entry.package) {
        diag::FileError error;
        error.kind = diag::FileError::Kind::Package;
        return std::unexpected(std::move(error));
    }
    if (entry.path.escapes_root())
        return std::unexpected(diag::FileError::access_denied());
    // The path is joined in its rootless form because `/` with an absolute right-hand side would
    // discard `m_root`.
    fs::path shown = m_root / fs::path(std::string(entry.path.rootless()));
    std::error_code ec;
    // Symbolic links and ".." are resolved before the confinement check.
    fs::path real = fs::weakly_canonical(shown, ec);
    if (ec)
        return std::unexpected(from_errno(ec.value(), shown));
    // Tests the resolved path, while errors are built from `shown`, the path before links were
    // resolved.
    if (!inside(m_root, real))
        return std::unexpected(diag::FileError::access_denied());

    // O_NOFOLLOW: a link put in place after the check is not followed.
    Fd file{::open(real.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK)};
    // ELOOP is what O_NOFOLLOW gives for a link at the final name. `errno` is read before the
    // destructor of `file` can run.
    if (file.fd < 0)
        return std::unexpected(errno == ELOOP ? diag::FileError::access_denied() : from_errno(errno, shown));
    struct stat info {};
    // Asks the open descriptor and not the path, so the type and size belong to the file that will
    // be read.
    if (::fstat(file.fd, &info) != 0)
        return std::unexpected(from_errno(errno, shown));
    if (S_ISDIR(info.st_mode))
        return std::unexpected(diag::FileError::is_directory());
    // O_NONBLOCK lets a pipe be opened without waiting for a writer, so it gets as far as this
    // refusal.
    if (!S_ISREG(info.st_mode))
        return std::unexpected(diag::FileError::other("not a regular file"));
    // A file of exactly the cap is still accepted.
    if (static_cast<std::uint64_t>(info.st_size) > m_size_cap)
        return std::unexpected(diag::FileError::other("file is larger than the size limit"));

    // Sized once from `fstat`, so a file that grows meanwhile is read only up to this size.
    std::vector<std::uint8_t> data(static_cast<std::size_t>(info.st_size));
    std::size_t done = 0;
    while (done < data.size()) {
        ssize_t n = ::read(file.fd, data.data() + done, data.size() - done);
        // An interrupted read is repeated from the same position.
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return std::unexpected(from_errno(errno, shown));
        if (n == 0)
            break;  // the file shrank while being read
        done += static_cast<std::size_t>(n);
    }
    // Drops the unread tail, which would otherwise stay as zero bytes.
    data.resize(done);
    return foundations::Bytes::from_vector(std::move(data));
}

} // namespace tessary::loading
