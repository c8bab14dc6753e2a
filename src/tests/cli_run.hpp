// cli_run.hpp - folvane-cli run as a user runs it, for the tests of its answers.
#pragma once

#include "platform/sql/testing/support.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace folvane::testing {

struct Run {
    int code = -1;
    std::string out;
    std::string err;
};

// The bytes of a file; empty when it cannot be read.
inline std::string read_file(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Starts folvane-cli with `args` and the standard streams `actions` gives it; its
// process id, or 0 when it could not start.
inline pid_t spawn_cli(const std::vector<std::string>& args, const posix_spawn_file_actions_t& actions)
{
    std::vector<std::string> all = {FOLVANE_CLI};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : all)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    return posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0 ? pid : 0;
}

// A batch run fed through a pipe as a caller feeds it: the process, the end that writes
// its lines and the end that reads its answers; pid 0 when it could not start.
struct PipedBatch {
    pid_t pid = 0;
    int to_cli = -1;
    int from_cli = -1;
};

inline PipedBatch spawn_batch(const std::filesystem::path& data_dir)
{
    int to_cli[2];
    int from_cli[2];
    if (::pipe2(to_cli, O_CLOEXEC) != 0)
        return {};
    if (::pipe2(from_cli, O_CLOEXEC) != 0) {
        ::close(to_cli[0]);
        ::close(to_cli[1]);
        return {};
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, to_cli[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, from_cli[1], STDOUT_FILENO);
    for (int fd : {to_cli[0], to_cli[1], from_cli[0], from_cli[1]})
        posix_spawn_file_actions_addclose(&actions, fd);
    const pid_t pid = spawn_cli({"--data-dir", data_dir.string(), "--batch", "-"}, actions);
    posix_spawn_file_actions_destroy(&actions);
    ::close(to_cli[0]);
    ::close(from_cli[1]);
    return {pid, to_cli[1], from_cli[0]};
}

// What the tests wait for (an answer, a request, the end of a process) may take long on a
// loaded machine, so they wait on the event itself; this bound only keeps a lost one from
// hanging the run, and a test that reaches it fails saying what never came.
inline constexpr std::chrono::seconds lost_after{300};

// The next line that `fd` carries, its newline included. A stream that ends, or stays
// silent for `bound`, before a whole line came gives what came followed by "<no answer>".
inline std::string read_answer_line(int fd, std::chrono::milliseconds bound = lost_after)
{
    std::string line;
    char c = 0;
    while (line.empty() || line.back() != '\n') {
        pollfd ready{fd, POLLIN, 0};
        if (::poll(&ready, 1, static_cast<int>(bound.count())) != 1 || ::read(fd, &c, 1) != 1)
            return line + "<no answer>";
        line += c;
    }
    return line;
}

// Whether `holds` came true within `bound`, asked every twentieth of a second.
template <class Condition>
bool comes_true(Condition holds, std::chrono::milliseconds bound = lost_after)
{
    const auto end = std::chrono::steady_clock::now() + bound;
    while (!holds()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

// The exit code of the process once it has ended; -1 when a signal ended it, or when it
// had not ended within `bound` (it is then killed, so that no lost process outlives the test).
inline int exit_code(pid_t pid, std::chrono::milliseconds bound = lost_after)
{
    int status = 0;
    if (!comes_true([&] { return ::waitpid(pid, &status, WNOHANG) == pid; }, bound)) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
        return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The program with `args`, standard input from `input` (a file), its output in files.
inline Run run_cli(const std::vector<std::string>& args, const std::filesystem::path& input,
                   const platform::sql::testing::TempDir& scratch)
{
    const auto out = scratch / "out";
    const auto err = scratch / "err";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, input.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    Run run;
    if (const pid_t pid = spawn_cli(args, actions)) {
        int status = 0;
        waitpid(pid, &status, 0);
        run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    run.out = read_file(out);
    run.err = read_file(err);
    return run;
}

} // namespace folvane::testing
