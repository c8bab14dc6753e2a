// import_file.cpp - the checks every imported file passes before its text is read: its
// size from the metadata, its first bytes for PDF and binary files, and a bounded read.

#include "folvane/commands/import/import_file.hpp"

#include "folvane/lib/os_error.hpp"
#include "folvane/utils/export_errors.hpp"
#include "folvane/utils/file_extension.hpp"
#include "folvane/utils/utf8.hpp"

#include "platform/unicode/utf8.hpp"

#include <fmt/format.h>

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace folvane::commands::import {

namespace {

constexpr std::size_t head_bytes = 512;
constexpr std::string_view cannot_read = "Cannot read file: ";

// An open file descriptor, closed on every path out.
class Fd {
public:
    explicit Fd(const std::filesystem::path& path)
        // Non-blocking, so that a named pipe given as the file fails at once instead of
        // waiting for a writer; regular files read the same either way.
        : m_fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK))
    {
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    [[nodiscard]] bool is_open() const { return m_fd >= 0; }
    // One read call, retried only when a signal interrupted it; -1 on failure.
    [[nodiscard]] ssize_t read(char* into, std::size_t size) const
    {
        for (;;) {
            const ssize_t n = ::read(m_fd, into, size);
            if (n >= 0 || errno != EINTR)
                return n;
        }
    }

private:
    int m_fd;
};

std::string lower_case(const std::string& text)
{
    return platform::unicode::utf8(icu::UnicodeString::fromUTF8(text).toLower(icu::Locale::getRoot()));
}

std::string too_large(std::uint64_t size)
{
    return fmt::format("File is too large ({:.1f} MB). Maximum import size is 50 MB.",
                       static_cast<double>(size) / 1'048'576.0);
}

} // namespace

std::expected<ImportFileHead, std::string> read_import_file_head(const std::filesystem::path& path)
{
    ImportFileHead out;
    out.extension = lower_case(utils::file_extension(path).value_or(""));
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return std::unexpected(std::string(cannot_read) + lib::os_error_text(errno));
    // A pipe or a device reads as an empty or endless file: never a book. A folder fails
    // below with the system's own word for it.
    if (!S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode))
        return std::unexpected(std::string(cannot_read) + path.string() + " is not a regular file");
    if (static_cast<std::uint64_t>(info.st_size) > max_import_bytes)
        return std::unexpected(too_large(static_cast<std::uint64_t>(info.st_size)));
    Fd file(path);
    if (!file.is_open())
        return std::unexpected(std::string(cannot_read) + lib::os_error_text(errno));
    std::array<char, head_bytes> head{};
    const ssize_t n = file.read(head.data(), head.size());
    if (n < 0)
        return std::unexpected(std::string(cannot_read) + lib::os_error_text(errno));
    out.head.assign(head.data(), static_cast<std::size_t>(n));
    return out;
}

std::string default_import_title(const std::filesystem::path& path)
{
    const std::string name = path.filename().string();
    if (name.empty() || !utils::is_valid_utf8(name))
        return "Imported Book";
    const auto dot = name.rfind('.');
    if (name == ".." || dot == std::string::npos || dot == 0)
        return name;
    return name.substr(0, dot);
}

bool starts_as_pdf(std::string_view head) { return head.starts_with("%PDF"); }

bool looks_binary(std::string_view head) { return std::count(head.begin(), head.end(), '\0') > 5; }

std::expected<std::string, std::string> read_import_bytes(const std::filesystem::path& path)
{
    Fd file(path);
    if (!file.is_open())
        return std::unexpected(lib::os_error_text(errno));
    std::string bytes;
    std::array<char, 64 * 1024> chunk;
    for (;;) {
        const ssize_t n = file.read(chunk.data(), chunk.size());
        if (n < 0)
            return std::unexpected(lib::os_error_text(errno));
        if (n == 0)
            return bytes;
        bytes.append(chunk.data(), static_cast<std::size_t>(n));
        // The size was checked before; a file that grew since (or a device) stops here.
        if (bytes.size() > max_import_bytes)
            return std::unexpected(std::string("the file grew past the import limit of 50 MB while it was read"));
    }
}

std::expected<std::string, std::string> read_import_text(const std::filesystem::path& path)
{
    auto bytes = read_import_bytes(path);
    if (bytes && !utils::is_valid_utf8(*bytes))
        bytes = std::unexpected(std::string("the file is not valid UTF-8 text"));
    return utils::map_read_file_error(std::move(bytes));
}

} // namespace folvane::commands::import
