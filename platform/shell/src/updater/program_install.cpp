/*
 * Replaces a program file by way of a temporary file in the same folder, so that the switch itself
 * is a single rename. Two small owner types undo a half-done attempt on an early return: one
 * closes the descriptor, the other unlinks the temporary file. The order of steps matters: content
 * is written and synced, then given its mode and closed, and renamed last, so the program's name
 * never points at a partly written file.
 */
#include "program_install.hpp"

#include <fmt/format.h>

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform::shell::updater {

namespace {

// Reads errno, so it must be called straight after the failing call, before anything else can
// change it.
std::unexpected<std::string> failure(std::string_view what, const std::filesystem::path& path)
{
    return std::unexpected(fmt::format("could not install the update: {} {}: {}", what, path.string(),
                                       std::strerror(errno)));
}

class Fd {
public:
    explicit Fd(int fd)
        : m_fd(fd)
    {
    }
    ~Fd()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    [[nodiscard]] int get() const { return m_fd; }
    // Closes now, so that a failing close (a late write error) is seen.
    bool close()
    {
        int fd = m_fd;
        // Cleared first, so the destructor does not close the same number again; by then it may
        // belong to another open file.
        m_fd = -1;
        return ::close(fd) == 0;
    }

private:
    int m_fd;
};

// Removes the new file unless the rename took it.
struct Leftover {
    std::filesystem::path path;
    bool keep = false;
    ~Leftover()
    {
        if (!keep)
            ::unlink(path.c_str());
    }
};

std::string random_suffix()
{
    unsigned char bytes[6] = {};
    // Without random bytes the process id serves as the suffix. A name already in use is then
    // refused by O_EXCL, not overwritten.
    if (getrandom(bytes, sizeof bytes, 0) != static_cast<ssize_t>(sizeof bytes))
        return fmt::format("{}", ::getpid());
    std::string out;
    for (auto b : bytes)
        out += fmt::format("{:02x}", b);
    return out;
}

} // namespace

std::expected<void, std::string> install_program(const std::filesystem::path& program, std::string_view bytes)
{
    struct stat old {};
    if (::stat(program.c_str(), &old) != 0)
        return failure("cannot read", program);
    if (!S_ISREG(old.st_mode)) {
        // No system call has failed here, so errno is set by hand to give failure() a reason to
        // print.
        errno = EINVAL;
        return failure("not a regular file:", program);
    }
    const auto folder = program.parent_path();
    // The same folder means the same file system, which rename() needs. For "app" the name looks
    // like ".app.update-0a1b2c3d4e5f".
    const auto fresh = folder / fmt::format(".{}.update-{}", program.filename().string(), random_suffix());

    // Created for the owner only; the program's own bits come once it is complete.
    Fd fd(::open(fresh.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
    if (fd.get() < 0)
        return failure("cannot create", fresh);
    // Set up only after the open succeeded, so a file that already had this name is not deleted.
    Leftover leftover{fresh};
    std::size_t done = 0;
    while (done < bytes.size()) {
        auto n = ::write(fd.get(), bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        // A short write just moves `done` forward and loops; zero counts as a failure, since
        // repeating it could go on forever.
        if (n <= 0)
            return failure("cannot write", fresh);
        done += static_cast<std::size_t>(n);
    }
    if (::fsync(fd.get()) != 0)
        return failure("cannot sync", fresh);
    // The mask drops the file type and keeps the permission and set-id bits: 0100755 becomes 0755.
    if (::fchmod(fd.get(), old.st_mode & 07777) != 0)
        return failure("cannot set the permissions of", fresh);
    if (!fd.close())
        return failure("cannot close", fresh);
    if (::rename(fresh.c_str(), program.c_str()) != 0)
        return failure("cannot replace", program);
    leftover.keep = true;
    // The rename itself must reach the disk, or a crash could bring the old file back.
    Fd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    // The result is ignored because the new program is already in place, and an error would tell
    // the caller that nothing had changed.
    if (dir.get() >= 0)
        (void)::fsync(dir.get());
    return {};
}

} // namespace platform::shell::updater
