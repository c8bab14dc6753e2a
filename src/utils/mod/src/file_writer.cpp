// file_writer.cpp - pending files committed over their target in one rename, and
// scratch files that live as long as their object.
// A large file that a commit replaces is first given a hidden name and removed on a
// thread of its own; the process waits for those removals before it exits.
#include "folvane/utils/file_writer.hpp"

#include "folvane/lib/os_error.hpp"
#include "folvane/utils/slugify.hpp"

#include <fmt/format.h>

#include <algorithm>

#include <cerrno>
#include <condition_variable>
#include <cstdlib>
#include <fcntl.h>
#include <mutex>
#include <optional>
#include <random>
#include <sys/stat.h>
#include <thread>
#include <utility>
#include <unistd.h>

namespace folvane::utils {

namespace fs = std::filesystem;

namespace {

// A name taken by someone else moves on to the next random one; this many tries make a
// clash of 64-bit names a practical impossibility.
constexpr int max_name_attempts = 100;

std::string random_tag()
{
    thread_local std::mt19937_64 generator{std::random_device{}()};
    return fmt::format("{:016x}", generator());
}

std::unexpected<std::string> os_failure(int error) { return std::unexpected(lib::os_error_text(error)); }

[[nodiscard]] std::expected<void, int> file_writer_write_all(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const auto n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return std::unexpected(errno);
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return {};
}

// Creates the first free name that `name_for` gives; the descriptor and the path.
template <class NameFor>
[[nodiscard]] std::expected<std::pair<int, fs::path>, int> create_exclusive(const fs::path& folder, NameFor&& name_for,
                                                              mode_t mode)
{
    for (int attempt = 0; attempt < max_name_attempts; ++attempt) {
        auto path = folder / name_for(random_tag());
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0)
            return std::pair{fd, std::move(path)};
        if (errno != EEXIST)
            return std::unexpected(errno);
    }
    return std::unexpected(EEXIST);
}

// ".<stem>.<tag><extension>" beside `target`: hidden, on its file system (a rename never
// crosses one), with the extension kept for programs that go by it. The stem is cut so
// that the name stays within the usual 255 bytes.
auto hidden_names_beside(const fs::path& target)
{
    return [kept = "." + std::string(cut_at_character(target.stem().string(), max_name_bytes)),
            extension = target.extension().string()](const std::string& tag) { return kept + "." + tag + extension; };
}

// Replaced files at least this large are removed off the committing thread (see commit()).
constexpr off_t large_replaced_bytes = 256 << 10;

// The removals of replaced files still running, which the process waits for before it
// ends: a hidden copy of an old export is never left behind by an orderly exit.
struct Removals {
    std::mutex mutex;
    std::condition_variable finished;
    int running = 0;
};

Removals& removals()
{
    static Removals& instance = *new Removals; // never destroyed: a removal may outlive main
    return instance;
}

void wait_at_exit() { wait_for_file_removals(); }

void remove_later(fs::path path)
{
    Removals& r = removals();
    {
        const std::lock_guard lock(r.mutex);
        static const bool waits_at_exit = std::atexit(&wait_at_exit) == 0;
        if (waits_at_exit)
            ++r.running;
        else
            return (void)::unlink(path.c_str());
    }
    const auto remove = [&r](const fs::path& name) {
        ::unlink(name.c_str());
        const std::lock_guard lock(r.mutex);
        if (--r.running == 0)
            r.finished.notify_all();
    };
    try {
        std::thread([remove, name = path] { remove(name); }).detach();
    } catch (...) {
        remove(path); // no thread to be had: here, as before
    }
}

// A second, hidden name for the large file at `target` that a rename is about to
// replace; none for a small file, or where the file system has no such names.
std::optional<fs::path> hold_replaced(const fs::path& target)
{
    struct stat info{};
    if (::stat(target.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_size < large_replaced_bytes)
        return std::nullopt;
    const auto name_for = hidden_names_beside(target);
    for (int attempt = 0; attempt < max_name_attempts; ++attempt) {
        auto held = target.parent_path() / name_for(random_tag());
        if (::link(target.c_str(), held.c_str()) == 0)
            return held;
        if (errno != EEXIST)
            return std::nullopt;
    }
    return std::nullopt;
}

void sync_folder(const fs::path& folder)
{
    // After the rename the new content is in place; a folder that cannot be synced
    // (some file systems refuse) does not undo that, so the result is not reported.
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

// The file that a chain of symbolic links starting at `path` ends at (it may not exist
// yet); `path` itself when it is no link.
[[nodiscard]] std::expected<fs::path, int> link_end(fs::path path)
{
    constexpr int max_links = 40; // the system's own limit when it follows a path
    for (int followed = 0; followed < max_links; ++followed) {
        struct stat info{};
        if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
            return path;
        std::error_code ec;
        auto next = fs::read_symlink(path, ec);
        if (ec)
            return std::unexpected(ec.value());
        path = next.is_absolute() ? std::move(next) : path.parent_path() / next;
    }
    return std::unexpected(ELOOP);
}

// What a file of type `mode` is called in a refusal.
std::string_view kind_of(mode_t mode)
{
    if (S_ISDIR(mode))
        return "a folder";
    if (S_ISFIFO(mode))
        return "a named pipe";
    if (S_ISSOCK(mode))
        return "a socket";
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return "a device";
    return "a special file";
}

// The extensions of the files the program writes; a name that is one of them alone
// (".pdf") is a name the writer never typed.
constexpr std::string_view written_extensions[] = {".pdf", ".epub", ".docx", ".rtf", ".md",
                                                   ".markdown", ".html", ".htm", ".txt"};

bool is_only_an_extension(const std::string& name)
{
    std::string lower;
    for (const char c : name)
        lower.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c);
    return std::ranges::find(written_extensions, lower) != std::end(written_extensions);
}

// The refusal of a target that exists and is no regular file.
std::optional<std::string> not_regular_refusal(const fs::path& shown, const fs::path& end)
{
    struct stat info{};
    if (::stat(end.c_str(), &info) != 0 || S_ISREG(info.st_mode))
        return std::nullopt;
    return shown.string() + " is " + std::string(kind_of(info.st_mode)) + ", not a regular file";
}

} // namespace

std::optional<std::string> replaced_file_refusal(const fs::path& target)
{
    const std::string shown = target.string();
    if (shown.empty())
        return std::string("No file was named to write");
    const std::string name = target.filename().string();
    if (shown.ends_with('/') || name == "." || name == "..")
        return shown + " names a folder, not a file";
    if (is_only_an_extension(name))
        return shown + " has no name before its extension";
    auto end = link_end(target);
    if (!end)
        return shown + ": " + lib::os_error_text(end.error());
    if (auto refused = not_regular_refusal(target, *end))
        return refused;
    struct stat info{};
    if (::stat(end->c_str(), &info) == 0)
        return std::nullopt;
    // Not there yet: it is made in the nearest folder above that exists, which must be one.
    for (fs::path at = end->parent_path(); !at.empty(); at = at.parent_path()) {
        if (::stat(at.c_str(), &info) == 0) {
            if (!S_ISDIR(info.st_mode))
                return at.string() + " is not a folder";
            break;
        }
        if (at == at.parent_path())
            break;
    }
    return std::nullopt;
}

PendingFile::PendingFile(fs::path target, fs::path path, int fd)
    : m_target(std::move(target))
    , m_path(std::move(path))
    , m_fd(fd)
{
}

PendingFile::PendingFile(PendingFile&& other) noexcept
    : m_target(std::move(other.m_target))
    , m_path(std::move(other.m_path))
    , m_fd(std::exchange(other.m_fd, -1))
    , m_committed(std::exchange(other.m_committed, true))
{
}

PendingFile& PendingFile::operator=(PendingFile&& other) noexcept
{
    if (this != &other) {
        discard();
        m_target = std::move(other.m_target);
        m_path = std::move(other.m_path);
        m_fd = std::exchange(other.m_fd, -1);
        m_committed = std::exchange(other.m_committed, true);
    }
    return *this;
}

PendingFile::~PendingFile() { discard(); }

void PendingFile::discard()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    if (!m_committed && !m_path.empty())
        ::unlink(m_path.c_str());
    m_committed = true;
}

std::expected<PendingFile, std::string> PendingFile::create(const fs::path& chosen)
{
    if (auto refused = replaced_file_refusal(chosen))
        return std::unexpected(std::move(*refused));
    // A link is written through: the file it names gets the new content and the link
    // stays, as when the file is written in place.
    auto end = link_end(chosen);
    if (!end)
        return os_failure(end.error());
    const fs::path& target = *end;
    std::optional<mode_t> existing_mode;
    if (struct stat existing{}; ::stat(target.c_str(), &existing) == 0 && S_ISREG(existing.st_mode))
        existing_mode = existing.st_mode & 07777;
    auto created = create_exclusive(target.parent_path(), hidden_names_beside(target), existing_mode.value_or(0644));
    if (!created)
        return os_failure(created.error());
    // The umask narrowed the bits at creation; an existing target's are set as they were.
    if (existing_mode)
        ::fchmod(created->first, *existing_mode);
    return PendingFile(target, std::move(created->second), created->first);
}

std::expected<void, std::string> PendingFile::write(std::string_view bytes)
{
    if (m_fd < 0)
        return os_failure(EBADF);
    if (auto written = file_writer_write_all(m_fd, bytes); !written)
        return os_failure(written.error());
    return {};
}

std::expected<void, std::string> PendingFile::commit()
{
    if (m_committed)
        return os_failure(EBADF);
    if (m_fd >= 0) {
        const int closed = ::close(std::exchange(m_fd, -1));
        if (closed != 0)
            return os_failure(errno);
    }
    // Opened anew by name: a program given path() may have written a file of its own
    // there, and that file is the one to sync.
    const int fd = ::open(m_path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return os_failure(errno);
    const int synced = ::fsync(fd);
    const int sync_error = errno;
    ::close(fd);
    if (synced != 0)
        return os_failure(sync_error);
    // A rename over a large file frees the file's blocks before it returns, a millisecond
    // or more (longer where freed blocks are trimmed at once). The old file is first given
    // a hidden name beside it, so the rename only takes a name from it, and it is removed
    // on a thread of its own once the new file is in place. A crash in between leaves it
    // beside the target like a pending file.
    // Looked at again just before the rename: something put under the name since
    // create() is replaced no more readily than what was there then.
    if (auto refused = not_regular_refusal(m_target, m_target))
        return std::unexpected(std::move(*refused));
    std::optional<fs::path> replaced = hold_replaced(m_target);
    if (::rename(m_path.c_str(), m_target.c_str()) != 0) {
        const int error = errno;
        if (replaced)
            ::unlink(replaced->c_str());
        return os_failure(error);
    }
    m_committed = true;
    sync_folder(m_target.parent_path());
    if (replaced)
        remove_later(std::move(*replaced));
    return {};
}

void wait_for_file_removals()
{
    Removals& r = removals();
    std::unique_lock lock(r.mutex);
    r.finished.wait(lock, [&] { return r.running == 0; });
}

std::expected<void, std::string> replace_file(const fs::path& target, std::string_view bytes)
{
    auto file = PendingFile::create(target);
    if (!file)
        return std::unexpected(std::move(file.error()));
    if (auto written = file->write(bytes); !written)
        return written;
    return file->commit();
}

std::expected<ScratchFile, std::string> ScratchFile::create(const fs::path& folder, std::string_view prefix,
                                                            std::string_view suffix, std::string_view bytes)
{
    auto created = create_exclusive(
        folder, [&](const std::string& tag) { return std::string(prefix) + tag + std::string(suffix); }, 0600);
    if (!created)
        return os_failure(created.error());
    ScratchFile scratch(std::move(created->second));
    auto written = file_writer_write_all(created->first, bytes);
    const int closed = ::close(created->first);
    if (!written)
        return os_failure(written.error());
    if (closed != 0)
        return os_failure(errno);
    return scratch;
}

ScratchFile::ScratchFile(ScratchFile&& other) noexcept
    : m_path(std::exchange(other.m_path, fs::path()))
{
}

ScratchFile& ScratchFile::operator=(ScratchFile&& other) noexcept
{
    if (this != &other) {
        if (!m_path.empty())
            ::unlink(m_path.c_str());
        m_path = std::exchange(other.m_path, fs::path());
    }
    return *this;
}

ScratchFile::~ScratchFile()
{
    if (!m_path.empty())
        ::unlink(m_path.c_str());
}

} // namespace folvane::utils
