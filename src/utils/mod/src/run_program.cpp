// run_program.cpp - starting an external program, with or without network, reading its
// output and ending it at its time limit.
// A start without network is prepared whole before the fork, so the child makes only
// calls that are safe after a fork in a process with threads.
#include "folvane/utils/run_program.hpp"

#include "folvane/lib/os_error.hpp"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <expected>
#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <spawn.h>
#include <string_view>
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

// Where `name` runs from: itself when it names a path, else the first executable of
// that name on the PATH; empty when there is none.
std::string program_path(const std::string& name)
{
    if (name.find('/') != std::string::npos)
        return name;
    const char* path = std::getenv("PATH");
    std::string_view dirs = path && *path ? path : "/usr/local/bin:/usr/bin:/bin";
    while (true) {
        const auto colon = dirs.find(':');
        std::string dir(dirs.substr(0, colon));
        if (dir.empty())
            dir = ".";
        std::string candidate = dir + "/" + name;
        if (::access(candidate.c_str(), X_OK) == 0)
            return candidate;
        if (colon == std::string_view::npos)
            return {};
        dirs.remove_prefix(colon + 1);
    }
}

// The environment for a program without network: this one's, with every proxy variable
// pointing at the discard port of this machine, which nothing answers, and the
// exceptions to them taken away.
std::vector<std::string> environment_without_network()
{
    constexpr std::string_view proxy_names[] = {"http_proxy", "https_proxy", "all_proxy", "ftp_proxy", "HTTP_PROXY",
                                                "HTTPS_PROXY", "ALL_PROXY", "FTP_PROXY"};
    constexpr std::string_view dropped[] = {"no_proxy", "NO_PROXY"};
    std::vector<std::string> out;
    for (char** at = environ; at && *at; ++at) {
        const std::string_view entry = *at;
        const std::string_view name = entry.substr(0, entry.find('='));
        if (std::ranges::find(proxy_names, name) == std::end(proxy_names) &&
            std::ranges::find(dropped, name) == std::end(dropped))
            out.emplace_back(entry);
    }
    for (std::string_view name : proxy_names)
        out.push_back(std::string(name) + "=http://127.0.0.1:9");
    return out;
}

// Everything the child of a start without network needs, made before the fork: after it,
// only calls that are safe in the child of a process with threads are made.
struct IsolatedStart {
    std::string path;
    std::vector<std::string> environment;
    std::string uid_map;
    std::string gid_map;
};

// Writes `text` to a file of /proc; nothing when that is refused.
void write_proc(const char* file, const std::string& text)
{
    const int fd = ::open(file, O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return;
    (void)!::write(fd, text.data(), text.size());
    ::close(fd);
}

[[noreturn]] void start_isolated_child(const IsolatedStart& start, char* const* argv, char* const* envp,
                                       const ProgramOptions& options, int out_fd, int err_fd, int status_fd)
{
    ::setpgid(0, 0);
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    for (int sig = 1; sig < NSIG; ++sig) {
        struct sigaction action {};
        action.sa_handler = SIG_DFL;
        ::sigaction(sig, &action, nullptr);
    }
    const int in = ::open("/dev/null", O_RDONLY);
    if (in >= 0 && in != STDIN_FILENO) {
        ::dup2(in, STDIN_FILENO);
        ::close(in);
    }
    ::dup2(out_fd, STDOUT_FILENO);
    ::dup2(err_fd, STDERR_FILENO);
    int error = 0;
    if (!options.folder.empty() && ::chdir(options.folder.c_str()) != 0)
        error = errno;
    // A network namespace of its own: the right to make one, or a user namespace of its
    // own that gives it, its own user and group mapped to themselves.
    if (error == 0 && ::unshare(CLONE_NEWNET) != 0 && ::unshare(CLONE_NEWUSER | CLONE_NEWNET) == 0) {
        write_proc("/proc/self/setgroups", "deny");
        write_proc("/proc/self/uid_map", start.uid_map);
        write_proc("/proc/self/gid_map", start.gid_map);
    }
    if (error == 0) {
        ::execve(start.path.c_str(), argv, envp);
        error = errno;
    }
    (void)!::write(status_fd, &error, sizeof error);
    ::_exit(127);
}

// Starts the program without network; its process id, or the error that stopped it.
[[nodiscard]] std::expected<pid_t, int> spawn_without_network(char* const* argv, const ProgramOptions& options,
                                                int out_fd, int err_fd)
{
    IsolatedStart start{.path = program_path(argv[0]),
                        .environment = environment_without_network(),
                        .uid_map = std::to_string(::getuid()) + " " + std::to_string(::getuid()) + " 1",
                        .gid_map = std::to_string(::getgid()) + " " + std::to_string(::getgid()) + " 1"};
    if (start.path.empty())
        return std::unexpected(ENOENT);
    std::vector<char*> env;
    for (auto& e : start.environment)
        env.push_back(e.data());
    env.push_back(nullptr);
    // The child tells why it could not start through this pipe, which the start closes.
    Pipe status;
    if (!status.open())
        return std::unexpected(errno);
    const pid_t pid = ::fork();
    if (pid < 0)
        return std::unexpected(errno);
    if (pid == 0)
        start_isolated_child(start, argv, env.data(), options, out_fd, err_fd, status.write_end.fd);
    status.write_end.reset();
    int error = 0;
    ssize_t n = 0;
    do {
        n = ::read(status.read_end.fd, &error, sizeof error);
    } while (n < 0 && errno == EINTR);
    if (n == static_cast<ssize_t>(sizeof error)) {
        int ignored = 0;
        while (::waitpid(pid, &ignored, 0) < 0 && errno == EINTR) {
        }
        return std::unexpected(error);
    }
    return pid;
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
    if (options.no_network) {
        auto started = spawn_without_network(args.data(), options, out.write_end.fd, err.write_end.fd);
        if (started)
            pid = *started;
        else
            spawned = started.error();
    } else {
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
