// cli_run.hpp - folvane-cli run as a user runs it, for the tests of its answers.
#pragma once

#include "platform/sql/testing/support.hpp"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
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
