// new_file.cpp - writing a file or making a folder under the first free candidate name,
// each name claimed atomically, so that no backup replaces another.

#include "new_file.hpp"

#include "folvane/lib/os_error.hpp"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace folvane::commands::backup {

namespace {

// The error is the errno of the failed write, left as a number so that callers can still compare
// it with later errors before making it a text.
[[nodiscard]] std::expected<void, int> write_all(int fd, std::string_view text)
{
    while (!text.empty()) {
        const auto n = ::write(fd, text.data(), text.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return std::unexpected(errno);
        }
        // A write may take fewer bytes than it was given; the loop goes on with the rest.
        text.remove_prefix(static_cast<std::size_t>(n));
    }
    return {};
}

// Stands for both ways of running out: the candidates ended with an empty name, or all the
// attempts met a taken one.
std::string exhausted(const std::filesystem::path& folder)
{
    return lib::os_error_text(EEXIST) + ": " + folder.string();
}

// Candidates are made relative to `dirfd` (AT_FDCWD: to the folder's path itself).
[[nodiscard]] std::expected<std::filesystem::path, std::string> write_new_file_at(int dirfd, const std::filesystem::path& folder,
                                                                    const NameCandidate& name, std::string_view text)
{
    for (int k = 0; k < max_name_attempts; ++k) {
        const auto candidate = name(k);
        if (candidate.empty())
            break;
        const auto path = folder / candidate;
        // With an open folder the name alone is resolved against its descriptor, so the file lands
        // in that very folder even if its path has since come to mean another. The full path is
        // still what the caller gets back.
        const auto at = dirfd == AT_FDCWD ? path : std::filesystem::path(candidate);
        // O_EXCL makes the check and the creation one step. A separate test for existence would
        // let two backups pick the same name.
        const int fd = ::openat(dirfd, at.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return std::unexpected(lib::os_error_text(errno));
        }
        // The text is on the disk when the file is handed on (its folder's entry is the
        // caller's to sync, with the folder).
        auto written = write_all(fd, text);
        // Syncing is skipped after a failed write, so the first error is the one reported.
        if (written && ::fsync(fd) != 0)
            written = std::unexpected(errno);
        // The file is closed even after a failure, so the descriptor does not leak, and an error
        // that only shows at closing still counts as a failed write.
        const int closed = ::close(fd) == 0 ? 0 : errno;
        if (!written || closed != 0) {
            ::unlinkat(dirfd, at.c_str(), 0);
            return std::unexpected(lib::os_error_text(written ? closed : written.error()));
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
        // An existing file or link of that name also gives EEXIST, so anything in the way moves on
        // to the next candidate.
        if (::mkdir(path.c_str(), 0755) == 0)
            return path;
        if (errno != EEXIST)
            return std::unexpected(lib::os_error_text(errno));
    }
    return std::unexpected(exhausted(folder));
}

namespace {

constexpr std::size_t buffer_size = 64 * 1024;

} // namespace

// Two files are made: the empty one holds the name against other backups, and the temporary one
// takes the text. For "Book.md" the second is ".Book.md.part".
std::expected<NewFile, std::string> NewFile::claim(const utils::OwnFolder& folder, const NameCandidate& name)
{
    for (int k = 0; k < max_name_attempts; ++k) {
        const auto candidate = name(k);
        if (candidate.empty())
            break;
        const int claimed = ::openat(folder.fd(), candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (claimed < 0) {
            if (errno == EEXIST)
                continue;
            return std::unexpected(lib::os_error_text(errno));
        }
        ::close(claimed);
        const auto temporary = "." + candidate + ".part";
        // O_TRUNC instead of O_EXCL lets a temporary file left by an interrupted run be emptied
        // and used again. Claims made here do not collide on it, since each takes the final name
        // first.
        const int fd = ::openat(folder.fd(), temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC,
                                0644);
        if (fd < 0) {
            // The error is saved first because unlinkat may overwrite errno.
            const int error = errno;
            ::unlinkat(folder.fd(), candidate.c_str(), 0);
            return std::unexpected(lib::os_error_text(error));
        }
        return NewFile(folder.fd(), folder.path(), candidate, temporary, fd);
    }
    return std::unexpected(exhausted(folder.path()));
}

// The source is left with no descriptor and marked finished, so its destructor neither closes the
// file nor removes the names that now belong to the new object.
NewFile::NewFile(NewFile&& other) noexcept
    : m_dirfd(other.m_dirfd)
    , m_folder(std::move(other.m_folder))
    , m_name(std::move(other.m_name))
    , m_temporary(std::move(other.m_temporary))
    , m_fd(std::exchange(other.m_fd, -1))
    , m_buffer(std::move(other.m_buffer))
    , m_size(other.m_size)
    , m_finished(std::exchange(other.m_finished, true))
{
}

// Relies on the borrowed folder descriptor, so the OwnFolder must outlive this object. After a
// failed finish the descriptor may already be gone while both names still have to be removed,
// hence two separate checks.
NewFile::~NewFile()
{
    if (m_fd >= 0)
        ::close(m_fd);
    if (m_finished)
        return;
    ::unlinkat(m_dirfd, m_temporary.c_str(), 0);
    ::unlinkat(m_dirfd, m_name.c_str(), 0);
}

std::expected<void, std::string> NewFile::flush()
{
    if (auto written = write_all(m_fd, m_buffer); !written)
        return std::unexpected(lib::os_error_text(written.error()));
    m_buffer.clear();
    return {};
}

// Small pieces gather in the buffer. With 60 KiB held and 10 KiB coming, the sum passes 64 KiB, so
// the 60 are written out and the 10 start a new buffer. A piece of 64 KiB or more goes straight to
// the file, after the flush so that the order is kept.
std::expected<void, std::string> NewFile::write(std::string_view text)
{
    // Counts text still in the buffer too, so the size can be ahead of what the file holds.
    m_size += text.size();
    if (m_buffer.size() + text.size() <= buffer_size) {
        m_buffer.append(text);
        return {};
    }
    if (auto flushed = flush(); !flushed)
        return flushed;
    if (text.size() >= buffer_size) {
        if (auto written = write_all(m_fd, text); !written)
            return std::unexpected(lib::os_error_text(written.error()));
        return {};
    }
    m_buffer.append(text);
    return {};
}

std::expected<std::filesystem::path, std::string> NewFile::finish()
{
    if (auto flushed = flush(); !flushed)
        return std::unexpected(flushed.error());
    // The text is on the disk before the name is, and the name before the caller logs
    // the file: a power cut leaves no logged name over an empty or torn file. A failure
    // leaves the file unfinished, so both names go.
    const int fd = std::exchange(m_fd, -1);
    const int synced = ::fsync(fd) == 0 ? 0 : errno;
    const int closed = ::close(fd) == 0 ? 0 : errno;
    if (synced != 0 || closed != 0)
        return std::unexpected(lib::os_error_text(synced != 0 ? synced : closed));
    // The rename replaces the empty claimed file in one step, so a reader of that name sees either
    // nothing or the whole text.
    if (::renameat(m_dirfd, m_temporary.c_str(), m_dirfd, m_name.c_str()) != 0)
        return std::unexpected(lib::os_error_text(errno));
    if (auto named = utils::sync_folder(m_dirfd); !named)
        return std::unexpected(std::move(named.error()));
    // Set only after the folder is synced; until then the destructor would remove the file even
    // under its final name.
    m_finished = true;
    return m_folder / m_name;
}

NameCandidate numbered(std::string stem, std::string extension)
{
    // The strings are moved into the function, which may be called after this one has returned.
    // Candidate 1 is the second file of the name and so is numbered 2.
    return [stem = std::move(stem), extension = std::move(extension)](int k) {
        return k == 0 ? stem + extension : stem + " (" + std::to_string(k + 1) + ")" + extension;
    };
}

} // namespace folvane::commands::backup
