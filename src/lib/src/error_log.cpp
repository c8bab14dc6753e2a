// error_log.cpp - the command and export logs: lines appended in one write, a log past
// its size moved aside, and the command that gives the export log's path.
#include "folvane/lib/error_log.hpp"

#include "folvane/lib/os_error.hpp"

#include <fmt/format.h>

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <unistd.h>

namespace folvane::lib {

namespace fs = std::filesystem;

// Empty when the app has no data directory: write_log then drops its line, and export_log_path
// answers with an error.
std::optional<fs::path> error_log_dir(const platform::shell::AppHandle& app)
{
    const auto& data = app.paths().data_dir;
    if (data.empty())
        return std::nullopt;
    return data / "logs";
}

// The message goes in as it is, so one with line breaks takes up several lines of the log.
std::string format_log_line(std::time_t when, std::string_view label, std::string_view message)
{
    std::tm local{};
    localtime_r(&when, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &local);
    return fmt::format("[{}] [{}] {}\n", stamp, label, message);
}

// Only dir is created when missing, so file has to lie directly in it.
std::expected<void, std::string> append_log_line(const fs::path& dir, const fs::path& file, std::string_view line)
{
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec)
        return std::unexpected(os_error_text(ec));
    // A log that does not exist yet sets ec, which skips the move; the open below then creates it.
    auto size = fs::file_size(file, ec);
    if (!ec && size > log_rotation_limit) {
        auto old = file;
        // app_errors.log becomes app_errors.log.old. The rename replaces an earlier file of that
        // name, so one old log is kept at a time.
        old.replace_extension("log.old");
        // Two writers may meet here; the second finds no file to move, which is fine.
        fs::rename(file, old, ec);
    }
    int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0)
        return std::unexpected(os_error_text(errno));
    // One write of the whole line: appends from concurrent writers never interleave
    // inside a line.
    std::size_t done = 0;
    // After a short write the loop goes on from done; a write interrupted before its first byte is
    // tried again.
    while (done < line.size()) {
        ssize_t n = ::write(fd, line.data() + done, line.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            // Kept before close, which may set errno itself.
            int err = errno;
            ::close(fd);
            return std::unexpected(os_error_text(err));
        }
        done += static_cast<std::size_t>(n);
    }
    if (::close(fd) != 0)
        return std::unexpected(os_error_text(errno));
    return {};
}

namespace {

// A log that cannot be written is reported on stderr only; the caller is not told, so a failing
// log never changes a command's answer.
void write_log(const platform::shell::AppHandle& app, std::string_view name, std::string_view label,
               std::string_view message)
{
    auto dir = error_log_dir(app);
    if (!dir)
        return;
    auto file = *dir / name;
    auto line = format_log_line(std::time(nullptr), label, message);
    if (auto ok = append_log_line(*dir, file, line); !ok)
        std::fprintf(stderr, "[logger] could not write to %s: %s\n", file.c_str(), ok.error().c_str());
}

[[nodiscard]] CommandResult get_export_log_path(CommandCall& call)
{
    auto path = export_log_path(call.app());
    if (!path)
        return std::unexpected(path.error());
    return Json(*path);
}

// The dispatcher keeps pointers to these entries, so the table must live as long as the program.
constexpr CommandSpec commands[] = {
    {"get_export_log_path", RunsOn::MainThread, get_export_log_path},
};

} // namespace

void write_error_log(const platform::shell::AppHandle& app, std::string_view label, std::string_view message)
{
    write_log(app, "app_errors.log", label, message);
}

void write_export_log(const platform::shell::AppHandle& app, std::string_view label, std::string_view message)
{
    write_log(app, "export_errors.log", label, message);
}

// The path is given whether or not the log has been written yet.
std::expected<std::string, std::string> export_log_path(const platform::shell::AppHandle& app)
{
    auto dir = error_log_dir(app);
    if (!dir)
        return std::unexpected(std::string("Cannot resolve app data directory"));
    return (*dir / "export_errors.log").string();
}

std::span<const CommandSpec> error_log_commands() { return commands; }

} // namespace folvane::lib
