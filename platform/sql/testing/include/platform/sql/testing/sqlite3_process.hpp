// sqlite3_process.hpp - the sqlite3 command-line tool as a second process in a test.
//
// Started with an argument vector (no shell), fed through a pipe on standard input and
// read through a pipe on standard output, so a test can make it take a lock, wait for
// its answer, and later let it go.
#pragma once

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

extern char** environ;

namespace platform::sql::testing {

// Whether an executable "sqlite3" lies in a folder of PATH.
inline bool sqlite3_tool_available()
{
    const char* path = std::getenv("PATH");
    std::string_view rest = path == nullptr ? "" : path;
    while (!rest.empty()) {
        const auto colon = rest.find(':');
        const auto dir = rest.substr(0, colon);
        if (!dir.empty() && access((std::filesystem::path(dir) / "sqlite3").c_str(), X_OK) == 0)
            return true;
        if (colon == std::string_view::npos)
            break;
        rest.remove_prefix(colon + 1);
    }
    return false;
}

class Sqlite3Process {
public:
    // sqlite3 <db> <extra arguments...>
    explicit Sqlite3Process(const std::filesystem::path& db, std::vector<std::string> extra = {})
    {
        int in[2];
        int out[2];
        if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, in[1]);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        std::vector<std::string> args = {"sqlite3", db.string()};
        args.insert(args.end(), extra.begin(), extra.end());
        std::vector<char*> argv;
        for (auto& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        if (posix_spawnp(&m_pid, "sqlite3", &actions, nullptr, argv.data(), environ) != 0)
            m_pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(in[0]);
        close(out[1]);
        m_in = in[1];
        m_out = out[0];
    }
    ~Sqlite3Process() { finish(); }
    Sqlite3Process(const Sqlite3Process&) = delete;
    Sqlite3Process& operator=(const Sqlite3Process&) = delete;

    [[nodiscard]] bool running() const { return m_pid > 0; }

    void send(std::string_view text)
    {
        while (!text.empty()) {
            const auto n = write(m_in, text.data(), text.size());
            if (n <= 0)
                return;
            text.remove_prefix(static_cast<std::size_t>(n));
        }
    }

    // Reads standard output until it holds `marker` or `timeout` passes.
    bool wait_for(std::string_view marker, std::chrono::milliseconds timeout)
    {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        while (m_seen.find(marker) == std::string::npos) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0)
                return false;
            pollfd fd{m_out, POLLIN, 0};
            if (poll(&fd, 1, static_cast<int>(left.count())) <= 0)
                continue;
            char buf[256];
            const auto n = read(m_out, buf, sizeof buf);
            if (n <= 0)
                return false;
            m_seen.append(buf, static_cast<std::size_t>(n));
        }
        return true;
    }

    // Everything the tool writes until it ends (after standard input is closed).
    std::string read_all()
    {
        close_input();
        char buf[4096];
        for (;;) {
            const auto n = read(m_out, buf, sizeof buf);
            if (n <= 0)
                break;
            m_seen.append(buf, static_cast<std::size_t>(n));
        }
        finish();
        return m_seen;
    }

    void close_input()
    {
        if (m_in >= 0)
            close(m_in);
        m_in = -1;
    }

    // Closes standard input, which ends the tool and releases what it held.
    void finish()
    {
        if (m_in >= 0)
            close(m_in);
        m_in = -1;
        if (m_pid > 0) {
            int status = 0;
            waitpid(m_pid, &status, 0);
        }
        m_pid = -1;
        if (m_out >= 0)
            close(m_out);
        m_out = -1;
    }

private:
    pid_t m_pid = -1;
    int m_in = -1;
    int m_out = -1;
    std::string m_seen;
};

// The standard output of `sqlite3 <db> <args...>`, run to its end.
inline std::string run_sqlite3(const std::filesystem::path& db, std::vector<std::string> args)
{
    Sqlite3Process tool(db, std::move(args));
    return tool.read_all();
}

} // namespace platform::sql::testing
