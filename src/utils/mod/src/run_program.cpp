#include "folvane/utils/run_program.hpp"

#include "folvane/lib/os_error.hpp"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace folvane::utils {

namespace {

using SteadyClock = std::chrono::steady_clock;

// Closes a descriptor when it goes out of scope.
struct Fd {
    int fd = -1;
    Fd() = default;
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd() { reset(); }
    void reset()
    {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
};

struct Pipe {
    Fd read_end;
    Fd write_end;
    bool open()
    {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0)
            return false;
        read_end.fd = fds[0];
        write_end.fd = fds[1];
        return true;
    }
};

// posix_spawn attributes and file actions, released on every path.
struct SpawnSetup {
    posix_spawnattr_t attr{};
    posix_spawn_file_actions_t actions{};
    SpawnSetup(const ProgramOptions& options, int out_fd, int err_fd)
    {
        posix_spawnattr_init(&attr);
        posix_spawn_file_actions_init(&actions);
        // No blocked signals and default handlers in the child, whatever the threads of
        // this process set up; a group of its own, so a timeout ends its helpers too.
        sigset_t none, all;
        sigemptyset(&none);
        sigfillset(&all);
        posix_spawnattr_setsigmask(&attr, &none);
        posix_spawnattr_setsigdefault(&attr, &all);
        posix_spawnattr_setpgroup(&attr, 0);
        posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP);
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_adddup2(&actions, out_fd, STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&actions, err_fd, STDERR_FILENO);
        if (!options.folder.empty())
            posix_spawn_file_actions_addchdir_np(&actions, options.folder.c_str());
    }
    ~SpawnSetup()
    {
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attr);
    }
    SpawnSetup(const SpawnSetup&) = delete;
    SpawnSetup& operator=(const SpawnSetup&) = delete;
};

// Reads what is there of one stream; false once it has ended.
bool drain(Fd& fd, std::string& into, std::size_t cap)
{
    char buffer[4096];
    for (;;) {
        const auto n = ::read(fd.fd, buffer, sizeof buffer);
        if (n > 0) {
            if (into.size() < cap)
                into.append(buffer, std::min(static_cast<std::size_t>(n), cap - into.size()));
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno == EAGAIN)
            return true;
        fd.reset();
        return false;
    }
}

void record_status(ProgramRun& run, int status)
{
    if (WIFEXITED(status)) {
        run.end = ProgramRun::End::Exited;
        run.status = WEXITSTATUS(status);
    } else {
        run.end = ProgramRun::End::Signalled;
    }
}

} // namespace

ProgramRun run_program(const std::vector<std::string>& argv, const ProgramOptions& options)
{
    ProgramRun run;
    if (argv.empty()) {
        run.start_error = "no program named";
        return run;
    }
    Pipe out;
    Pipe err;
    if (!out.open() || !err.open()) {
        run.start_error = lib::os_error_text(errno);
        return run;
    }
    std::vector<char*> args;
    for (const auto& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);

    pid_t pid = -1;
    int spawned = 0;
    {
        SpawnSetup setup(options, out.write_end.fd, err.write_end.fd);
        spawned = ::posix_spawnp(&pid, args[0], &setup.actions, &setup.attr, args.data(), environ);
    }
    out.write_end.reset();
    err.write_end.reset();
    if (spawned != 0) {
        run.start_error = lib::os_error_text(spawned);
        return run;
    }
    ::fcntl(out.read_end.fd, F_SETFL, O_NONBLOCK);
    ::fcntl(err.read_end.fd, F_SETFL, O_NONBLOCK);

    // Reads both streams until the program has ended (a helper it left behind may keep
    // the pipes open: its end, not the pipes', ends the wait) or the limit is reached.
    const auto deadline = SteadyClock::now() + options.limit;
    for (;;) {
        int status = 0;
        const pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid) {
            if (out.read_end.fd >= 0)
                drain(out.read_end, run.output, options.output_cap);
            if (err.read_end.fd >= 0)
                drain(err.read_end, run.errors, options.output_cap);
            record_status(run, status);
            return run;
        }
        if (done < 0 && errno != EINTR) {
            run.end = ProgramRun::End::Signalled; // reaped elsewhere: its status is lost
            return run;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - SteadyClock::now());
        if (left.count() <= 0) {
            ::kill(-pid, SIGKILL);
            ::kill(pid, SIGKILL);
            while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
            run.end = ProgramRun::End::TimedOut;
            return run;
        }
        // A short wait at a time, so the program's end is seen soon even while a
        // helper holds the pipes open.
        const int wait_ms = static_cast<int>(std::min<long long>(left.count(), 50));
        // A stream that has ended is -1 here, which poll passes over.
        pollfd fds[2] = {{out.read_end.fd, POLLIN, 0}, {err.read_end.fd, POLLIN, 0}};
        const int ready = ::poll(fds, 2, wait_ms);
        if (ready < 0 && errno != EINTR) {
            std::this_thread::sleep_for(std::chrono::milliseconds(wait_ms));
            continue;
        }
        if (ready <= 0)
            continue;
        if (fds[0].revents != 0)
            drain(out.read_end, run.output, options.output_cap);
        if (fds[1].revents != 0)
            drain(err.read_end, run.errors, options.output_cap);
    }
}

std::optional<int> run_program(const std::vector<std::string>& argv, const std::filesystem::path& folder,
                               std::chrono::milliseconds limit, std::string* output)
{
    // Only a short answer is expected of the programs that callers of this form run.
    constexpr std::size_t short_answer = 64 * 1024;
    auto run = run_program(argv, ProgramOptions{.folder = folder, .limit = limit, .output_cap = short_answer});
    if (output)
        output->append(run.output);
    if (run.end != ProgramRun::End::Exited)
        return std::nullopt;
    return run.status;
}

} // namespace folvane::utils
