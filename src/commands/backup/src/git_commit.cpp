#include "folvane/commands/backup/git_commit.hpp"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace folvane::commands::backup {

namespace {

// Closes a descriptor when it goes out of scope.
struct Fd {
    int fd = -1;
    ~Fd()
    {
        if (fd >= 0)
            ::close(fd);
    }
    void reset()
    {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
};

std::optional<int> wait_until(pid_t pid, std::chrono::steady_clock::time_point deadline)
{
    for (;;) {
        int status = 0;
        const pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid)
            return WIFEXITED(status) ? std::optional<int>(WEXITSTATUS(status)) : std::nullopt;
        if (done < 0 && errno != EINTR)
            return std::nullopt;
        if (std::chrono::steady_clock::now() >= deadline) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            return std::nullopt;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

} // namespace

bool program_on_path(const std::string& name)
{
    const char* path = std::getenv("PATH");
    std::string_view rest = path == nullptr ? "" : path;
    while (!rest.empty()) {
        const auto colon = rest.find(':');
        const auto dir = rest.substr(0, colon);
        if (!dir.empty() && ::access((std::filesystem::path(dir) / name).c_str(), X_OK) == 0)
            return true;
        if (colon == std::string_view::npos)
            break;
        rest.remove_prefix(colon + 1);
    }
    return false;
}

std::optional<int> run_program(const std::vector<std::string>& argv, const std::filesystem::path& folder,
                               std::chrono::milliseconds limit, std::string* output)
{
    if (argv.empty())
        return std::nullopt;
    Fd read_end;
    Fd write_end;
    if (output) {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0)
            return std::nullopt;
        read_end.fd = fds[0];
        write_end.fd = fds[1];
    }

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    if (output)
        posix_spawn_file_actions_adddup2(&actions, write_end.fd, STDOUT_FILENO);
    else
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());

    std::vector<char*> args;
    for (const auto& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = -1;
    const int spawned = ::posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    write_end.reset();
    if (spawned != 0)
        return std::nullopt;

    const auto deadline = std::chrono::steady_clock::now() + limit;
    if (output) {
        char buffer[512];
        for (;;) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0)
                break;
            pollfd fd{read_end.fd, POLLIN, 0};
            const int ready = ::poll(&fd, 1, static_cast<int>(left.count()));
            if (ready < 0 && errno == EINTR)
                continue;
            if (ready <= 0)
                break;
            const auto n = ::read(read_end.fd, buffer, sizeof buffer);
            if (n <= 0)
                break;
            if (output->size() < 64 * 1024) // a cap: only a short answer is expected
                output->append(buffer, static_cast<std::size_t>(n));
        }
    }
    return wait_until(pid, deadline);
}

bool commit_backup_file(const std::filesystem::path& repo, const std::filesystem::path& file,
                        const std::string& message)
{
    std::error_code ec;
    if (!std::filesystem::exists(std::filesystem::symlink_status(repo / ".git", ec)))
        return false;
    if (!program_on_path("git"))
        return false;
    std::string answer;
    const auto inside = run_program({"git", "rev-parse", "--is-inside-work-tree"}, repo, git_time_limit, &answer);
    if (inside != 0 || !answer.starts_with("true"))
        return false;
    const auto added = run_program({"git", "add", file.string()}, repo, git_time_limit);
    // The commit runs even when the add failed: the file may have been staged before.
    const auto committed = run_program({"git", "commit", "-m", message}, repo, git_time_limit);
    return added == 0 && committed == 0;
}

} // namespace folvane::commands::backup
