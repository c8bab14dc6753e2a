/*
 * Starts other programs and replaces the running one. launch_program() spawns the child with clean
 * signal settings, then leaves a detached thread to watch it: an early failure rejects the call,
 * while a success or a child still running after the settle time resolves it. The same thread goes
 * on to reap the child. restart_program() returns only when it failed, with the reason as text.
 */
#include "platform/shell/launch.hpp"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <thread>

extern char** environ;

namespace platform::shell {

namespace {

// posix_spawn attributes and file actions, released on every path.
struct SpawnSetup {
    posix_spawnattr_t attr{};
    posix_spawn_file_actions_t actions{};
    SpawnSetup()
    {
        posix_spawnattr_init(&attr);
        posix_spawn_file_actions_init(&actions);
        // The child starts with no blocked signals and default handlers, whatever the
        // threads of this process set up for themselves.
        sigset_t none, all;
        sigemptyset(&none);
        sigfillset(&all);
        posix_spawnattr_setsigmask(&attr, &none);
        posix_spawnattr_setsigdefault(&attr, &all);
        // Without these flags the spawn ignores the mask and the default set given above.
        posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
        // The child reads end of file at once instead of sharing this process's standard input.
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    }
    ~SpawnSetup()
    {
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attr);
    }
    SpawnSetup(const SpawnSetup&) = delete;
    SpawnSetup& operator=(const SpawnSetup&) = delete;
};

// Expects the status of a child that has ended; the exit status is meaningful only when no signal
// ended it.
std::string status_text(const std::string& program, int status)
{
    if (WIFSIGNALED(status))
        return fmt::format("{} was stopped by signal {}", program, WTERMSIG(status));
    return fmt::format("{} failed with exit status {}", program, WEXITSTATUS(status));
}

} // namespace

void launch_program(std::vector<std::string> argv, Responder done, std::chrono::milliseconds settle)
{
    if (argv.empty()) {
        done.reject("could not start a program: no program named");
        return;
    }
    std::vector<char*> args;
    for (auto& arg : argv)
        args.push_back(arg.data());
    // The argument list must end in a null pointer. The others point into argv's own strings,
    // which therefore have to stay unchanged until the spawn returns.
    args.push_back(nullptr);

    pid_t pid = 0;
    int rc = 0;
    {
        SpawnSetup setup;
        rc = posix_spawnp(&pid, args[0], &setup.actions, &setup.attr, args.data(), environ);
    }
    // posix_spawnp returns the error number itself, so strerror() takes rc and not errno.
    if (rc != 0) {
        done.reject(fmt::format("could not start {}: {}", argv[0], std::strerror(rc)));
        return;
    }
    // A thread of its own, not a pool's: an opener may run as long as the browser it
    // started, and a pool's shutdown would wait for it.
    std::thread([pid, program = argv[0], done = std::move(done), settle]() mutable {
        using clock = std::chrono::steady_clock;
        auto deadline = clock::now() + settle;
        int status = 0;
        while (true) {
            auto got = waitpid(pid, &status, WNOHANG);
            if (got == pid) {
                if (WIFEXITED(status) && WEXITSTATUS(status) == 0)
                    done.resolve(nullptr);
                else
                    done.reject(status_text(program, status));
                return;
            }
            if (got < 0 && errno != EINTR) {
                done.resolve(nullptr); // reaped elsewhere; it did start
                return;
            }
            // Tested after the poll, so even a settle time of zero looks at the child once. With
            // 100 ms, an exit status of 1 after 50 ms is rejected; the same exit after 300 ms
            // comes when the call has already been resolved.
            if (clock::now() >= deadline)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        done.resolve(nullptr);
        // The answer is out, but the child still has to be waited for, or it would remain a zombie
        // after it ends.
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
}

std::filesystem::path running_program_file()
{
    std::error_code ec;
    auto path = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path() : path;
}

std::string restart_program(const std::filesystem::path& program, char** argv)
{
    if (program.empty())
        return "restart failed: the program's file is unknown";
    ::execv(program.c_str(), argv);
    return fmt::format("restart failed: {}: {}", program.string(), std::strerror(errno));
}

} // namespace platform::shell
